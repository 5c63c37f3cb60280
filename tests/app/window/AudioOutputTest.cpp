#ifdef STOMPLINE_HAS_WINDOW
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>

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

// Opened on a helper thread: nothing is pulled until the frame thread has taken the device, and
// a machine without one says so once, from the frame thread.
TEST(WindowAudioOutput, OpensInTheBackgroundAndIsTakenOnTheFrameThread) {
    for (const bool device : {true, false}) {
        SCOPED_TRACE(device ? "dummy device" : "no device");
        ScopedEnv driver("SDL_AUDIODRIVER", device ? "dummy" : "no-such-driver");
        sl::LogCapture log;
        stompline::AudioOutput out;
        int asked = 0;
        out.SetSource([&](float*, int) { ++asked; });
        out.OpenInBackground(44100);
        bool taken = false;
        for (int i = 0; i < 2000 && !taken; ++i) {
            out.Pump();  // before it is taken the mixer is never asked
            EXPECT_EQ(asked, 0);
            taken = out.TakeOpened();
            if (!taken && !out.open() && log.Contains("without sound")) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_EQ(taken, device);
        EXPECT_EQ(out.open(), device);
        EXPECT_EQ(log.Contains("without sound"), !device);
        out.Pump();
        EXPECT_EQ(asked > 0, device);
        out.Close();
        EXPECT_FALSE(out.open());
    }
}

// Closed while the helper still looks for the device: it waits for the helper and closes what it found.
TEST(WindowAudioOutput, ClosingWhileOpeningIsSafe) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    stompline::AudioOutput out;
    out.OpenInBackground(44100);
    out.Close();
    EXPECT_FALSE(out.open());
    EXPECT_FALSE(out.TakeOpened());
}

TEST(WindowAudioQueue, KeepsAboutSeventyFiveMilliseconds) {
    const int rate = 48000;
    struct Case {
        int queued;
        int expectAtLeast, expectAtMost;
    };
    const Case cases[] = {
        {0, 3600, 4800},                // empty: fill to the target, in whole blocks, never past 100 ms
        {3599, 1, 256},  {3600, 0, 0},  // at the target
        {10000, 0, 0},                  // more than enough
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
