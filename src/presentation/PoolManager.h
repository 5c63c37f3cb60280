#pragma once
#include <cstdint>
#include <deque>
#include <map>

#include "core/SceneSingleton.h"
#include "platform/object/Math.h"
#include "presentation/PoolObject.h"

// Copies of short-lived objects made once and handed out again in rotation, so play makes no
// objects. Pools are keyed by their template and never grow or run dry.
class PoolManager : public SceneSingleton<PoolManager> {
public:
    // One pooled copy.
    class ObjectInstance {
    public:
        sl::Ref<sl::GameObject> gameObject;
        sl::Ref<sl::Transform> transform;
        bool hasPoolObjectComponent = false;
        sl::Ref<PoolObject> poolObjectComponent;

        // Deactivates the copy.
        explicit ObjectInstance(sl::GameObject& copy);
        void Reuse(const sl::Vec3& position, const sl::Quat& rotation);
        void SetParent(sl::Transform* parent);
        PoolObject* GetPoolObject() const { return poolObjectComponent.Get(); }
    };

    std::map<uint64_t, std::deque<ObjectInstance>> poolDictionary;

    // Nothing when the template already has a pool.
    void CreatePool(sl::GameObject* prefab, int poolSize);
    bool HasPool(const sl::GameObject* prefab) const;
    int PoolSize(const sl::GameObject* prefab) const;

    // The next copy of the template's pool, moved to the place and activated, as a T; nothing
    // when the template was never pooled (or its copy is not a T).
    template <class T>
    T* ReuseObject(T* prefab, const sl::Vec3& position, const sl::Quat& rotation) {
        PoolObject* o = prefab ? Take(prefab->gameObject(), position, rotation) : nullptr;
        return dynamic_cast<T*>(o);
    }
    // The same for a template given as its object; the copy's object.
    sl::GameObject* ReuseObject(sl::GameObject* prefab, const sl::Vec3& position, const sl::Quat& rotation);

private:
    ObjectInstance* Next(const sl::GameObject& prefab, const sl::Vec3& position, const sl::Quat& rotation);
    PoolObject* Take(const sl::GameObject& prefab, const sl::Vec3& position, const sl::Quat& rotation);
};
