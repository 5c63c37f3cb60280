#pragma once
#include <memory>
#include <string>
#include <type_traits>

namespace sl {

// Shared record that outlives an engine object so weak handles can tell it is gone.
struct Liveness {
    class Object* target = nullptr;
};

// Base of everything a Ref<T> can point at (game objects and components).
class Object {
public:
    Object() : liveness_(std::make_shared<Liveness>()) { liveness_->target = this; }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { liveness_->target = nullptr; }

    const std::shared_ptr<Liveness>& LivenessHandle() const { return liveness_; }
    // True once Destroy() has been asked for; the object itself goes at the end of the frame.
    bool IsDestroyPending() const { return destroyPending_; }

protected:
    friend class World;
    friend class GameObject;
    friend class SceneManager;
    bool destroyPending_ = false;

private:
    std::shared_ptr<Liveness> liveness_;
};

// Weak handle to a GameObject or component: reads as empty once its target is destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Reset(target); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) { Reset(other.Get()); }

    void Reset(T* target = nullptr) {
        ptr_ = target;
        if (target) {
            const Object* object = nullptr;
            if constexpr (std::is_base_of_v<Object, T>) {
                object = static_cast<const Object*>(target);
            } else {
                object = dynamic_cast<const Object*>(target);  // interfaces implemented by components
            }
            if (object) {
                liveness_ = object->LivenessHandle();
            } else {
                ptr_ = nullptr;
                liveness_.reset();
            }
        } else {
            liveness_.reset();
        }
    }

    T* Get() const { return (liveness_ && liveness_->target) ? ptr_ : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }

private:
    T* ptr_ = nullptr;
    std::shared_ptr<Liveness> liveness_;
};

}  // namespace sl
