#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/object/FrameCall.h"
#include "platform/object/Object.h"
#include "platform/routine/Routine.h"

namespace sl {

class GameObject;
class Transform;
class World;
class Time;
class FieldSet;
class Collider;
struct Collision;

// A behaviour attached to a game object. The world calls the lifecycle operations:
// Awake when created, OnEnable/OnDisable as it becomes active and inactive, Start before its
// first frame, Update/LateUpdate every frame, FixedUpdate every physics step, OnDestroy when
// destroyed at the end of the frame.
class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    World& world() const;
    Time& time() const;
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const { return enabled_ && hostActive_ && !destroyed_; }

    template <class T>
    T* GetComponent() const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}

    // The one list of fields a scene file may set on this type.
    virtual void Fields(FieldSet& /*fields*/) {}

    // A link of this component that a scene must set for its level to be playable and did not
    // (the field's name and why). Asked once a scene file is loaded and its references resolved;
    // the loader refuses the file with the first fault.
    struct WiringFault {
        std::string field;
        std::string message;
        explicit operator bool() const { return !field.empty(); }
    };
    virtual WiringFault CheckWiring() const { return {}; }

    // Registered type name (as written in scene files).
    std::string_view TypeName() const;
    // "path/of/object (Type)" for log lines.
    std::string DebugName() const;

    RoutineHandle StartRoutine(Routine&& body);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();

    // Whether this component's type has the call (see FrameCallsOf); an unknown type has all.
    bool Hears(FrameCall call) const { return (frameCalls_ & call) != 0; }

    bool started() const { return started_; }
    bool awoken() const { return awoken_; }

    template <class T>
    static constexpr uint8_t FrameCallsOf();

private:
    friend class GameObject;
    friend class World;
    friend class RoutineScheduler;
    friend class ComponentRegistry;
    void TrackRoutine(const std::shared_ptr<RoutineState>& state);

    GameObject* owner_ = nullptr;
    World* world_ = nullptr;  // the owner's, saved a walk through object and scene on every call
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool enableCalled_ = false;  // OnEnable ran without a matching OnDisable
    bool destroyed_ = false;
    bool hostActive_ = false;              // the owner's activeInHierarchy, kept here for the per-frame loops
    bool listed_ = false;                  // counted among the world's awoken components
    uint8_t frameCalls_ = kAllFrameCalls;  // a type unknown to the engine gets every call
    uint32_t callIndex_[3] = {kNotListed, kNotListed, kNotListed};
    static constexpr uint32_t kNotListed = 0xffffffffu;
    std::vector<std::shared_ptr<RoutineState>> ownedRoutines_;
};

}  // namespace sl

#include "platform/object/GameObject.h"

namespace sl {
// A type whose override cannot be named from here (private, overloaded) counts as overriding.
template <class T>
constexpr uint8_t Component::FrameCallsOf() {
    uint8_t calls = 0;
    if constexpr (requires { &T::FixedUpdate; }) {
        if (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) calls |= kCallsFixedUpdate;
    } else {
        calls |= kCallsFixedUpdate;
    }
    if constexpr (requires { &T::Update; }) {
        if (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) calls |= kCallsUpdate;
    } else {
        calls |= kCallsUpdate;
    }
    if constexpr (requires { &T::LateUpdate; }) {
        if (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) calls |= kCallsLateUpdate;
    } else {
        calls |= kCallsLateUpdate;
    }
    if constexpr (requires { &T::OnTriggerEnter; }) {
        if (!std::is_same_v<decltype(&T::OnTriggerEnter), void (Component::*)(Collider&)>) calls |= kCallsTriggerEnter;
    } else {
        calls |= kCallsTriggerEnter;
    }
    if constexpr (requires { &T::OnTriggerExit; }) {
        if (!std::is_same_v<decltype(&T::OnTriggerExit), void (Component::*)(Collider&)>) calls |= kCallsTriggerExit;
    } else {
        calls |= kCallsTriggerExit;
    }
    if constexpr (requires { &T::OnCollisionEnter; }) {
        if (!std::is_same_v<decltype(&T::OnCollisionEnter), void (Component::*)(const Collision&)>) {
            calls |= kCallsCollisionEnter;
        }
    } else {
        calls |= kCallsCollisionEnter;
    }
    return calls;
}

template <class T>
T* Component::GetComponent() const {
    return owner_->GetComponent<T>();
}
}  // namespace sl
