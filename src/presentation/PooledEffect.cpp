/*
 * Restarts a copy's particle systems when it is activated and books its return after lifetime.
 * PlayAt only asks the pool for a copy; the activation there is what triggers OnEnable.
 */
#include "presentation/PooledEffect.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/object/GameObject.h"
#include "presentation/PoolManager.h"

SL_REGISTER_COMPONENT(PooledEffect);

void PooledEffect::Fields(sl::FieldSet& f) {
    PoolObject::Fields(f);
    f.Field("lifetime", lifetime);
}

void PooledEffect::OnEnable() {
    for (sl::ParticleSystem* p : gameObject().GetComponentsInChildren<sl::ParticleSystem>()) {
        p->Clear(false);  // the last play's particles stayed where it was
        p->Play(false);
    }
    Destroy(lifetime);
}

bool PooledEffect::PlayAt(PooledEffect* prefab, const sl::Vec3& position) {
    PoolManager* pools = PoolManager::InstanceOrNull();
    if (!prefab || !pools) return false;
    // The identity rotation: the effect plays unrotated, whatever the template's own rotation.
    return pools->ReuseObject(prefab, position, sl::Quat(1, 0, 0, 0)) != nullptr;
}
