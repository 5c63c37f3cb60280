#pragma once
#include <string>
#include <vector>

#include "platform/input/Pointer.h"

namespace stompline {

// One scripted pointer event: at frame `frame`, x and y as fractions of the screen from its
// bottom-left corner.
struct ScriptEvent {
    long long frame;
    sl::PointerAction action;
    float x, y;
};

// Reads "FRAME ACTION X Y" lines; blank lines and lines starting with '#' are skipped.
// On a malformed line returns false with "FILE:LINE: reason" in error.
bool ParseScript(const std::string& text, const std::string& fileName, std::vector<ScriptEvent>& out,
                 std::string& error);
bool LoadScript(const std::string& path, std::vector<ScriptEvent>& out, std::string& error);
const char* ActionName(sl::PointerAction a);

// A fixed finger for measuring: the first touch at frame `touch`, then a slow sweep left and
// right across the track every 4 frames, lifted at frame `lift`.
std::vector<ScriptEvent> SweepingFinger(long long touch, long long lift);

}  // namespace stompline
