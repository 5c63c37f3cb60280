/*
 * Wraps file access so that failures become a logged warning and a flag, and supplies coroutines
 * that delay a callback. DataPath returns an empty string when nothing is to be kept, which
 * callers test before reading or writing.
 */
#include "platform/sdk/SdkSupport.h"

#include "platform/device/Files.h"
#include "platform/device/Log.h"
#include "platform/loop/World.h"

namespace sl::sdk {

std::string ReadFile(const std::string& path, bool& ok) {
    std::string text;
    bool missing = false;
    const std::string problem = ReadRegularFile(path, text, &missing);
    ok = problem.empty();
    // A missing record is a first run; anything else the player should hear about.
    if (!ok && !missing) Log::Warning("{}: {}", path, problem);
    return text;
}

bool ReplaceFile(const std::string& path, const std::string& text) {
    if (std::string problem = ReplaceDataFile(path, text); !problem.empty()) {
        Log::Warning("{}: {}", path, problem);
        return false;
    }
    return true;
}

std::string DataPath(const World& world, const std::string& file) {
    const std::string& dir = world.options().dataDir;
    return dir.empty() ? std::string() : dir + "/" + file;
}

// The action is taken by value so that the coroutine owns it while suspended; a reference could
// dangle by the time it runs. A count of zero or less adds no frame wait.
Routine AfterFrames(int frames, std::function<void()> action) {
    for (int i = 0; i < frames; ++i) co_await NextFrame();
    action();
}

Routine AfterRealSeconds(double seconds, std::function<void()> action) {
    co_await WaitForSecondsRealtime(seconds);
    action();
}

}  // namespace sl::sdk
