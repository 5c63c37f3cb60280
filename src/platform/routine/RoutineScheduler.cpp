#include "platform/routine/RoutineScheduler.h"

#include <algorithm>

#include "platform/device/Log.h"
#include "platform/loop/World.h"
#include "platform/object/Component.h"
#include "platform/object/GameObject.h"

namespace sl {

namespace {
constexpr double kTimeEpsilon = 1e-6;  // sums of 1/60 steps land a hair short of whole seconds
}

namespace detail {
void ArmWait(RoutineState* s, WaitKind kind, double seconds) { s->scheduler->Arm(s, kind, seconds); }
void ArmUntil(RoutineState* s, std::function<bool()>* owned, bool negated) {
    s->wait = WaitKind::Until;
    s->until.reset(owned);
    s->untilNegated = negated;
    // Polled from the next frame on, like every other wait: one step per routine per frame.
    s->frameArmed = s->scheduler->CurrentFrame();
}
void ArmAwait(RoutineState* s, std::shared_ptr<RoutineState> other, bool owns) {
    s->wait = WaitKind::Routine;
    s->awaited = std::move(other);
    s->ownsAwaited = owns;
    if (s->awaited) s->awaited->waiter = s;
}
std::shared_ptr<RoutineState> StartChild(RoutineState* parent, Routine&& child) {
    return parent->scheduler->Launch(parent->host, std::move(child));
}
}  // namespace detail

RoutineScheduler::~RoutineScheduler() {
    for (auto& s : routines_) {
        if (s->handle) s->handle.destroy();
        s->handle = {};
        s->done = true;
    }
}

long long RoutineScheduler::CurrentFrame() const {
    // Between frames (tests, the runner, a load before the first frame) counts as the frame just ended.
    const long long frame = world_.time().frameCount();
    return world_.inFrame() ? frame : frame - 1;
}

void RoutineScheduler::Arm(RoutineState* s, WaitKind kind, double seconds) {
    s->wait = kind;
    s->frameArmed = CurrentFrame();
    if (kind == WaitKind::EndOfFrame) ++endOfFrameArmed_;
    if (kind == WaitKind::GameSeconds) s->resumeAt = world_.time().timeAsDouble() + seconds;
    if (kind == WaitKind::RealSeconds) s->resumeAt = world_.time().realtimeSinceStartup() + seconds;
}

RoutineHandle RoutineScheduler::Start(Component* host, Routine&& body) {
    return RoutineHandle(Launch(host, std::move(body)));
}

std::shared_ptr<RoutineState> RoutineScheduler::Launch(Component* host, Routine&& body) {
    if (!body.valid()) return nullptr;
    // States of routines started in a row lie side by side, like their frames.
    auto state = std::allocate_shared<RoutineState>(PoolAllocator<RoutineState, memory::RoutineStatePool>{});
    state->handle = body.Release();
    state->host = host;
    state->scheduler = this;
    state->handle.promise().state = state.get();
    routines_.push_back(state);
    if (host) host->TrackRoutine(state);
    Step(state.get());  // the first step runs inside the starting call
    return state;
}

void RoutineScheduler::Step(RoutineState* s) {
    if (s->done || s->stopped || s->running) return;
    // Only these waits own anything; the others leave the state's second line untouched.
    const WaitKind was = std::exchange(s->wait, WaitKind::None);
    if (was == WaitKind::Until) s->until.reset();
    if (was == WaitKind::Routine) ReleaseAwaited(s);
    s->running = true;
    s->handle.resume();
    s->running = false;
    auto& promise = s->handle.promise();
    if (promise.error) {
        std::exception_ptr error = std::exchange(promise.error, nullptr);
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            Log::Error("Exception in routine of {}: {}", s->host ? s->host->DebugName() : "?", e.what());
        } catch (...) {
            Log::Error("Exception in routine of {}", s->host ? s->host->DebugName() : "?");
        }
        StopState(s);
        return;
    }
    if (s->stopped) {  // stopped from inside its own step
        StopState(s);
        return;
    }
    if (s->handle.done()) Finish(s);
}

