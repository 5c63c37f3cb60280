/*
 * Takes a pooled copy out of play by deactivating it and moving it under its holder, at once or
 * after a wait. destroyActivated turns away further timed requests until OnObjectReuse clears it
 * for the next use.
 */
#include "presentation/PoolObject.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/object/GameObject.h"

SL_REGISTER_COMPONENT(PoolObject);

void PoolObject::Fields(sl::FieldSet& f) {
    f.Field("destroyActivated", destroyActivated);
    f.Field("poolParent", poolParent);
}

void PoolObject::SetPoolParent(sl::Transform* parent) { poolParent.Reset(parent); }

void PoolObject::OnObjectReuse() {
    destroyActivated = false;
    // A copy handed out again while its timed return still runs would be taken back early.
    if (pending_.IsRunning()) StopRoutine(pending_);
    pending_.Clear();
}

void PoolObject::Destroy() {
    gameObject().SetActive(false);
    ReturnToPool();
}

void PoolObject::ReturnToPool() {
    // Without a holder the copy stays under its present parent.
    if (sl::Transform* holder = poolParent.Get()) transform().SetParent(holder, false);
}

void PoolObject::Destroy(float t) {
    if (destroyActivated) return;
    destroyActivated = true;
    pending_ = StartRoutine(DestroyAfter(t));
}

sl::Routine PoolObject::DestroyAfter(float t) {
    co_await sl::WaitForSeconds(t);
    Destroy();
}
