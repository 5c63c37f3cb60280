/*
 * Makes inactive copies of a template under a holder object and hands them out in turn. CreatePool
 * fills a queue keyed by the template's instance ID; both ReuseObject forms go through Next, which
 * rotates the queue and has the copy placed, reset and activated. Callers must pass the same
 * template object that the pool was made from.
 */
#include "presentation/PoolManager.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/data/SceneLoader.h"
#include "platform/loop/World.h"
#include "platform/object/GameObject.h"
#include "platform/object/Scene.h"

SL_REGISTER_COMPONENT(PoolManager);

PoolManager::ObjectInstance::ObjectInstance(sl::GameObject& copy) : gameObject(&copy), transform(&copy.transform()) {
    copy.SetActive(false);
    poolObjectComponent.Reset(copy.GetComponent<PoolObject>());
    hasPoolObjectComponent = poolObjectComponent.Get() != nullptr;
}

void PoolManager::ObjectInstance::Reuse(const sl::Vec3& position, const sl::Quat& rotation) {
    sl::GameObject* o = gameObject.Get();
    // A copy destroyed elsewhere keeps its place in the queue; its turn then yields null.
    if (!o) return;
    o->transform().SetPosition(position);
    o->transform().SetRotation(rotation);
    // Must come before activation: a PooledEffect starts its timed return in OnEnable, and that
    // call is ignored while destroyActivated is still set from the last use.
    if (PoolObject* p = GetPoolObject()) p->OnObjectReuse();
    o->SetActive(true);
}

void PoolManager::ObjectInstance::SetParent(sl::Transform* parent) {
    if (sl::Transform* t = transform.Get()) t->SetParent(parent, false);
    // The copy remembers the holder so that it can go back there after being moved under another
    // parent.
    if (PoolObject* p = GetPoolObject()) p->SetPoolParent(parent);
}

void PoolManager::CreatePool(sl::GameObject* prefab, int poolSize) {
    if (!prefab) return;
    const uint64_t key = prefab->GetInstanceID();
    if (poolDictionary.count(key)) return;
    // The entry exists from here on, so a size of 0 still counts as a pool, though Next finds it
    // empty.
    std::deque<ObjectInstance>& queue = poolDictionary[key];
    sl::GameObject& holder = gameObject().scene().CreateGameObject(prefab->name() + " pool", &transform());
    sl::SceneLoader loader(world());
    for (int i = 0; i < poolSize; ++i) {
        sl::GameObject* copy = loader.Instantiate(*prefab);
        // A failed copy ends the filling early; PoolSize reports what was really made.
        if (!copy) break;
        queue.emplace_back(*copy);
        queue.back().SetParent(&holder.transform());
    }
}

bool PoolManager::HasPool(const sl::GameObject* prefab) const {
    return prefab && poolDictionary.count(prefab->GetInstanceID()) > 0;
}

int PoolManager::PoolSize(const sl::GameObject* prefab) const {
    if (!prefab) return 0;
    auto it = poolDictionary.find(prefab->GetInstanceID());
    return it == poolDictionary.end() ? 0 : static_cast<int>(it->second.size());
}

PoolManager::ObjectInstance* PoolManager::Next(const sl::GameObject& prefab, const sl::Vec3& position,
                                               const sl::Quat& rotation) {
    auto it = poolDictionary.find(prefab.GetInstanceID());
    if (it == poolDictionary.end() || it->second.empty()) return nullptr;
    std::deque<ObjectInstance>& queue = it->second;
    // In rotation, whether or not the head copy is still in use.
    queue.push_back(queue.front());
    queue.pop_front();
    // With copies A, B, C the queue becomes B, C, A and A is handed out; the fourth request gets A
    // again.
    ObjectInstance& instance = queue.back();
    instance.Reuse(position, rotation);
    return &instance;
}

PoolObject* PoolManager::Take(const sl::GameObject& prefab, const sl::Vec3& position, const sl::Quat& rotation) {
    ObjectInstance* instance = Next(prefab, position, rotation);
    // Null also when the copy has no PoolObject, although it has been activated by then.
    return instance ? instance->GetPoolObject() : nullptr;
}

sl::GameObject* PoolManager::ReuseObject(sl::GameObject* prefab, const sl::Vec3& position, const sl::Quat& rotation) {
    ObjectInstance* instance = prefab ? Next(*prefab, position, rotation) : nullptr;
    return instance ? instance->gameObject.Get() : nullptr;
}
