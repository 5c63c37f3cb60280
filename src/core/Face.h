#pragma once
#include "core/SceneSingleton.h"
#include "platform/object/Object.h"

// What a lower floor knows of a hub above it: an interface declared down here, implemented by
// the hub, which registers itself when it wakes. Callers reach it through I::Hub() without
// including the hub's header. I names the hub in kHubName for the diagnostic line.
template <class I>
class Face {
public:
    static I* Hub() {
        I* i = face_.Get();
        if (!i) sl::Log::Warning("{} SceneSingletons is null", I::kHubName);
        return i;
    }
    static I* HubOrNull() { return face_.Get(); }
    // The hub's component, for callers that need its object (a parent for effects).
    static sl::Component* HubComponent() { return dynamic_cast<sl::Component*>(face_.Get()); }

    virtual ~Face() = default;

protected:
    // Called by the hub that became its SceneSingleton's instance.
    void RegisterFace(I* self) {
        if (!face_) face_.Reset(self);
    }

private:
    static inline sl::Ref<I> face_;
};
