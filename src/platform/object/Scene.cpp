/*
 * Owns the game objects of one scene through unique_ptr, so erasing an entry from objects_
 * destroys that object. A new object is linked to its parent first and then handed to the world
 * for activation. A whole subtree can pass to another scene by moving its pointers, which leaves
 * the address of every object as it was.
 */
#include "platform/object/Scene.h"

#include <algorithm>
#include <unordered_set>

#include "platform/loop/World.h"
#include "platform/object/GameObject.h"

namespace sl {

Scene::Scene(World& world, std::string name, int buildIndex)
    : world_(&world), name_(std::move(name)), buildIndex_(buildIndex) {}

Scene::~Scene() = default;

GameObject& Scene::CreateDormant(std::string name, Transform* parent) {
    ++world_->gameObjectsMade_;
    objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    GameObject& o = *objects_.back();
    // With false the local pose is kept. If the parent lives in another scene, SetParent has that
    // scene adopt the object, so its pointer leaves objects_ here, but o still refers to the same
    // object.
    if (parent) o.transform().SetParent(parent, false);
    return o;
}

GameObject& Scene::CreateGameObject(std::string name, Transform* parent) {
    GameObject& o = CreateDormant(std::move(name), parent);
    GameObject* one = &o;  // no list made for one object: this is the hot way to make objects
    world_->ActivateLoaded(std::span<GameObject* const>(&one, 1));
    return o;
}

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> roots;
    for (const auto& o : objects_) {
        if (!o->transform().parent()) roots.push_back(o.get());
    }
    return roots;
}

GameObject* Scene::Find(const std::string& nameOrPath) const {
    const bool isPath = nameOrPath.find('/') != std::string::npos;
    for (const auto& o : objects_) {
        if (o->IsDestroyPending()) continue;
        if (isPath ? o->Path() == nameOrPath : o->name() == nameOrPath) return o.get();
    }
    return nullptr;
}

void Scene::Adopt(GameObject& root) {
    Scene& from = root.scene();
    if (&from == this) return;
    std::vector<GameObject*> subtree{&root};
    // Walks by index because push_back may reallocate the vector while it is being read.
    for (size_t i = 0; i < subtree.size(); ++i) {
        for (Transform* c : subtree[i]->transform().children()) subtree.push_back(&c->gameObject());
    }
    const std::unordered_set<GameObject*> moving(subtree.begin(), subtree.end());
    auto& src = from.objects_;
    // Moved entries leave null slots behind, which the erase below removes; the order of the
    // objects is kept in both scenes.
    for (auto& p : src) {
        if (moving.count(p.get())) objects_.push_back(std::move(p));
    }
    src.erase(std::remove(src.begin(), src.end(), nullptr), src.end());
    for (GameObject* o : subtree) o->scene_ = this;
}

void Scene::RemoveObject(GameObject* object) {
    auto it = std::find_if(objects_.begin(), objects_.end(), [&](const auto& p) { return p.get() == object; });
    if (it != objects_.end()) objects_.erase(it);
}

}  // namespace sl
