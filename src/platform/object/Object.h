#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/memory/BlockPool.h"

namespace sl {

class Object;

// Index and generation of a slot in the object table. A slot's generation moves on when its
// object goes, so a handle kept past that reads as empty; index 0 is never an object.
struct ObjectHandle {
    uint32_t index = 0;
    uint32_t generation = 0;

    inline Object* Resolve() const;
    bool alive() const { return Resolve() != nullptr; }
    bool operator==(const ObjectHandle&) const = default;
};

namespace detail {
// One table for the process: components are made before they know their world, and handles
// are compared across worlds in tests. Engine objects live on the frame thread only.
struct ObjectTable {
    struct Slot {
        Object* object = nullptr;
        uint32_t generation = 0;
    };
    std::vector<Slot> slots;
    std::vector<uint32_t> free;

    ObjectHandle Acquire(Object* object) {
        if (slots.empty()) slots.emplace_back();  // index 0 stays empty
        uint32_t index;
        if (!free.empty()) {
            index = free.back();
            free.pop_back();
        } else {
            index = static_cast<uint32_t>(slots.size());
            slots.emplace_back();
        }
        Slot& s = slots[index];
        s.object = object;
        if (++s.generation == 0) s.generation = 1;
        return {index, s.generation};
    }
    void Release(const ObjectHandle& h) {
        Slot& s = slots[h.index];
        s.object = nullptr;
        if (++s.generation == 0) s.generation = 1;
        free.push_back(h.index);
    }
};
inline ObjectTable objectTable;

[[noreturn]] void ThrowEmptyRef(const std::type_info& type);
}  // namespace detail

inline Object* ObjectHandle::Resolve() const {
    if (index == 0) return nullptr;
    const detail::ObjectTable::Slot& s = detail::objectTable.slots[index];
    return s.generation == generation ? s.object : nullptr;
}

// Base of everything a Ref<T> can point at (game objects and components).
class Object {
public:
    Object() : handle_(detail::objectTable.Acquire(this)) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { detail::objectTable.Release(handle_); }

    const ObjectHandle& handle() const { return handle_; }
    // Unique among live objects and not given again to a later one (until a slot's generation
    // wraps after 2^32 reuses): keys of tables that must not mistake a new object for a gone one.
    uint64_t GetInstanceID() const { return (static_cast<uint64_t>(handle_.generation) << 32) | handle_.index; }

    // Game objects and components come from one pool, so the ones made in a row lie side by side
    // and a frame walking them in creation order walks memory in order.
    static void* operator new(std::size_t size) { return memory::ObjectPool().Allocate(size); }
    static void operator delete(void* p, std::size_t size) noexcept { memory::ObjectPool().Free(p, size); }
    // Over-aligned types keep the heap's aligned forms.
    static void* operator new(std::size_t size, std::align_val_t align) { return ::operator new(size, align); }
    static void operator delete(void* p, std::size_t size, std::align_val_t align) noexcept {
        ::operator delete(p, size, align);
    }

    // True once Destroy() has been asked for; the object itself goes at the end of the frame.
    bool IsDestroyPending() const { return destroyPending_; }

protected:
    friend class World;
    friend class GameObject;
    friend class SceneManager;
    bool destroyPending_ = false;

private:
    ObjectHandle handle_;
};

// Weak handle to a GameObject or component: reads as empty once its target is destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Reset(target); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) {
        Reset(other.Get());
    }

    void Reset(T* target = nullptr) {
        ptr_ = target;
        handle_ = {};
        if (!target) return;
        const Object* object = nullptr;
        if constexpr (std::is_base_of_v<Object, T>) {
            object = static_cast<const Object*>(target);
        } else {
            object = dynamic_cast<const Object*>(target);  // interfaces implemented by components
        }
        if (object) {
            handle_ = object->handle();
        } else {
            ptr_ = nullptr;
        }
    }

    T* Get() const { return handle_.alive() ? ptr_ : nullptr; }
    T* operator->() const { return &**this; }
    T& operator*() const {
        T* t = Get();
        if (!t) detail::ThrowEmptyRef(typeid(T));
        return *t;
    }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }

private:
    T* ptr_ = nullptr;
    ObjectHandle handle_;
};

}  // namespace sl
