/*
 * Turns command-line text into checked values and picks the scenes a run loads. The readers return
 * false and leave their outputs untouched on faulty text, so defaults survive. BuildListFor checks
 * the --scene file, loads the build list, then searches the scene's objects, children and prefabs
 * through FileHolds and Holds, which call each other, to choose between playing it alone and
 * behind the services scene.
 */
#include "app/CliValues.h"

#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/data/BuildList.h"
#include "platform/device/Files.h"

namespace stompline {

namespace {
// Needed before from_chars, which would read a leading minus into a signed type; empty text is
// refused too.
bool AllDigits(const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}
}  // namespace

// A count too large for long long makes from_chars report an error, so it is refused rather than
// wrapped. "0" fails the v < 1 test, while "007" gives 7.
bool ReadFrameCount(const std::string& text, long long& out) {
    long long v = 0;
    if (!AllDigits(text)) return false;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size() || v < 1) return false;
    out = v;
    return true;
}

bool ReadSeed(const std::string& text, unsigned long long& out) {
    unsigned long long v = 0;
    if (!AllDigits(text)) return false;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return false;
    out = v;
    return true;
}

bool ReadNumberIn(const std::string& text, float min, float max, float& out) {
    // The filter keeps out "inf" and "nan", which from_chars would parse. A leading plus passes
    // here but from_chars refuses it.
    if (text.empty() || text.find_first_not_of("0123456789.eE+-") != std::string::npos) return false;
    double v = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size() || !std::isfinite(v)) return false;
    // Compared as double, before narrowing, so a value just above max cannot round down into the
    // range.
    if (v < min || v > max) return false;
    out = static_cast<float>(v);
    return true;
}

bool ReadWindowSize(const std::string& text, int& width, int& height) {
    const size_t x = text.find_first_of("xX");
    if (x == std::string::npos) return false;
    long long w = 0, h = 0;
    // "540x960" splits into 540 and 960; "540x960x2" leaves "960x2" as the second part, which the
    // digit check refuses.
    if (!ReadFrameCount(text.substr(0, x), w) || !ReadFrameCount(text.substr(x + 1), h)) return false;
    if (w < 64 || h < 64 || w > 8192 || h > 8192) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

std::string ValueError(const std::string& option, const std::string& expects, const std::string& got) {
    return option + ": expected " + expects + ", got " +
           (got.empty() ? std::string("an empty value") : "\"" + got + "\"");
}

std::string OneLine(const std::string& message) {
    std::string out;
    out.reserve(message.size());
    // Unsigned, because where char is signed the bytes of UTF-8 text would be negative, count as
    // below 0x20 and be escaped. A newline becomes the four characters \x0a.
    for (unsigned char ch : message) {
        if (ch < 0x20 || ch == 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", ch);
            out += buf;
        } else {
            out += static_cast<char>(ch);
        }
    }
    return out;
}

void PrintError(const std::string& message) { std::fprintf(stderr, "stompline: %s\n", OneLine(message).c_str()); }

std::string ReadableFileProblem(const std::string& path) {
    struct stat st {};
    // stat follows symbolic links, so a link to a regular file is accepted.
    if (::stat(path.c_str(), &st) != 0) return path + ": cannot be read (" + std::strerror(errno) + ")";
    if (S_ISDIR(st.st_mode)) return path + ": cannot be read (it is a folder, not a file)";
    if (!S_ISREG(st.st_mode)) return path + ": cannot be read (it is not a regular file)";
    return "";
}

namespace {

// Children and prefabs add to the same depth, so a prefab that places itself reaches this limit
// instead of recursing forever.
constexpr int kMaxHoldsDepth = 200;

// Whether the scene file (or a prefab it places) holds a component of this type. Unreadable
// files count as not holding it: the scene loader reports them with the object and field.
bool Holds(const nlohmann::json& object, const std::string& contentDir, const std::string& type, int depth);

bool FileHolds(const std::string& path, const std::string& contentDir, const std::string& type, int depth) {
    if (depth > kMaxHoldsDepth) return false;
    std::string text;
    if (!sl::ReadRegularFile(path, text).empty()) return false;
    // With exceptions off, broken JSON gives a discarded value, which is no object and so counts
    // as not holding the type.
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (!doc.is_object()) return false;
    if (auto root = doc.find("root"); root != doc.end()) return Holds(*root, contentDir, type, depth);
    auto objects = doc.find("objects");
    if (objects == doc.end() || !objects->is_array()) return false;
    for (const auto& o : *objects) {
        if (Holds(o, contentDir, type, depth)) return true;
    }
    return false;
}

bool Holds(const nlohmann::json& object, const std::string& contentDir, const std::string& type, int depth) {
    // Deeper than the loader takes: it refuses the file itself, with the object path.
    if (depth > kMaxHoldsDepth || !object.is_object()) return false;
    if (auto c = object.find("components"); c != object.end() && c->is_array()) {
        for (const auto& component : *c) {
            if (component.is_object() && component.value("type", std::string()) == type) return true;
        }
    }
    if (auto p = object.find("prefab");
        p != object.end() && p->is_string() &&
        FileHolds(contentDir + "/" + p->get<std::string>(), contentDir, type, depth + 1)) {
        return true;
    }
    if (auto children = object.find("children"); children != object.end() && children->is_array()) {
        for (const auto& child : *children) {
            if (Holds(child, contentDir, type, depth + 1)) return true;
        }
    }
    return false;
}

}  // namespace

bool BuildListFor(const std::string& contentDir, const std::string& scenePath, std::vector<sl::BuildEntry>& build,
                  std::string& error) {
    const std::string listPath = contentDir + "/build.json";
    if (scenePath.empty()) return sl::LoadBuildList(listPath, build, error);
    if (std::string problem = ReadableFileProblem(scenePath); !problem.empty()) {
        error = "--scene " + problem;
        return false;
    }
    const auto alone = [&] {
        // Made absolute because a relative entry is taken from the content folder, as servicesPath
        // shows below, while the command line's path is relative to the working directory.
        build.assign(1, {sl::SceneNameFromPath(scenePath), std::filesystem::absolute(scenePath).string(), nullptr});
        return true;
    };
    std::error_code ec;
    if (!std::filesystem::exists(listPath, ec)) return alone();
    if (!sl::LoadBuildList(listPath, build, error)) return false;
    if (build.empty()) {
        error = "--scene " + scenePath + ": the build list has no services scene to play it with";
        return false;
    }
    const std::string& services = build.front().path;
    const std::string servicesPath = services.starts_with('/') ? services : contentDir + "/" + services;
    // Compares the files themselves, so another spelling of the path or a link is still
    // recognised. If the comparison fails, ec takes the error and the result is false.
    if (std::filesystem::equivalent(scenePath, servicesPath, ec)) {
        error = "--scene " + scenePath + ": this is the services scene, which always runs; give a level scene";
        return false;
    }
    // A test or bench scene without a level referee has no use for the game around it.
    if (!FileHolds(scenePath, contentDir, "LevelManager", 0)) return alone();
    // A list of services, level 1 and level 2 becomes services and the given scene. The reference
    // named services points into build, so it must not be used after the push_back.
    build.resize(1);
    build.push_back({sl::SceneNameFromPath(scenePath), std::filesystem::absolute(scenePath).string(), nullptr});
    return true;
}

}  // namespace stompline
