#pragma once
#include <bit>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/object/Object.h"
#include "platform/object/Transform.h"

namespace sl {

// Only declared here, because the two headers need each other. Component.h is included at the end,
// so the full type is known by the time the templates are used.
class Component;
class Scene;
class World;

// A node of a scene: name, tag, layer, active flag, a transform and components.
class GameObject : public Object {
public:
    GameObject(Scene& scene, std::string name);
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string t) { tag_ = std::move(t); }
    bool CompareTag(std::string_view t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void SetLayer(int layer) {
        if (layer_ == layer) return;
        layer_ = layer;
        ++layerVersion_;
    }
    // Moves on with every change of any object's layer: the physics step looks at layers only then.
    static unsigned layerVersion() { return layerVersion_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene& scene() const { return *scene_; }
    World& world() const;
    // "Root/Child/Grandchild" for messages.
    std::string Path() const;

    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        // Must come before the component is added, since on a live object that step already hands
        // it to the world. Components passed in as a unique_ptr keep the mask they have, which by
        // default asks for every frame call.
        SetFrameCalls(ref, T::template FrameCallsOf<T>());
        AddComponent(std::move(c));
        return ref;
    }
    Component& AddComponent(std::unique_ptr<Component> c);

    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get()); t && !IsDying(c.get())) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get()); t && !IsDying(c.get())) out.push_back(t);
        }
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (const Transform* c : transform_.children()) {
            if (T* t = c->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = &transform_; t; t = t->parent()) {
            if (T* c = t->gameObject().GetComponent<T>()) return c;
        }
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // The index of the first component at or after `from` whose type has a contact call, or
    // components().size(): physics tells a contact to these and reads no other.
    size_t NextContactListener(size_t from) const {
        const size_t n = components_.size();
        if (from >= kListenerBits - 1) return from < n ? from : n;
        const uint32_t rest = contactListeners_ >> from;
        if (rest == 0) return n;
        const size_t next = from + static_cast<size_t>(std::countr_zero(rest));
        return next < n ? next : n;
    }

    // Loader objects stay dormant (no lifecycle calls) until the whole load has succeeded.
    bool live() const { return live_; }

private:
    friend class Transform;
    friend class World;
    friend class Scene;
    friend class SceneLoader;
    static bool IsDying(const Component* c);
    static void SetFrameCalls(Component& c, uint8_t calls);
    void NoteContactListener(size_t index, const Component& c);
    void RecountContactListeners();
    void OnParentChanged();
    void RefreshActiveInHierarchy();
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (T* t : GetComponents<T>()) out.push_back(t);
        for (const Transform* c : transform_.children()) c->gameObject().CollectInChildren<T>(out, includeInactive);
    }

    static constexpr size_t kListenerBits = 32;
    // Bit k: components_[k] has a contact call; the last bit: some component from there on has.
    // First, so it sits beside the destroy flag that a contact's delivery reads anyway.
    uint32_t contactListeners_ = 0;
    Scene* scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    inline static unsigned layerVersion_ = 0;
    bool activeSelf_ = true;
    // activeSelf_ combined with the parent's value. RefreshActiveInHierarchy maintains it and
    // copies it into each component's hostActive_.
    bool activeInHierarchy_ = true;
    bool live_ = false;
    // Declared before components_, so the components are destroyed first, while the transform
    // still exists.
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace sl

#include "platform/object/Component.h"
