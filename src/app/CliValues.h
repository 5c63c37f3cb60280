#pragma once
#include <string>
#include <vector>

#include "platform/object/SceneManager.h"

namespace stompline {

// Readers of command-line values. Each takes the whole text: no signs where none belong, no
// spaces, no trailing characters, nothing non-finite.
bool ReadFrameCount(const std::string& text, long long& out);     // 1 and up
bool ReadSeed(const std::string& text, unsigned long long& out);  // 0 .. 2^64 - 1
bool ReadNumberIn(const std::string& text, float min, float max, float& out);
bool ReadWindowSize(const std::string& text, int& width, int& height);  // WxH, 64 .. 8192 each

// The one line for a faulty value: `--frames: expected a whole number above 0, got "abc"`.
std::string ValueError(const std::string& option, const std::string& expects, const std::string& got);

// A file the runner is to read: empty when it is a regular file, else why not. Checked
// without opening it, so a FIFO cannot stall the start.
std::string ReadableFileProblem(const std::string& path);
// Prints "stompline: MESSAGE" as one line: control characters from outside text (a key, a path)
// are shown escaped, so they cannot break the line or reach the terminal as codes.
void PrintError(const std::string& message);
std::string OneLine(const std::string& message);

// The scenes to run: the build list of the content folder; with a level scene file (one holding a
// LevelManager), the build list's services scene and the file in place of every level, so the
// saved level number plays it. Any other scene file, or one given with a content folder without a
// build list, plays alone. False with the one line in error.
bool BuildListFor(const std::string& contentDir, const std::string& scenePath, std::vector<sl::BuildEntry>& build,
                  std::string& error);

}  // namespace stompline
