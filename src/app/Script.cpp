#include "app/Script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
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
enum class Fraction { Ok, NotANumber, OutOfRange };

// Plain decimal numbers only ("0.5", "1", "2e-1"); no signs, spaces, hex or inf/nan words.
Fraction ParseFraction(const std::string& s, float& out) {
    double v = 0;
    const char* end = s.data() + s.size();
    const auto [ptr, ec] = std::from_chars(s.data(), end, v, std::chars_format::general);
    if (s.empty() || ec != std::errc() || ptr != end || !std::isfinite(v)) return Fraction::NotANumber;
    if (v < 0.0 || v > 1.0) return Fraction::OutOfRange;
    out = static_cast<float>(v);
    return Fraction::Ok;
}

bool ReadCoordinate(const char* name, const std::string& text, float& out, std::string& why) {
    switch (ParseFraction(text, out)) {
        case Fraction::Ok: return true;
        case Fraction::NotANumber: why = std::string(name) + " \"" + text + "\" is not a number"; break;
        case Fraction::OutOfRange: why = std::string(name) + " " + text + " is outside 0..1"; break;
    }
    return false;
}
}  // namespace

bool ParseScript(const std::string& text, const std::string& fileName, std::vector<ScriptEvent>& out, std::string& error) {
    // Editors on some systems start UTF-8 files with a byte-order mark.
    std::istringstream in(text.starts_with("\xEF\xBB\xBF") ? text.substr(3) : text);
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
        std::string why;
        if (!ReadCoordinate("x", x, e.x, why) || !ReadCoordinate("y", y, e.y, why)) return fail(why);
        events.push_back(e);
    }
    std::stable_sort(events.begin(), events.end(), [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
    out = std::move(events);
    return true;
}

bool LoadScript(const std::string& path, std::vector<ScriptEvent>& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    std::error_code ec;
    if (!in || std::filesystem::is_directory(path, ec)) {
        error = path + ": cannot be read";
        return false;
    }
    std::stringstream buf;
    buf << in.rdbuf();
    return ParseScript(buf.str(), path, out, error);
}

}  // namespace stompline
