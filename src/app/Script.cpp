/*
 * Reads pointer scripts into events sorted by frame, and can also build one fixed sweep without a
 * file. LoadScript checks and reads the file, then hands its text to ParseScript, which checks the
 * four fields of each line and replaces the caller's list only when the whole text has passed. A
 * failure leaves that list alone and puts the place and the reason in error.
 */
#include "app/Script.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <sstream>

namespace stompline {

const char* ActionName(sl::PointerAction a) {
    switch (a) {
        case sl::PointerAction::Down: return "down";
        case sl::PointerAction::Move: return "move";
        case sl::PointerAction::Up: return "up";
    }
    // An action without a word of its own prints as "?", which ParseScript refuses as unknown.
    return "?";
}

namespace {
constexpr off_t kMaxScriptBytes = 16 * 1024 * 1024;

// The two failures are kept apart because ReadCoordinate words them differently.
enum class Fraction { Ok, NotANumber, OutOfRange };

// Plain decimal numbers only ("0.5", "1", "2e-1"); no signs, spaces, hex or inf/nan words.
Fraction ParseFraction(const std::string& s, float& out) {
    double v = 0;
    const char* end = s.data() + s.size();
    const auto [ptr, ec] = std::from_chars(s.data(), end, v, std::chars_format::general);
    // ptr short of end means trailing text, as in "0.5x". from_chars does read inf and nan, hence
    // the isfinite test.
    if (s.empty() || ec != std::errc() || ptr != end || !std::isfinite(v)) return Fraction::NotANumber;
    if (v < 0.0 || v > 1.0) return Fraction::OutOfRange;
    out = static_cast<float>(v);
    return Fraction::Ok;
}

// On failure out keeps its value and why names the coordinate at fault.
bool ReadCoordinate(const char* name, const std::string& text, float& out, std::string& why) {
    switch (ParseFraction(text, out)) {
        case Fraction::Ok: return true;
        case Fraction::NotANumber: why = std::string(name) + " \"" + text + "\" is not a number"; break;
        case Fraction::OutOfRange: why = std::string(name) + " " + text + " is outside 0..1"; break;
    }
    return false;
}
}  // namespace

bool ParseScript(const std::string& text, const std::string& fileName, std::vector<ScriptEvent>& out,
                 std::string& error) {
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
        // Reading stops at the first missing field and leaves y empty, so this one test catches
        // any shortage.
        if (y.empty()) return fail("too few fields");
        if (fields >> extra) return fail("too many fields");
        ScriptEvent e{};
        // Digits only and at most 12 of them, so stoll neither throws nor overflows, and negative
        // frames are refused.
        if (frame.find_first_not_of("0123456789") != std::string::npos || frame.size() > 12)
            return fail("bad frame \"" + frame + "\"");
        e.frame = std::stoll(frame);
        if (action == "down")
            e.action = sl::PointerAction::Down;
        else if (action == "move")
            e.action = sl::PointerAction::Move;
        else if (action == "up")
            e.action = sl::PointerAction::Up;
        else
            return fail("unknown action \"" + action + "\"");
        std::string why;
        if (!ReadCoordinate("x", x, e.x, why) || !ReadCoordinate("y", y, e.y, why)) return fail(why);
        events.push_back(e);
    }
    // Stable, so a down and an up written for the same frame stay in file order.
    std::stable_sort(events.begin(), events.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
    out = std::move(events);
    return true;
}

bool LoadScript(const std::string& path, std::vector<ScriptEvent>& out, std::string& error) {
    // Opened without waiting: a FIFO given as the script must not stall the start.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxScriptBytes) {
        // Saved before later calls can change errno; it is used only when open itself failed.
        const int why = errno;
        error = path + (fd < 0                 ? ": cannot be read (" + std::string(std::strerror(why)) + ")"
                        : S_ISDIR(st.st_mode)  ? ": cannot be read (it is a folder, not a file)"
                        : !S_ISREG(st.st_mode) ? ": cannot be read (it is not a regular file)"
                                               : ": cannot be read (larger than 16 MiB: not a script)");
        if (fd >= 0) ::close(fd);
        return false;
    }
    std::string text;
    char buf[65536];
    ssize_t n = 0;
    // An interrupted read is tried again; the loop ends at 0, the end of the file, or at a real
    // error.
    while ((n = ::read(fd, buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR)) {
        if (n > 0) text.append(buf, static_cast<size_t>(n));
    }
    // Taken before close, which may overwrite errno.
    const int readError = n < 0 ? errno : 0;
    ::close(fd);
    if (readError != 0) {
        error = path + ": cannot be read (" + std::strerror(readError) + ")";
        return false;
    }
    return ParseScript(text, path, out, error);
}

// With touch 10 and lift 20 it gives Down at 10, Move at 12 and 16, and Up at 20. A lift at or
// before the touch gives an empty list.
std::vector<ScriptEvent> SweepingFinger(long long touch, long long lift) {
    std::vector<ScriptEvent> s;
    if (lift <= touch) return s;
    s.push_back({touch, sl::PointerAction::Down, 0.5f, 0.3f});
    for (long long f = touch + 2; f < lift; f += 4) {
        // x swings between 0.15 and 0.85, and a full round takes 2π / 0.05, about 126 frames.
        const float x = 0.5f + 0.35f * static_cast<float>(std::sin(static_cast<double>(f - touch) * 0.05));
        s.push_back({f, sl::PointerAction::Move, x, 0.3f});
    }
    s.push_back({lift, sl::PointerAction::Up, 0.5f, 0.3f});
    return s;
}

}  // namespace stompline
