#pragma once
#include <array>
#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace sl {

// Parts of one frame, in the order they run.
enum class ProfilePhase {
    PointerDispatch,
    FixedSteps,  // FixedUpdate passes with the physics steps and their callbacks
    Update,
    Routines,  // frame and end-of-frame resumes
    Tweens,
    Animation,
    LateUpdate,  // with the services after it (camera brain, audio)
    Render,
    Destruction,
    SceneCompletions,
    Count
};

const char* ProfilePhaseName(ProfilePhase phase);

// Time spent in each phase of every frame since it was switched on.
class FrameProfile {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr size_t kPhases = static_cast<size_t>(ProfilePhase::Count);

    struct Summary {
        double meanMs = 0;
        double p99Ms = 0;
        double maxMs = 0;
    };

    void SetEnabled(bool on) { enabled_ = on; }
    bool enabled() const { return enabled_; }
    size_t frames() const { return frames_.size(); }
    void Clear() { frames_.clear(); }

    // Seconds of the phase in the given recorded frame.
    double Seconds(size_t frame, ProfilePhase phase) const { return frames_[frame][static_cast<size_t>(phase)]; }
    Summary Summarize(ProfilePhase phase) const;
    Summary SummarizeFrames() const;  // whole frames
    // A table of the phases: mean and 99th percentile in milliseconds.
    std::string Report() const;

    // Called by the world.
    void BeginFrame() {
        current_ = {};
        mark_ = Clock::now();
    }
    void Mark(ProfilePhase phase) {
        const auto now = Clock::now();
        current_[static_cast<size_t>(phase)] += std::chrono::duration<double>(now - mark_).count();
        mark_ = now;
    }
    void EndFrame() { frames_.push_back(current_); }

private:
    static Summary Of(std::vector<double> values);
    bool enabled_ = false;
    std::array<double, kPhases> current_{};
    Clock::time_point mark_;
    std::vector<std::array<double, kPhases>> frames_;
};

}  // namespace sl
