/*
 * Measures how far the pointer moved since the last frame as a fraction of the screen, and keeps
 * the result for a clamped reading. GetInput has to run each frame because the position it stores
 * is the baseline of the next difference. GetLimitedInput never looks at the pointer, it reuses
 * lastInput_. Both write touchInput_, so touchInput() gives the value of whichever ran last.
 */
#include "player/PlayerInputHandler.h"

#include <algorithm>

#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/loop/World.h"

SL_REGISTER_COMPONENT(PlayerInputHandler);

void PlayerInputHandler::Fields(sl::FieldSet& f) { f.Field("maxInputPerFrame", maxInputPerFrame); }

sl::Vec3 PlayerInputHandler::GetInput() {
    const sl::Pointer& pointer = world().pointer();
    const sl::Vec3 position(pointer.position(), 0.0f);
    if (pointer.GetDown()) {
        // The press frame steers nothing, even when a release went missing before it.
        previousPosition_ = position;
        deltaPosition_ = sl::Vec3(0.0f);
    } else if (pointer.GetHeld()) {
        currentPosition_ = position;
        deltaPosition_ = position - previousPosition_;
        previousPosition_ = position;
    } else {
        // Released this frame, or no finger at all.
        previousPosition_ = currentPosition_ = deltaPosition_ = sl::Vec3(0.0f);
    }
    const float width = static_cast<float>(time().screenWidth());
    const float height = static_cast<float>(time().screenHeight());
    deltaPosition_.y = 0;
    // Pixels become screen widths: a drag of 54 on a width of 1080 gives 0.05. A width of zero
    // yields no steering instead of a division by zero.
    deltaPosition_.x = width > 0 ? deltaPosition_.x / width : 0.0f;
    deltaPosition_.z = height > 0 ? deltaPosition_.z / height : 0.0f;
    touchInput_ = sl::Vec3(deltaPosition_.x, 0.0f, deltaPosition_.z);
    lastInput_ = touchInput_;
    return touchInput_;
}

sl::Vec3 PlayerInputHandler::GetLimitedInput() {
    sl::Vec3 limited = lastInput_;
    // std::clamp needs its lower bound not above the upper one, so a negative limit is raised to
    // 0, which stops steering.
    const float limit = std::max(0.0f, maxInputPerFrame);
    limited.x = std::clamp(limited.x, -limit, limit);
    touchInput_ = limited;
    return limited;
}
