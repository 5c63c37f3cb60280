#pragma once
#include <map>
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
    // Stores every file whose text changed since the last call.
    void Persist();

    // The storage key of a data file, or "" when the name cannot be one of ours.
    static std::string KeyFor(const std::string& fileName);
    // The data file of a storage key, or "" for keys that are not ours or names that would
    // leave the data folder.
    static std::string FileFor(const std::string& key);

private:
    std::string dataDir_;
    std::map<std::string, std::string> stored_;  // file name -> text as last offered to the storage
    bool warned_ = false;
};

}  // namespace stompline
