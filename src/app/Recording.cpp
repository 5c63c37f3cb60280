/*
 * Writes a run out as text and reads such text back into a Recording. The writer goes Open, then
 * Frame for each frame, then Close, with one file handle and a lasting failure flag between them.
 * The reader tells lines apart by their first word, wants a frame's dt line before its events, and
 * hands over the result only once the whole text has passed.
 */
#include "app/Recording.h"

#include <fmt/format.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace stompline {

RecordingWriter::~RecordingWriter() { Close(); }

bool RecordingWriter::Open(const std::string& path, unsigned long long seed,
                           const std::map<std::string, std::string>& settings, std::string& error) {
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) {
        error = "cannot write the recording " + path;
        return false;
    }
    std::fputs("# stompline recording: stompline --headless --replay FILE plays it again\n", file_);
    std::fprintf(file_, "seed %llu\n", seed);
    for (const auto& [name, value] : settings) std::fprintf(file_, "setting %s %s\n", name.c_str(), value.c_str());
    return true;
}

void RecordingWriter::Frame(long long frame, double dt, int width, int height, const std::vector<ScriptEvent>& events) {
    if (!file_) return;
    // Shortest texts that read back as the same numbers.
    std::string text = fmt::format("{} dt {} {} {}\n", frame, dt, width, height);
    for (const ScriptEvent& e : events) text += fmt::format("{} {} {} {}\n", frame, ActionName(e.action), e.x, e.y);
    // A failed write is only remembered here; Close reports it at the end.
    if (std::fputs(text.c_str(), file_) < 0) failed_ = true;
}

bool RecordingWriter::Close() {
    // A second call, or the destructor's after an explicit one, finds no file and repeats the
    // earlier verdict.
    if (!file_) return !failed_;
    // Buffered text may reach the disk only now, so a failing fclose counts as a failed write.
    if (std::fclose(file_) != 0) failed_ = true;
    file_ = nullptr;
    return !failed_;
}

bool ParseRecording(const std::string& text, const std::string& fileName, Recording& out, std::string& error) {
    std::istringstream in(text);
    std::string line;
    int number = 0;
    // Filled aside, so a failed parse leaves the caller's out as it was.
    Recording r;
    const auto fail = [&](const std::string& why) {
        error = fileName + ":" + std::to_string(number) + ": " + why;
        return false;
    };
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        std::istringstream fields(line);
        std::string head, kind, extra;
        fields >> head;
        if (head == "seed") {
            std::string value;
            fields >> value;
            if (value.empty() || value.find_first_not_of("0123456789") != std::string::npos || value.size() > 20) {
                return fail("bad seed \"" + value + "\"");
            }
            r.seed = std::stoull(value);
            continue;
        }
        if (head == "setting") {
            std::string name, value;
            fields >> name >> value;
            if (value.empty()) return fail("expected setting NAME VALUE");
            r.settings[name] = value;
            continue;
        }
        // Twelve digits at most, so stoll below cannot overflow a long long.
        if (head.empty() || head.find_first_not_of("0123456789") != std::string::npos || head.size() > 12) {
            return fail("bad frame \"" + head + "\" (expected FRAME dt SECONDS W H or FRAME down|move|up X Y)");
        }
        const long long frame = std::stoll(head);
        fields >> kind;
        if (kind == "dt") {
            Recording::Frame f;
            f.frame = frame;
            if (!(fields >> f.dt >> f.width >> f.height) || !std::isfinite(f.dt) || f.dt < 0 || f.dt > 10 ||
                f.width < 1 || f.height < 1 || f.width > 16384 || f.height > 16384) {
                return fail("expected FRAME dt SECONDS WIDTH HEIGHT");
            }
            // Frames may start at any number but must then run on without gaps: after 7 only 8 is
            // accepted.
            if (!r.frames.empty() && frame != r.frames.back().frame + 1) return fail("frame " + head + " out of order");
            r.frames.push_back(f);
        } else {
            std::string x, y;
            fields >> x >> y;
            std::vector<ScriptEvent> one;
            std::string why;
            if (!ParseScript(head + " " + kind + " " + x + " " + y, fileName, one, why) || one.size() != 1) {
                return fail("bad event (expected FRAME down|move|up X Y, X and Y from 0 to 1)");
            }
            if (r.frames.empty() || r.frames.back().frame != frame) return fail("event before its frame's dt line");
            r.frames.back().events.push_back(one.front());
        }
        if (fields >> extra) return fail("too many fields");
    }
    out = std::move(r);
    return true;
}

bool LoadRecording(const std::string& path, Recording& out, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = path + ": cannot be read (not a regular file)";
        return false;
    }
    // When the size cannot be read, file_size gives the largest value, so that case is refused
    // here too.
    if (std::filesystem::file_size(path, ec) > (256u << 20)) {
        error = path + ": cannot be read (larger than 256 MiB: not a recording)";
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = path + ": cannot be read";
        return false;
    }
    std::stringstream text;
    // An empty file gives empty text, and so a Recording with seed 1 and no frames.
    text << file.rdbuf();
    return ParseRecording(text.str(), path, out, error);
}

}  // namespace stompline
