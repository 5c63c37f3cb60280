#pragma once
#include "platform/object/Component.h"

namespace sl {
class Transform;
}

// A pooled copy: returns to its pool's holder instead of being destroyed.
class PoolObject : public sl::Component {
public:
    bool destroyActivated = false;
    sl::Ref<sl::Transform> poolParent;

    void Fields(sl::FieldSet& f) override;

    void SetPoolParent(sl::Transform* parent);
    // Called when the pool hands this copy out again, before it is activated.
    virtual void OnObjectReuse();
    // Deactivates the copy and puts it back under its holder.
    void Destroy();
    // Destroy() after t seconds of game time; a return already pending wins.
    void Destroy(float t);

private:
    void ReturnToPool();
    sl::Routine DestroyAfter(float t);
    sl::RoutineHandle pending_;
};
