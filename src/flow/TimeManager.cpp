/*
 * Plays slow-motion moments as routines and keeps a handle and an owner for each, so that they can
 * be stopped from outside. ScaleTime adds to the list, and EndAll and EndMomentsOf take from it.
 * Stopping leaves the scale as it is, so the caller sets it afterwards.
 */
#include "flow/TimeManager.h"

#include <algorithm>

#include "core/TimeScalePreset.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/device/Trace.h"
#include "platform/loop/Time.h"
#include "platform/loop/World.h"

SL_REGISTER_COMPONENT(TimeManager);

void TimeManager::Fields(sl::FieldSet&) {}

void TimeManager::Awake() {
    SceneSingleton<TimeManager>::Awake();
    if (InstanceOrNull() == this) RegisterFace(this);
}

void TimeManager::ScaleTime(const TimeScalePreset* preset, sl::Component* owner) {
    if (!preset) return;
    ScaleTime(preset->TimeScale(), preset->Duration(), owner);
}

void TimeManager::ScaleTime(float timeScale, float duration, sl::Component* owner) {
    world().trace().Write("time_scale", {{"time_scale", timeScale}, {"duration", duration}});
    // Finished moments are dropped here, so the list does not grow over a long run.
    std::erase_if(moments_, [](const Moment& m) { return !m.routine.IsRunning(); });
    // The extra flag is needed because an empty reference alone cannot tell a moment without an
    // owner from one whose owner has died.
    moments_.push_back({StartRoutine(SlowMotion(timeScale, duration, sl::Ref<sl::Component>(owner), owner != nullptr)),
                        sl::Ref<sl::Component>(owner)});
}

void TimeManager::EndAll() {
    for (const Moment& m : moments_) StopRoutine(m.routine);
    moments_.clear();
}

void TimeManager::EndMomentsOf(const sl::Component* owner) {
    // Without this check, null would match moments that have no owner or a dead one, and stop
    // them.
    if (!owner) return;
    std::erase_if(moments_, [this, owner](const Moment& m) {
        if (m.owner.Get() != owner) return false;
        StopRoutine(m.routine);
        return true;
    });
}

int TimeManager::RunningMoments() const {
    return static_cast<int>(
        std::count_if(moments_.begin(), moments_.end(), [](const Moment& m) { return m.routine.IsRunning(); }));
}

sl::Routine TimeManager::SlowMotion(float target, float duration, sl::Ref<sl::Component> owner, bool owned) {
    sl::Time& clock = time();
    const float start = clock.timeScale();
    // Checked before every write, so that a dead owner's moment never writes again.
    auto ownerGone = [&] { return owned && !owner; };
    float elapsed = 0;
    // If the duration is shorter than the ramp, the target is not reached here: after 0.1 s the
    // ramp is halfway, and the write after the loop jumps the rest.
    while (elapsed <= duration) {
        if (ownerGone()) break;
        clock.SetTimeScale(start + (target - start) * std::min(elapsed / kRampTime, 1.0f));
        co_await sl::NextFrame();
        elapsed += clock.unscaledDeltaTime();
    }
    if (!ownerGone()) {
        clock.SetTimeScale(target);
        const double holdEnd = clock.realtimeSinceStartup() + duration;
        // Holds for at least one frame and checks the owner on each; the small margin keeps
        // rounding from adding a frame.
        do {
            co_await sl::NextFrame();
        } while (clock.realtimeSinceStartup() + 1e-6 < holdEnd && !ownerGone());
    }
    elapsed = 0;
    while (elapsed <= duration && !ownerGone()) {
        clock.SetTimeScale(target + (start - target) * std::min(elapsed / kRampTime, 1.0f));
        co_await sl::NextFrame();
        elapsed += clock.unscaledDeltaTime();
    }
    // Also reached when the owner dies, so the scale found at the start is put back once. A
    // routine stopped by handle does not get here.
    clock.SetTimeScale(start);
}
