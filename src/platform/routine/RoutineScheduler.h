#pragma once
#include <memory>
#include <vector>

#include "platform/routine/Routine.h"

namespace sl {

class World;

// Runs the routines of one world: started inside the starting call, resumed once per frame
// after Update (and at the end of the frame for end-of-frame waits), in start order.
class RoutineScheduler {
public:
    explicit RoutineScheduler(World& world) : world_(world) {}
    ~RoutineScheduler();

    RoutineHandle Start(Component* host, Routine&& body);
    void Stop(const RoutineHandle& handle);
    void StopAll(const Component* host);

    void ResumeFramePhase();
    void ResumeEndOfFramePhase();

    size_t RunningCount() const;
    World& world() const { return world_; }

    // Used by the waits.
    void Arm(RoutineState* s, WaitKind kind, double seconds);
    // The frame a wait armed now belongs to; it resumes in a later one.
    long long CurrentFrame() const;

private:
    friend std::shared_ptr<RoutineState> detail::StartChild(RoutineState*, Routine&&);
    std::shared_ptr<RoutineState> Launch(Component* host, Routine&& body);
    void Step(RoutineState* s);
    void Finish(RoutineState* s);
    void StopState(RoutineState* s);
    void ReleaseAwaited(RoutineState* s);
    bool Ready(const RoutineState* s, bool endOfFrame) const;
    void Compact();

    World& world_;
    std::vector<std::shared_ptr<RoutineState>> routines_;
    size_t stoppedSinceCompact_ = 0;
    size_t endOfFrameArmed_ = 0;  // end-of-frame waits armed since the last end-of-frame pass (at most)
};

}  // namespace sl
