#pragma once
#include <algorithm>

#include "platform/ui/Rect.h"

namespace sl {

// Pixels at the screen's edges that a notch, rounded corners or the home bar may cover.
struct ScreenInsets {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const ScreenInsets&) const = default;
};

// Frame timing of one world. Game time follows timeScale; real time does not.
class Time {
public:
    float deltaTime() const { return static_cast<float>(deltaTime_); }
    float unscaledDeltaTime() const { return static_cast<float>(unscaledDeltaTime_); }
    float fixedDeltaTime() const { return static_cast<float>(fixedDeltaTime_); }
    float timeScale() const { return timeScale_; }
    float time() const { return static_cast<float>(time_); }
    double timeAsDouble() const { return time_; }
    float unscaledTime() const { return static_cast<float>(unscaledTime_); }
    double realtimeSinceStartup() const { return unscaledTime_; }
    long long frameCount() const { return frameCount_; }
    int targetFrameRate() const { return targetFrameRate_; }
    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }
    bool inFixedStep() const { return inFixedStep_; }
    const ScreenInsets& safeAreaInsets() const { return insets_; }
    // The part of the screen nothing covers, in pixels from the bottom-left; the whole screen by
    // default. Insets that would leave nothing are ignored, so the UI always has room.
    Rect safeArea() const {
        const float w = static_cast<float>(std::max(screenWidth_, 0)),
                    h = static_cast<float>(std::max(screenHeight_, 0));
        const ScreenInsets& i = insets_;
        if (i.left + i.right >= screenWidth_ || i.top + i.bottom >= screenHeight_) return {0, 0, w, h};
        return {static_cast<float>(i.left), static_cast<float>(i.bottom), w - static_cast<float>(i.left + i.right),
                h - static_cast<float>(i.top + i.bottom)};
    }
    // Frame duration averaged over the last frames (unscaled), for frame-rate readings; 0 before
    // the first frame. Runs on fixed steps read exactly their step, so they stay repeatable.
    float smoothDeltaTime() const { return static_cast<float>(smoothDeltaTime_); }
    double smoothDeltaTimeAsDouble() const { return smoothDeltaTime_; }
    // Whole frames per second from the smoothed duration (0 before the first frame).
    int SmoothedFrameRate() const;

    void SetTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
    void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
    void SetFixedDeltaTime(float dt) { fixedDeltaTime_ = dt > 0 ? dt : fixedDeltaTime_; }
    void SetScreenSize(int w, int h) {
        screenWidth_ = w;
        screenHeight_ = h;
    }
    // Negative insets count as none.
    void SetSafeAreaInsets(const ScreenInsets& i) {
        insets_ = {std::max(i.left, 0), std::max(i.top, 0), std::max(i.right, 0), std::max(i.bottom, 0)};
    }
    // Longest game-time step of one frame, so a stall does not fling the world forward.
    void SetMaximumDeltaTime(double dt) { maximumDeltaTime_ = dt; }
    // A front end that steps the world by fixed frames while it runs in real time (a bench) tells
    // the coming frame's real duration here, so the frame rate read is the one the player gets.
    void ReportRealFrameDuration(double seconds) { reportedFrameDuration_ = seconds; }

    // Weight of the newest frame in the smoothed duration.
    static constexpr double kSmoothing = 0.1;

private:
    friend class World;
    void SampleFrameDuration(double realDelta);
    double deltaTime_ = 0;
    double unscaledDeltaTime_ = 0;
    double fixedDeltaTime_ = 1.0 / 50.0;
    double maximumDeltaTime_ = 1.0 / 3.0;
    double time_ = 0;
    double unscaledTime_ = 0;
    double fixedAccumulator_ = 0;
    double smoothDeltaTime_ = 0;
    double reportedFrameDuration_ = -1;
    float timeScale_ = 1.0f;
    long long frameCount_ = 0;
    int targetFrameRate_ = -1;
    int screenWidth_ = 1080;
    int screenHeight_ = 1920;
    bool inFixedStep_ = false;
    ScreenInsets insets_;
};

}  // namespace sl
