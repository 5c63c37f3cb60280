/*
 * Gives the services shared file access and delayed callbacks. DataPath returns an empty path when
 * there is no data folder, which callers test before they read or write.
 */
#include "platform/sdk/SdkSupport.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/device/Log.h"
#include "platform/loop/World.h"

namespace sl::sdk {

std::string ReadFile(const std::string& path, bool& ok) {
    std::ifstream in(path, std::ios::binary);
    ok = static_cast<bool>(in);
    if (!ok) return {};
    std::stringstream buf;
    buf << in.rdbuf();
    return buf.str();
}

bool ReplaceFile(const std::string& path, const std::string& text) {
    const std::string tmp = path + ".tmp";
    {
        // The inner scope closes the stream before the rename, since Windows can refuse to rename
        // an open file.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out) {
            Log::Warning("Could not write {}", tmp);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        Log::Warning("Could not replace {}: {}", path, ec.message());
        return false;
    }
    return true;
}

std::string DataPath(const World& world, const std::string& file) {
    const std::string& dir = world.options().dataDir;
    return dir.empty() ? std::string() : dir + "/" + file;
}

// Parameters are taken by value because the coroutine outlives the call; a reference could dangle
// after the first wait. With frames at 0 the loop is skipped and no frame is awaited.
Routine AfterFrames(int frames, std::function<void()> action) {
    for (int i = 0; i < frames; ++i) co_await NextFrame();
    action();
}

Routine AfterRealSeconds(double seconds, std::function<void()> action) {
    co_await WaitForSecondsRealtime(seconds);
    action();
}

}  // namespace sl::sdk
