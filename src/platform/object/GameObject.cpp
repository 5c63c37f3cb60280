/*
 * Keeps a game object's cached state in step with its components and its place in the hierarchy.
 * Adding a component fills in its owner, world and active flag and records whether it hears
 * contacts. SetActive and a parent change both end in RefreshActiveInHierarchy, which walks down
 * the subtree and tells the world of each live object whose effective state flipped.
 */
#include "platform/object/GameObject.h"

#include "platform/loop/World.h"
#include "platform/object/Scene.h"

namespace sl {

GameObject::GameObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

World& GameObject::world() const { return scene_->world(); }

bool GameObject::IsDying(const Component* c) { return c->destroyed_; }
void GameObject::SetFrameCalls(Component& c, uint8_t calls) { c.frameCalls_ = calls; }

void GameObject::NoteContactListener(size_t index, const Component& c) {
    constexpr uint8_t kContactCalls = kCallsTriggerEnter | kCallsTriggerExit | kCallsCollisionEnter;
    // Indices from 31 up share the last bit: a listener at index 40 sets bit 31.
    if (c.frameCalls_ & kContactCalls) contactListeners_ |= 1u << (index < kListenerBits ? index : kListenerBits - 1);
}

// Bits stand for positions in components_, so removing or reordering entries leaves them stale
// until this runs.
void GameObject::RecountContactListeners() {
    contactListeners_ = 0;
    for (size_t k = 0; k < components_.size(); ++k) NoteContactListener(k, *components_[k]);
}

std::string GameObject::Path() const {
    std::string path = name_;
    for (const Transform* p = transform_.parent(); p; p = p->parent()) path = p->gameObject().name() + "/" + path;
    return path;
}

Component& GameObject::AddComponent(std::unique_ptr<Component> c) {
    c->owner_ = this;
    c->world_ = &world();
    c->hostActive_ = activeInHierarchy_;
    Component& ref = *c;
    // Reads frameCalls_, so that must be set before; the size before the push is the new
    // component's index.
    NoteContactListener(components_.size(), ref);
    components_.push_back(std::move(c));
    Transform::HierarchyChanged();
    if (live_) world().OnComponentAdded(&ref);
    return ref;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    Transform::HierarchyChanged();
    RefreshActiveInHierarchy();
}

void GameObject::OnParentChanged() { RefreshActiveInHierarchy(); }

void GameObject::RefreshActiveInHierarchy() {
    const Transform* p = transform_.parent();
    const bool now = activeSelf_ && (!p || p->gameObject().activeInHierarchy_);
    if (now != activeInHierarchy_) {
        activeInHierarchy_ = now;
        // Copied before the world is told, so callbacks already see the new state.
        for (auto& c : components_) c->hostActive_ = now;
        if (live_ && !destroyPending_) {
            if (now) {
                world().OnObjectActivated(this);
            } else {
                world().OnObjectDeactivated(this);
            }
        }
    }
    // Children follow; copy because callbacks may re-parent.
    const auto children = transform_.children();
    for (Transform* c : children) c->gameObject().RefreshActiveInHierarchy();
}

}  // namespace sl
