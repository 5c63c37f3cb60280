#pragma once
#include <functional>

#include "platform/object/Component.h"
#include "platform/object/Object.h"
#include "platform/routine/Routine.h"

// Handle of one timed routine that runs on (and belongs to) its host component.
// An engine routine can be started once, so the body is kept as a factory that builds a fresh
// coroutine on every Start().
class RoutineItem {
public:
    using Body = std::function<sl::Routine()>;

    RoutineItem(sl::Component* host, Body routine);
    virtual ~RoutineItem() = default;
    RoutineItem(const RoutineItem&) = delete;
    RoutineItem& operator=(const RoutineItem&) = delete;

    // Starts the body on the host (its first step runs inside this call). Starting again while it
    // runs restarts it, so two copies never drive the same value. A host that is gone or inactive
    // runs nothing.
    virtual void Start();
    // Stops the routine if it was started; otherwise does nothing.
    void Stop();
    bool IsRunning() const { return handle.IsRunning(); }

    sl::Ref<sl::Component> host;
    sl::RoutineHandle handle;  // empty until started
    Body routine;
};
