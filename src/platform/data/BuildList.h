#pragma once
#include <string>
#include <vector>

#include "platform/object/SceneManager.h"

namespace sl {

// Reads build.json: {"scenes": ["scenes/boot.json", "scenes/level01.json", ...]}.
// Index 0 is the services scene; the scene name is the file name without folder and extension.
bool LoadBuildList(const std::string& path, std::vector<BuildEntry>& out, std::string& error);
std::string SceneNameFromPath(const std::string& path);

}  // namespace sl
