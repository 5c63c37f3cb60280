#pragma once
#include <functional>
#include <string>

#include "platform/routine/Routine.h"

namespace sl {

class World;

// Small pieces the local stand-ins share.
namespace sdk {

// The whole file, or ok = false when it cannot be opened.
std::string ReadFile(const std::string& path, bool& ok);
// Writes a temporary file beside the target and renames it over it; false (with a warning) when
// either step fails, the old file then stays.
bool ReplaceFile(const std::string& path, const std::string& text);
// The file's path in the data folder, or empty when the run keeps no data folder.
std::string DataPath(const World& world, const std::string& file);

// Callbacks of the stand-ins arrive on a later frame, as from a real SDK.
Routine AfterFrames(int frames, std::function<void()> action);
Routine AfterRealSeconds(double seconds, std::function<void()> action);

}  // namespace sdk
}  // namespace sl
