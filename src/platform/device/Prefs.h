#pragma once
#include <map>
#include <optional>
#include <string>
#include <variant>

namespace sl {

// Key-value store of strings and integers kept in prefs.json of the data folder.
// Changes stay in memory until Save(), which replaces the file atomically.
class Prefs {
public:
    // An empty folder keeps everything in memory (tests).
    explicit Prefs(std::string dataDir);
    ~Prefs();

    bool HasKey(const std::string& key) const;
    std::string GetString(const std::string& key, const std::string& fallback = "") const;
    long long GetInt(const std::string& key, long long fallback = 0) const;
    void SetString(const std::string& key, const std::string& value);
    void SetInt(const std::string& key, long long value);
    void DeleteKey(const std::string& key);
    void DeleteAll();

    // Writes prefs.json.tmp, syncs it, renames it over prefs.json. False (and a log line) on failure.
    bool Save();
    bool dirty() const { return dirty_; }
    const std::string& filePath() const { return path_; }
    // What the last load found wrong with the file, empty when it read cleanly.
    const std::string& loadProblem() const { return loadProblem_; }

    // Test hook: called between the steps of Save() with the step's name; throwing aborts it.
    using FaultHook = void (*)(const char* step);
    static void SetFaultHook(FaultHook hook);

private:
    void Load();
    std::string dataDir_;
    std::string path_;
    std::map<std::string, std::variant<std::string, long long>> values_;
    std::string loadProblem_;
    bool dirty_ = false;
};

}  // namespace sl
