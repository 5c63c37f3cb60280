/*
 * Plays each slow-motion request as its own routine, which ramps the clock to the target, holds it
 * and ramps back. The preset overload unpacks its values into the other one, which traces the
 * request and starts the routine.
 */
#include "core/flow/TimeManager.h"

#include <algorithm>

#include "core/flow/TimeScalePreset.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/device/Trace.h"
#include "platform/loop/Time.h"
#include "platform/loop/World.h"

SL_REGISTER_COMPONENT(TimeManager);

void TimeManager::Fields(sl::FieldSet&) {}

void TimeManager::ScaleTime(const TimeScalePreset* preset) {
    if (!preset) return;
    ScaleTime(preset->TimeScale(), preset->Duration());
}

void TimeManager::ScaleTime(float timeScale, float duration) {
    world().trace().Write("time_scale", {{"time_scale", timeScale}, {"duration", duration}});
    StartRoutine(SlowMotion(timeScale, duration));
}

sl::Routine TimeManager::SlowMotion(float target, float duration) {
    sl::Time& clock = time();
    const float start = clock.timeScale();
    float elapsed = 0;
    // The loop lasts for the duration, not for the ramp. From 1 to 0.2 the scale is 0.6 after 0.1
    // s, reaches 0.2 after 0.2 s and stays there until the duration is over.
    while (elapsed <= duration) {
        clock.SetTimeScale(start + (target - start) * std::min(elapsed / kRampTime, 1.0f));
        co_await sl::NextFrame();
        elapsed += clock.unscaledDeltaTime();
    }
    clock.SetTimeScale(target);
    co_await sl::WaitForSecondsRealtime(duration);
    elapsed = 0;
    while (elapsed <= duration) {
        clock.SetTimeScale(target + (start - target) * std::min(elapsed / kRampTime, 1.0f));
        co_await sl::NextFrame();
        elapsed += clock.unscaledDeltaTime();
    }
    clock.SetTimeScale(start);
}
