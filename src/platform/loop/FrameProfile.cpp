/*
 * Condenses recorded frame timings into mean, 99th percentile and maximum, and prints them as a
 * text table. The summaries gather one number per frame, either a single phase or the sum of the
 * phases, and hand the list to Of, which does the statistics. Recorded values are in seconds; the
 * results are in milliseconds.
 */
#include "platform/loop/FrameProfile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

namespace sl {

const char* ProfilePhaseName(ProfilePhase phase) {
    switch (phase) {
        case ProfilePhase::PointerDispatch: return "pointer dispatch";
        case ProfilePhase::FixedSteps: return "fixed steps + physics";
        case ProfilePhase::Update: return "update";
        case ProfilePhase::Routines: return "routines";
        case ProfilePhase::Tweens: return "tweens";
        case ProfilePhase::Animation: return "animation";
        case ProfilePhase::LateUpdate: return "late update";
        case ProfilePhase::Render: return "render";
        case ProfilePhase::Destruction: return "destruction";
        case ProfilePhase::SceneCompletions: return "scene completions";
        // Count is named here in place of a default, so compilers that check enum switches can
        // point out a phase without a name.
        case ProfilePhase::Count: break;
    }
    return "?";
}

// Takes its own copy because it sorts the values. An empty list gives a summary of zeros and
// avoids dividing by zero.
FrameProfile::Summary FrameProfile::Of(std::vector<double> values) {
    Summary s;
    if (values.empty()) return s;
    std::sort(values.begin(), values.end());
    s.meanMs = std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size()) * 1e3;
    // Nearest rank: the value at or below which 99 % of the frames lie.
    const size_t rank = static_cast<size_t>(std::ceil(0.99 * static_cast<double>(values.size())));
    // The rank counts from 1, hence the minus one. For 150 frames it is ceil(148.5) = 149, which
    // is index 148; below 100 frames it is the last value, so p99 equals the maximum.
    s.p99Ms = values[std::clamp<size_t>(rank, 1, values.size()) - 1] * 1e3;
    s.maxMs = values.back() * 1e3;
    return s;
}

FrameProfile::Summary FrameProfile::Summarize(ProfilePhase phase) const {
    std::vector<double> v;
    v.reserve(frames_.size());
    for (const auto& f : frames_) v.push_back(f[static_cast<size_t>(phase)]);
    return Of(std::move(v));
}

// Adds up the phases within each frame before taking statistics, because the phases may peak in
// different frames and their separate percentiles or maxima do not add up to those of a frame.
FrameProfile::Summary FrameProfile::SummarizeFrames() const {
    std::vector<double> v;
    v.reserve(frames_.size());
    for (const auto& f : frames_) v.push_back(std::accumulate(f.begin(), f.end(), 0.0));
    return Of(std::move(v));
}

std::string FrameProfile::Report() const {
    std::string out;
    char line[128];
    std::snprintf(line, sizeof line, "%-24s %10s %10s %10s\n", "phase", "mean ms", "p99 ms", "max ms");
    out += line;
    // Shares the line buffer with the header and footer, so each text is appended to out before
    // the next overwrites it.
    const auto row = [&](const char* name, const Summary& s) {
        std::snprintf(line, sizeof line, "%-24s %10.4f %10.4f %10.4f\n", name, s.meanMs, s.p99Ms, s.maxMs);
        out += line;
    };
    for (size_t p = 0; p < kPhases; ++p)
        row(ProfilePhaseName(static_cast<ProfilePhase>(p)), Summarize(static_cast<ProfilePhase>(p)));
    row("frame", SummarizeFrames());
    std::snprintf(line, sizeof line, "%zu frames\n", frames_.size());
    out += line;
    return out;
}

}  // namespace sl
