#pragma once
#include <functional>
#include <string>

#include "platform/routine/Routine.h"

namespace sl {

class World;

// Small pieces the local stand-ins share.
namespace sdk {

// The whole file, or ok = false when it cannot be read (a warning unless it does not exist;
// folders, FIFOs and devices are refused, not waited on).
std::string ReadFile(const std::string& path, bool& ok);
// Writes a temporary file beside the target, syncs it and renames it over it; false (with a
// warning) when any step fails, the old file then stays. A symlink is never followed.
bool ReplaceFile(const std::string& path, const std::string& text);
// The file's path in the data folder, or empty when the run keeps no data folder.
std::string DataPath(const World& world, const std::string& file);

// Callbacks of the stand-ins arrive on a later frame, as from a real SDK.
Routine AfterFrames(int frames, std::function<void()> action);
Routine AfterRealSeconds(double seconds, std::function<void()> action);

}  // namespace sdk
}  // namespace sl
