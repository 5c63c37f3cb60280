#ifdef STOMPLINE_HAS_WINDOW
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "app/window/AudioOutput.h"
#include "platform/device/Log.h"

namespace {
// Sets an environment variable for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old, had_ = true;
        setenv(name, value, 1);
    }
    ~ScopedEnv() {
        if (had_) {
            setenv(name_, old_.c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

private:
    const char* name_;
    std::string old_;
    bool had_ = false;
};
}  // namespace

TEST(WindowAudioOutput, PullsTheMixerUpToTheTargetOnTheCallingThread) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    stompline::AudioOutput out;
    ASSERT_TRUE(out.Open(44100));
    int requested = 0, calls = 0;
    out.SetSource([&](float* samples, int frames) {
        ++calls;
        requested += frames;
        for (int i = 0; i < frames * 2; ++i) samples[i] = i % 2 ? 2.0f : NAN;  // out of range: clamped, not passed on
    });
    out.Pump();
    EXPECT_EQ(calls, 1);
    EXPECT_GE(requested, 44100 * 75 / 1000);
    EXPECT_LE(requested, 44100 / 10);
    const int first = requested;
    out.Pump();  // still about full: little or nothing more
    EXPECT_LE(requested - first, 44100 / 20);
    out.Close();
    EXPECT_FALSE(out.open());
    out.Pump();  // closed: the mixer is not asked
    EXPECT_LE(requested - first, 44100 / 20);
}

TEST(WindowAudioOutput, NoDeviceIsNotAnError) {
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    sl::LogCapture log;
    stompline::AudioOutput out;
    EXPECT_FALSE(out.Open(44100));
    EXPECT_TRUE(log.Contains("without sound"));
    EXPECT_EQ(log.Count(sl::LogLevel::Error), 0u);
    bool asked = false;
    out.SetSource([&](float*, int) { asked = true; });
    out.Pump();
    EXPECT_FALSE(asked);
}

TEST(WindowAudioQueue, KeepsAboutSeventyFiveMilliseconds) {
    const int rate = 48000;
    struct Case {
        int queued;
        int expectAtLeast, expectAtMost;
    };
    const Case cases[] = {
        {0, 3600, 4800},        // empty: fill to the target, in whole blocks, never past 100 ms
        {3599, 1, 256},
        {3600, 0, 0},           // at the target
        {10000, 0, 0},          // more than enough
        {4700, 0, 0},
    };
    for (const Case& c : cases) {
        const int n = stompline::AudioOutput::FramesToQueue(c.queued, rate);
        EXPECT_GE(n, c.expectAtLeast) << c.queued;
        EXPECT_LE(n, c.expectAtMost) << c.queued;
        if (n > 0) {
            EXPECT_LE(c.queued + n, rate / 10) << c.queued;
            EXPECT_GE(c.queued + n, rate * 75 / 1000) << c.queued;
        }
    }
}
#endif
