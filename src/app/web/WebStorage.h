#pragma once
#include <map>
#include <set>
#include <string>

namespace stompline {

// Keeps the files of the data folder in the browser's local storage, so the saved game survives
// a reload. Files are written back whenever their text changes; a full or refused storage is
// logged as a warning and the game goes on from memory.
class WebStorage {
public:
    explicit WebStorage(std::string dataDir) : dataDir_(std::move(dataDir)) {}

    // Writes the stored files into the data folder; call before the world reads it.
    void Restore();
    // A file that reaches the storage only through Keep, never through Persist.
    void Own(const std::string& name) { owned_.insert(name); }
    // Stores every file whose text changed since the last call; false when one was refused.
    bool Persist();
    // The saved game's own way into the storage (Prefs' mirror): stores `text` as `name` at once,
    // after the copies of a damaged save kept aside beside it, which must never be lost to it.
    // Empty when kept, else why not.
    std::string Keep(const std::string& name, const std::string& text);

    // The storage key of a data file, or "" when the name cannot be one of ours.
    static std::string KeyFor(const std::string& fileName);
    // The data file of a storage key, or "" for keys that are not ours or names that would
    // leave the data folder.
    static std::string FileFor(const std::string& key);

private:
    // Offers one file's text to the storage unless it holds it already; false when refused.
    bool Store(const std::string& name, std::string text);

    std::string dataDir_;
    std::map<std::string, std::string> stored_;  // file name -> text as last offered to the storage
    std::set<std::string> owned_;
    std::set<std::string> refused_;  // offered and refused: not in the storage
    bool warned_ = false;
};

}  // namespace stompline
