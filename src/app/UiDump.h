#pragma once
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace sl {
class World;
}

namespace stompline {

struct LaunchOptions;

// Every active UI element of the world, for scripts and tests that press a screen's buttons:
// {"frame", "screen": [w, h], "banner": [x0, y0, x1, y1] or null, "elements": [{"path",
// "rect": [x0, y0, x1, y1], "text", "button", "touchable"}]}. Rects are fractions of the screen
// from its bottom-left corner, as script files give positions.
nlohmann::ordered_json UiDump(sl::World& world);
// Writes UiDump to the file; false (and a reason) when it cannot be written.
bool WriteUiDump(sl::World& world, const std::string& path, std::string& error);
// At the end of a run: writes the --ui-dump file when one was asked for. Returns the run's exit
// status, or the bad-input status (after one line) when the file cannot be written.
int FinishUiDump(sl::World& world, const LaunchOptions& options, int code);

}  // namespace stompline
