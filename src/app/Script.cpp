#include "app/Script.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

namespace stompline {

const char* ActionName(sl::PointerAction a) {
    switch (a) {
        case sl::PointerAction::Down: return "down";
        case sl::PointerAction::Move: return "move";
        case sl::PointerAction::Up: return "up";
    }
    return "?";
}

namespace {
bool ParseFraction(const std::string& s, float& out) {
    try {
        size_t used = 0;
        const float v = std::stof(s, &used);
        if (used != s.size() || !std::isfinite(v) || v < 0.0f || v > 1.0f) return false;
        out = v;
        return true;
    } catch (...) {
        return false;
    }
}
}  // namespace

bool ParseScript(const std::string& text, const std::string& fileName, std::vector<ScriptEvent>& out, std::string& error) {
    std::istringstream in(text);
    std::string line;
    int number = 0;
    std::vector<ScriptEvent> events;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        std::istringstream fields(line);
        std::string frame, action, x, y, extra;
        fields >> frame >> action >> x >> y;
        const auto fail = [&](const std::string& why) {
            error = fileName + ":" + std::to_string(number) + ": " + why + " (expected FRAME down|move|up X Y)";
            return false;
        };
        if (y.empty()) return fail("too few fields");
        if (fields >> extra) return fail("too many fields");
        ScriptEvent e{};
        if (frame.find_first_not_of("0123456789") != std::string::npos || frame.size() > 12) return fail("bad frame \"" + frame + "\"");
        e.frame = std::stoll(frame);
        if (action == "down") e.action = sl::PointerAction::Down;
        else if (action == "move") e.action = sl::PointerAction::Move;
        else if (action == "up") e.action = sl::PointerAction::Up;
        else return fail("unknown action \"" + action + "\"");
        if (!ParseFraction(x, e.x)) return fail("x \"" + x + "\" is not a fraction 0..1");
        if (!ParseFraction(y, e.y)) return fail("y \"" + y + "\" is not a fraction 0..1");
        events.push_back(e);
    }
    std::stable_sort(events.begin(), events.end(), [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
    out = std::move(events);
    return true;
}

bool LoadScript(const std::string& path, std::vector<ScriptEvent>& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    std::stringstream buf;
    buf << in.rdbuf();
    return ParseScript(buf.str(), path, out, error);
}

}  // namespace stompline
