/*
 * Mirrors the small files of a data folder into the browser's localStorage through inline
 * JavaScript. Restore fills the folder from the storage, Persist walks the folder and offers files
 * whose text changed, and Keep pushes one named text at once. They share stored_, the text last
 * offered under each file name, which Restore seeds; a Persist before it would offer the files on
 * disk as new. KeyFor and FileFor decide which names may cross in either direction.
 */
#include "app/web/WebStorage.h"

#include <emscripten.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/device/Log.h"

namespace stompline {

namespace {

constexpr const char* kPrefix = "stompline/";
// Event records grow with every session and are not part of the saved game.
constexpr const char* kUnstoredSuffix = ".jsonl";
// A file of exactly 1048576 bytes is still stored by Persist, a larger one is skipped. Keep does
// not apply this limit.
constexpr std::uintmax_t kMaxFileBytes = 1u << 20;

// clang-format off
// Every storage call can throw (storage switched off, quota reached): those come back as failures.
EM_JS(char*, web_storage_keys, (const char* prefix), {
    var p = UTF8ToString(prefix), names = [];
    try {
        for (var i = 0; i < localStorage.length; ++i) {
            var k = localStorage.key(i);
            if (k && k.indexOf(p) === 0) names.push(k);
        }
    } catch (e) {
        // Null means the storage threw; a working storage without matching keys gives an empty
        // string instead, and Restore relies on the difference.
        return 0;
    }
    var text = names.join("\n"), n = lengthBytesUTF8(text) + 1, out = _malloc(n);
    stringToUTF8(text, out, n);
    return out;
});

// Null covers both a missing key and a storage that threw. Otherwise the result is a _malloc block
// that the caller must free, which Take does.
EM_JS(char*, web_storage_get, (const char* key), {
    var v = null;
    try { v = localStorage.getItem(UTF8ToString(key)); } catch (e) { return 0; }
    if (v === null) return 0;
    var n = lengthBytesUTF8(v) + 1, out = _malloc(n);
    stringToUTF8(v, out, n);
    return out;
});

EM_JS(int, web_storage_set, (const char* key, const char* value), {
    try {
        localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
        return 1;
    } catch (e) {
        return 0;
    }
});
// clang-format on

std::string Take(char* s) {
    // Copies the C string, then frees it. Null becomes an empty string, so callers that must tell
    // the two apart check before calling.
    if (!s) return {};
    std::string out(s);
    std::free(s);
    return out;
}

bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

bool ReadText(const std::filesystem::path& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    out = text.str();
    return true;
}

}  // namespace

std::string WebStorage::KeyFor(const std::string& fileName) {
    // The finished key goes back through FileFor, so both directions accept the same names.
    return FileFor(kPrefix + fileName).empty() ? "" : kPrefix + fileName;
}

std::string WebStorage::FileFor(const std::string& key) {
    const std::string prefix = kPrefix;
    // A key that is just the prefix is refused here, which also makes name[0] below valid.
    if (key.size() <= prefix.size() || key.compare(0, prefix.size(), prefix) != 0) return {};
    const std::string name = key.substr(prefix.size());
    // Plain names only: a stored key must never reach outside the data folder.
    if (name.size() > 64 || name[0] == '.') return {};
    for (char c : name) {
        // No slash or backslash is in this set: "stompline/save.json" gives "save.json", while
        // "stompline/a/b" gives an empty string.
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                        c == '_' || c == '-';
        if (!ok) return {};
    }
    return name;
}

void WebStorage::Restore() {
    std::error_code ec;
    std::filesystem::create_directories(dataDir_, ec);
    char* keys = web_storage_keys(kPrefix);
    if (!keys) {
        sl::Log::Warning("The browser refuses its local storage; the game starts fresh and will not be kept");
        warned_ = true;
        return;
    }
    std::istringstream lines(Take(keys));
    std::string key;
    while (std::getline(lines, key)) {
        const std::string name = FileFor(key);
        if (name.empty()) {
            sl::Log::Warning("Local storage holds \"{}\", which is not a saved file of the game; left alone", key);
            continue;
        }
        char* value = web_storage_get(key.c_str());
        if (!value) continue;
        const std::string text = Take(value);
        std::ofstream out(std::filesystem::path(dataDir_) / name, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out) {
            sl::Log::Warning("Cannot restore the saved file {}", name);
            continue;
        }
        // Recorded only after the write, so a later Persist finds this text unchanged and does not
        // send it back.
        stored_[name] = text;
    }
}

bool WebStorage::Store(const std::string& name, std::string text) {
    auto found = stored_.find(name);
    // Text equal to the last offer returns true without touching the storage, even if that offer
    // was refused; refused_ remembers the refusal for Keep.
    if (found != stored_.end() && found->second == text) return true;
    const bool kept = web_storage_set(KeyFor(name).c_str(), text.c_str()) != 0;
    // A refused text is not offered again every frame; the next change tries again.
    stored_[name] = std::move(text);
    if (kept) {
        refused_.erase(name);
        // A success re-arms the warning, so a run of refusals logs a single line.
        warned_ = false;
    } else if (!warned_) {
        sl::Log::Warning(
            "The browser's storage is full or refused; the game goes on, but {} is not kept for the next visit", name);
        warned_ = true;
    }
    if (!kept) refused_.insert(name);
    return kept;
}

bool WebStorage::Persist() {
    bool all = true;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(dataDir_, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const std::string name = it->path().filename().string();
        if (KeyFor(name).empty() || EndsWith(name, kUnstoredSuffix) || owned_.count(name)) continue;
        // On error file_size returns the largest uintmax_t, so a file whose size cannot be read is
        // skipped as well.
        if (it->file_size(ec) > kMaxFileBytes) continue;
        std::string text;
        if (!ReadText(it->path(), text)) continue;
        if (!Store(name, std::move(text))) all = false;
    }
    return all;
}

std::string WebStorage::Keep(const std::string& name, const std::string& text) {
    // A damaged save was moved aside in the data folder at the start (name.corrupt, .corrupt.2,
    // ...); the stored key still holds it, so it is replaced only once its copy is stored.
    std::error_code ec;
    for (std::filesystem::directory_iterator it(dataDir_, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string aside = it->path().filename().string();
        // Searching from position 0 makes this a starts-with test: for "save.json" it matches
        // "save.json.corrupt" and "save.json.corrupt.2".
        if (aside.rfind(name + ".corrupt", 0) != 0 || !it->is_regular_file(ec)) continue;
        std::string copy;
        if (!ReadText(it->path(), copy)) continue;
        auto found = stored_.find(aside);
        // stored_ also holds refused texts, so a matching copy counts as kept only when refused_
        // lacks its name. Otherwise it is offered again before the save itself is replaced.
        const bool held = found != stored_.end() && found->second == copy && !refused_.count(aside);
        if (!held && (KeyFor(aside).empty() || web_storage_set(KeyFor(aside).c_str(), copy.c_str()) == 0)) {
            return "the damaged save could not be kept aside in the browser's storage, so it is not replaced yet";
        }
        stored_[aside] = std::move(copy);
        refused_.erase(aside);
    }
    const std::string key = KeyFor(name);
    if (key.empty()) return "the name " + name + " cannot be a storage key";
    if (web_storage_set(key.c_str(), text.c_str()) == 0) {
        stored_[name] = text;  // the quiet period's retries ask again, not every frame's Persist
        return "the browser did not keep it (its storage is full or switched off)";
    }
    stored_[name] = text;
    return "";
}

}  // namespace stompline