void RoutineScheduler::Finish(RoutineState* s) {
    s->done = true;
    if (s->handle) s->handle.destroy();
    s->handle = {};
    ++stoppedSinceCompact_;
    RoutineState* waiter = std::exchange(s->waiter, nullptr);
    if (waiter && !waiter->done && waiter->wait == WaitKind::Routine && waiter->awaited.get() == s) Step(waiter);
}

void RoutineScheduler::StopState(RoutineState* s) {
    if (s->done) return;
    s->stopped = true;
    if (s->running) return;  // destroyed when its step returns
    if (s->ownsAwaited && s->awaited) StopState(s->awaited.get());
    // The awaited routine may outlive this one: it must not call back into a stopped state.
    ReleaseAwaited(s);
    s->done = true;
    s->waiter = nullptr;
    if (s->handle) s->handle.destroy();
    s->handle = {};
    ++stoppedSinceCompact_;
}

void RoutineScheduler::ReleaseAwaited(RoutineState* s) {
    if (s->awaited && s->awaited->waiter == s) s->awaited->waiter = nullptr;
    s->awaited.reset();
    s->ownsAwaited = false;
}

void RoutineScheduler::Stop(const RoutineHandle& handle) {
    if (handle.state()) StopState(handle.state().get());
}

void RoutineScheduler::StopAll(const Component* host) {
    if (!host) return;
    // Copy: stopping may not start routines, but keep the walk independent of the list anyway.
    const auto owned = host->ownedRoutines_;
    for (const auto& s : owned) {
        if (!s->done) StopState(s.get());
    }
}

bool RoutineScheduler::Ready(const RoutineState* s, bool endOfFrame) const {
    const Time& t = world_.time();
    switch (s->wait) {
        case WaitKind::EndOfFrame: return endOfFrame;
        case WaitKind::None:
        case WaitKind::NextFrame: return !endOfFrame && t.frameCount() > s->frameArmed;
        case WaitKind::GameSeconds:
            return !endOfFrame && t.frameCount() > s->frameArmed && t.timeAsDouble() + kTimeEpsilon >= s->resumeAt;
        case WaitKind::RealSeconds:
            return !endOfFrame && t.frameCount() > s->frameArmed &&
                   t.realtimeSinceStartup() + kTimeEpsilon >= s->resumeAt;
        case WaitKind::Until: return !endOfFrame && t.frameCount() > s->frameArmed && s->UntilMet();
        case WaitKind::Routine: return !s->awaited || s->awaited->done;
    }
    return false;
}

void RoutineScheduler::ResumeFramePhase() {
    const size_t count = routines_.size();  // routines started during this pass wait for the next frame
    for (size_t i = 0; i < count; ++i) {
        RoutineState* s = routines_[i].get();
        if (s->done || s->running || s->wait == WaitKind::EndOfFrame) continue;
        if (s->wait == WaitKind::Until) {
            if (world_.time().frameCount() <= s->frameArmed) continue;
            bool ready = false;
            try {
                ready = s->UntilMet();
            } catch (const std::exception& e) {
                Log::Error("Exception in wait condition of {}: {}", s->host ? s->host->DebugName() : "?", e.what());
                StopState(s);
                continue;
            }
            if (ready) Step(s);
            continue;
        }
        if (Ready(s, false)) Step(s);
    }
    Compact();
}

void RoutineScheduler::ResumeEndOfFramePhase() {
    // Most frames nobody waits for the end of the frame: skip the walk over every routine.
    if (endOfFrameArmed_ == 0) return;
    endOfFrameArmed_ = 0;  // routines that arm again in this pass count for the next frame
    const size_t count = routines_.size();
    for (size_t i = 0; i < count; ++i) {
        RoutineState* s = routines_[i].get();
        if (!s->done && s->wait == WaitKind::EndOfFrame) {
            s->frameArmed = CurrentFrame();
            Step(s);
        }
    }
}

void RoutineScheduler::Compact() {
    if (stoppedSinceCompact_ < 64 && stoppedSinceCompact_ * 4 < routines_.size()) return;
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](const auto& s) { return s->done; }),
                    routines_.end());
    stoppedSinceCompact_ = 0;
}

size_t RoutineScheduler::RunningCount() const {
    return static_cast<size_t>(
        std::count_if(routines_.begin(), routines_.end(), [](const auto& s) { return !s->done; }));
}

}  // namespace sl
