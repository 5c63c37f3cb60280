#pragma once
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <variant>
#include <vector>

namespace sl {

// What a key of the store holds.
enum class PrefsKind { None, String, Integer, Other };

// Key-value store of strings and integers kept in prefs.json of the data folder.
// Changes stay in memory until a save, which replaces the file atomically (temporary file,
// sync, rename). Saves may run on a writer thread of their own so the frame never waits
// for the disk; they still reach the file in the order they were asked for, and a newer
// request overtakes an older one that has not started yet.
class Prefs {
public:
    // Copies of unreadable files kept beside prefs.json (prefs.json.corrupt, .corrupt.2, ...).
    static constexpr int kMaxAsideCopies = 10;

    // An empty folder keeps everything in memory (tests).
    explicit Prefs(std::string dataDir);
    // Waits for the queued writes.
    ~Prefs();
    Prefs(const Prefs&) = delete;
    Prefs& operator=(const Prefs&) = delete;

    bool HasKey(const std::string& key) const;
    PrefsKind KindOf(const std::string& key) const;
    std::string GetString(const std::string& key, const std::string& fallback = "") const;
    long long GetInt(const std::string& key, long long fallback = 0) const;
    // JSON text of a value that is neither a string nor an integer in range, as the file held
    // it; such values are reported, kept in a copy of the file and not written back.
    std::string GetOtherText(const std::string& key) const;
    void SetString(const std::string& key, const std::string& value);
    void SetInt(const std::string& key, long long value);
    void DeleteKey(const std::string& key);
    void DeleteAll();

    struct WriteOutcome {
        bool written = false;
        std::string error;  // why not, when not
    };
    using WriteDone = std::function<void(const WriteOutcome&)>;

    // Queues the store as it is now. `done` runs on the calling thread: at once when writes are
    // not in the background, otherwise from DeliverWrites() or WaitForWrites() once the write
    // that carried these contents (or newer ones that overtook them) has ended.
    void RequestSave(WriteDone done = {});
    // Queues and waits. False (and a log line) when the file could not be written.
    bool Save();

    // Somewhere else the file's text must reach for a save to count (the browser's local storage,
    // where the data folder itself does not last). Called after the file is written, on the
    // thread that wrote it; a non-empty answer fails the write with that reason, and the write
    // is asked for again as any failed one.
    using Mirror = std::function<std::string(const std::string& text)>;
    void SetMirror(Mirror mirror) { mirror_ = std::move(mirror); }

    void SetBackgroundWrites(bool on);
    bool backgroundWrites() const { return background_; }
    // Runs the `done` actions of the writes that have ended (frame thread, once per frame).
    void DeliverWrites();
    // Blocks until every queued write has ended, then delivers (quit, tests).
    void WaitForWrites();

    bool dirty() const { return changes_ != savedChanges_; }
    const std::string& filePath() const { return path_; }
    // What the last load found wrong with the file, empty when it read cleanly.
    const std::string& loadProblem() const { return loadProblem_; }

    // Test hook: called between the steps of a write with the step's name. Throwing a
    // std::system_error fails that step with its error code; any other exception aborts the
    // write as if the program died there.
    using FaultHook = void (*)(const char* step);
    static void SetFaultHook(FaultHook hook);

private:
    struct Finished {
        std::uint64_t last = 0;  // answers every request up to this one
        WriteOutcome outcome;
        std::vector<std::string> notes;  // log lines for the frame thread
    };
    // Unreadable contents that must be kept aside before prefs.json may be replaced.
    struct Aside {
        bool moveFile = false;  // the file itself is moved (it could not be read)
        std::string text;       // otherwise: these bytes are copied
        std::string reason;
    };

    void Load();
    void MoveAside(const std::string& reason);
    void CopyAside(const std::string& text, const std::string& reason);
    // Keeps the pending aside; empty on success, else why not. Adds a note when kept.
    std::string KeepAside(std::vector<std::string>& notes);
    std::string Serialise() const;
    Finished Write(std::uint64_t ticket, const std::string& text);
    void WriterLoop();
    void Deliver(std::vector<Finished>& finished);
    void Changed() { ++changes_; }

    std::string dataDir_;
    std::string path_;
    std::map<std::string, std::variant<std::string, long long>> values_;
    std::map<std::string, std::string> others_;
    std::string loadProblem_;
    std::optional<Aside> aside_;  // touched only by the one running write (or the load)
    std::uint64_t changes_ = 0;
    std::uint64_t savedChanges_ = 0;
    std::string lastError_;
    Mirror mirror_;

    // Frame-thread side of the queue.
    std::uint64_t nextTicket_ = 0;
    std::uint64_t answered_ = 0;
    std::map<std::uint64_t, std::pair<WriteDone, std::uint64_t>> waiting_;  // ticket -> done, changes
    bool background_ = false;

    // Shared with the writer thread.
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::optional<std::pair<std::uint64_t, std::string>> pending_;
    bool busy_ = false;
    bool stop_ = false;
    std::vector<Finished> finished_;
    std::thread writer_;
};

}  // namespace sl
