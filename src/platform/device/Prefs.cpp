/*
 * Loads a key-value store from a JSON file into memory and writes it back whole, on the calling
 * thread or on a writer thread. Each request gets a rising ticket and a snapshot of the text;
 * Write puts that text on disk, and Deliver then runs the callbacks of the tickets it answers. In
 * background mode the snapshot and the result cross threads through pending_ and finished_, both
 * guarded by mutex_, while the value maps and waiting_ stay with the calling thread. Contents that
 * could not be fully loaded sit in aside_, and Write refuses to replace the file until KeepAside
 * has preserved them.
 */
#include "platform/device/Prefs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <system_error>
#include <vector>

#include "platform/device/Files.h"
#include "platform/device/Log.h"

namespace sl {

namespace {

// Anything larger is not a file this game wrote; reading it would stall the start.
constexpr off_t kMaxFileBytes = 64 * 1024 * 1024;

// One hook serves all stores of the process, and in background mode it is called on the writer
// thread.
Prefs::FaultHook g_faultHook = nullptr;

// The hook's error for this step, 0 when it lets the step run.
int Step(const char* name) {
    if (!g_faultHook) return 0;
    // Only a system_error becomes a failed step. Other exceptions pass through and cut the whole
    // write short.
    try {
        g_faultHook(name);
    } catch (const std::system_error& e) {
        // A code of 0 would read as "no error" to the callers, so EIO stands in for it.
        return e.code().value() != 0 ? e.code().value() : EIO;
    }
    return 0;
}

std::string ErrorText(int error) { return std::strerror(error); }

constexpr int kMaxOtherDepth = 256;

// Without recursion: the value may be nested far deeper than the stack allows.
bool NestedDeeperThan(const nlohmann::json& value, int limit) {
    // The value itself counts as level 1 and scalars add no level. With limit 1, [1] passes, while
    // [[1]] is too deep because its inner array is reached at depth 2.
    std::vector<std::pair<const nlohmann::json*, int>> todo{{&value, 1}};
    while (!todo.empty()) {
        auto [v, depth] = todo.back();
        todo.pop_back();
        if (!v->is_structured()) continue;
        if (depth > limit) return true;
        for (const auto& child : *v) todo.emplace_back(&child, depth + 1);
    }
    return false;
}

std::string BaseName(const std::string& path) { return std::filesystem::path(path).filename().string(); }

// Reads at most `limit` bytes; false with errno set on a read error.
bool ReadAll(int fd, std::string& out, size_t limit) {
    char buf[65536];
    // The limit is tested only between reads, so the result can overshoot it by up to 65535 bytes.
    // Callers may rely on having enough bytes to notice an overlong file, not on an exact cut.
    while (out.size() < limit) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) return true;
        out.append(buf, static_cast<size_t>(n));
    }
    return true;
}

// Syncing the folder makes a finished rename survive a power loss. Failures are ignored, as the
// rename has already taken effect by then.
void SyncFolder(const std::string& dir) {
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

// Writes `text` to `path` and syncs it; the steps are named prefix + open/write/sync.
std::string WriteSynced(const std::string& path, const std::string& text, const std::string& prefix) {
    if (int e = Step((prefix + "open").c_str())) return "cannot write " + path + ": " + ErrorText(e);
    // O_TRUNC clears what an interrupted write may have left under this name, and O_NOFOLLOW makes
    // a symbolic link here an error instead of writing through it.
    FileHandle fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644));
    if (fd.get() < 0) return "cannot write " + path + ": " + ErrorText(errno);
    // From here the first error is kept and the later steps are skipped, except the close, which
    // is always tried and whose own failure also fails the write.
    int error = Step((prefix + "write").c_str());
    if (error == 0 && !WriteAll(fd.get(), text)) error = errno;
    if (error == 0) error = Step((prefix + "sync").c_str());
    if (error == 0 && ::fsync(fd.get()) != 0) error = errno;
    if (fd.Close() != 0 && error == 0) error = errno;
    if (error != 0) return "cannot write " + path + ": " + ErrorText(error);
    return "";
}

// Asking for one byte more than expected exposes a longer file: for "abc" the limit is 4, so a
// file holding "abcd" comes back longer and compares unequal.
bool ReadsBackAs(const std::string& path, const std::string& text) {
    // Without O_NONBLOCK, opening a FIFO that has no writer would hang before the file type could
    // be checked.
    FileHandle fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) return false;
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    std::string back;
    return ReadAll(fd.get(), back, text.size() + 1) && back == text;
}

}  // namespace

void Prefs::SetFaultHook(FaultHook hook) { g_faultHook = hook; }

Prefs::Prefs(std::string dataDir) : dataDir_(std::move(dataDir)) {
    // With no folder path_ stays empty, which RequestSave and SetBackgroundWrites later test to
    // recognise a store that lives only in memory.
    if (!dataDir_.empty()) {
        path_ = dataDir_ + "/prefs.json";
        Load();
    }
}

Prefs::~Prefs() {
    if (writer_.joinable()) {
        {
            std::lock_guard lock(mutex_);
            // Set under the lock so the writer cannot test its wait condition, miss the flag and
            // then sleep through the notification.
            stop_ = true;
        }
        wake_.notify_one();
        writer_.join();  // the loop writes what is still queued first
    }
}

// --- loading -----------------------------------------------------------------------------

void Prefs::Load() {
    struct stat st {};
    if (::stat(path_.c_str(), &st) != 0) {
        if (errno == ENOENT) return;  // the first run
        loadProblem_ = path_ + ": cannot be read (" + ErrorText(errno) + "); starting empty";
        Log::Warning("{}", loadProblem_);
        return;
    }
    // Opening a FIFO or a device would block the start; such a thing is not ours to read.
    if (!S_ISREG(st.st_mode))
        return MoveAside(S_ISDIR(st.st_mode) ? "is a folder, not a file" : "is not a regular file");
    // A file of exactly 64 MiB is still read.
    if (st.st_size > kMaxFileBytes) return MoveAside("is larger than 64 MiB");
    FileHandle fd(::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) return MoveAside("cannot be opened (" + ErrorText(errno) + ")");
    // The path may have come to name something else since the stat above, so the opened descriptor
    // is checked again.
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return MoveAside("is not a regular file");
    std::string text;
    if (!ReadAll(fd.get(), text, static_cast<size_t>(kMaxFileBytes) + 1)) {
        return MoveAside("cannot be read (" + ErrorText(errno) + ")");
    }
    fd.Close();
    // A key written twice keeps only its last value; the first must not vanish unseen.
    std::set<std::string> seenKeys;
    std::string twice;
    // Depth 1 means keys of the outermost object. In {"a":1,"a":2,"b":{"a":3}} only the second "a"
    // is noted; the one inside "b" arrives at depth 2. The search in the text so far keeps a key
    // written three times from being listed twice.
    const auto noteKeys = [&](int depth, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
        if (depth == 1 && event == nlohmann::json::parse_event_t::key && parsed.is_string()) {
            const std::string key = parsed.get<std::string>();
            if (!seenKeys.insert(key).second && twice.find(QuoteOutside(key)) == std::string::npos) {
                twice += (twice.empty() ? "" : ", ") + QuoteOutside(key);
            }
        }
        return true;
    };
    // The last argument turns exceptions off, so malformed text yields a discarded value for the
    // next line to catch.
    nlohmann::json doc = nlohmann::json::parse(text, noteKeys, false);
    if (doc.is_discarded() || !doc.is_object()) return MoveAside("is not a JSON object");

    std::string otherKeys;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const nlohmann::json& v = *it;
        // The parser stores non-negative integers as unsigned, so those need a range check before
        // they become long long: 9223372036854775807 is kept as an integer, 9223372036854775808
        // goes to others_. Negative integers take the third branch; fractions, booleans, null,
        // arrays and objects the last.
        if (v.is_string()) {
            values_[it.key()] = v.get<std::string>();
        } else if (v.is_number_unsigned() && v.get<std::uint64_t>() <= static_cast<std::uint64_t>(LLONG_MAX)) {
            values_[it.key()] = static_cast<long long>(v.get<std::uint64_t>());
        } else if (v.is_number_integer() && !v.is_number_unsigned()) {
            values_[it.key()] = v.get<long long>();
        } else {
            // Writing out a value nested this deep would recurse past the stack; its text stays
            // only in the copy kept aside.
            others_[it.key()] = NestedDeeperThan(v, kMaxOtherDepth)
                                    ? std::string()
                                    : v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
            otherKeys += (otherKeys.empty() ? "" : ", ") + QuoteOutside(it.key());
        }
    }
    // The file was readable here, so the good values stay loaded and only a copy is put aside.
    // Without that copy the next save would lose the left-out values, since Serialise does not
    // write others_.
    if (!otherKeys.empty() || !twice.empty()) {
        std::string reason;
        if (!otherKeys.empty()) {
            reason = "key " + otherKeys + (others_.size() == 1 ? " is" : " are") +
                     " neither a string nor a 64-bit integer; left out";
        }
        if (!twice.empty()) {
            reason += (reason.empty() ? "" : "; ") + std::string("key ") + twice +
                      " is written more than once; the last one is used";
        }
        CopyAside(text, reason);
    }
}

// For a file whose contents could not be used at all. The move is tried at once; if it fails,
// aside_ stays set and every later Write tries again before touching the file.
void Prefs::MoveAside(const std::string& reason) {
    aside_ = Aside{true, "", reason};
    std::vector<std::string> notes;
    const std::string error = KeepAside(notes);
    if (error.empty()) {
        loadProblem_ = path_ + ": " + reason + "; " + notes.back() + ", starting empty";
    } else {
        loadProblem_ = path_ + ": " + reason + "; it could not be kept aside (" + error +
                       ") and is not replaced until it is; starting empty";
    }
    Log::Warning("{}", loadProblem_);
}

// Holds on to the original bytes in aside_, so a retry at a later save copies what was loaded and
// need not read the file again.
void Prefs::CopyAside(const std::string& text, const std::string& reason) {
    aside_ = Aside{false, text, reason};
    std::vector<std::string> notes;
    const std::string error = KeepAside(notes);
    if (error.empty()) {
        loadProblem_ = path_ + ": " + reason + "; the file as it was is " + notes.back();
    } else {
        loadProblem_ = path_ + ": " + reason + "; the file could not be kept aside (" + error +
                       ") and is not replaced until it is";
    }
    Log::Warning("{}", loadProblem_);
}

// Clearing aside_ is what permits Write to replace the file, so it happens only once the contents
// are kept or the file to move is gone. Every error return leaves it set for another try.
std::string Prefs::KeepAside(std::vector<std::string>& notes) {
    if (!aside_) return "";
    const auto slot = [&](int i) { return path_ + ".corrupt" + (i == 1 ? std::string() : "." + std::to_string(i)); };
    // The first free slot; when every one is taken the last is replaced, so the oldest copies stay.
    std::string target = slot(kMaxAsideCopies);
    bool replaces = true;
    for (int i = 1; i <= kMaxAsideCopies; ++i) {
        struct stat st {};
        const std::string s = slot(i);
        // lstat makes a dangling symbolic link count as a taken slot, and so does any failure
        // other than ENOENT.
        if (::lstat(s.c_str(), &st) != 0 && errno == ENOENT) {
            target = s;
            replaces = false;
            break;
        }
        // Loading the same flawed file at every start would otherwise use up a slot each time.
        // Comparing sizes first spares reading copies that cannot match.
        if (!aside_->moveFile && S_ISREG(st.st_mode) && st.st_size == static_cast<off_t>(aside_->text.size()) &&
            ReadsBackAs(s, aside_->text)) {
            notes.push_back("already kept as " + BaseName(s));
            aside_.reset();
            return "";
        }
    }
    const std::string kept = "kept as " + BaseName(target) + (replaces ? " (in place of the newest older copy)" : "");
    if (aside_->moveFile) {
        struct stat st {};
        if (::lstat(path_.c_str(), &st) != 0 && errno == ENOENT) {
            aside_.reset();  // gone meanwhile: nothing left to keep
            return "";
        }
        if (int e = Step("aside-rename")) return "cannot rename it to " + BaseName(target) + ": " + ErrorText(e);
        if (::rename(path_.c_str(), target.c_str()) != 0) {
            return "cannot rename it to " + BaseName(target) + ": " + ErrorText(errno);
        }
    } else {
        // The copy is built and checked under a temporary name, so an older copy in the target
        // slot is lost only to a complete new one.
        const std::string tmp = target + ".tmp";
        std::string error = WriteSynced(tmp, aside_->text, "aside-");
        if (error.empty()) {
            if (int e = Step("aside-verify")) error = "cannot check " + tmp + ": " + ErrorText(e);
        }
        // Only a copy that reads back byte for byte counts as kept.
        if (error.empty() && !ReadsBackAs(tmp, aside_->text)) error = tmp + " does not read back as the original";
        if (error.empty()) {
            if (int e = Step("aside-rename")) error = "cannot rename " + tmp + ": " + ErrorText(e);
        }
        if (error.empty() && ::rename(tmp.c_str(), target.c_str()) != 0) {
            error = "cannot rename " + tmp + ": " + ErrorText(errno);
        }
        if (!error.empty()) {
            ::unlink(tmp.c_str());
            return error;
        }
    }
    SyncFolder(dataDir_);
    notes.push_back(kept);
    aside_.reset();
    return "";
}

// --- values ------------------------------------------------------------------------------

bool Prefs::HasKey(const std::string& key) const { return values_.count(key) > 0; }

// A key in others_ is reported as Other although HasKey, which looks only at values_, answers
// false for it.
PrefsKind Prefs::KindOf(const std::string& key) const {
    if (auto it = values_.find(key); it != values_.end()) {
        return std::holds_alternative<std::string>(it->second) ? PrefsKind::String : PrefsKind::Integer;
    }
    return others_.count(key) ? PrefsKind::Other : PrefsKind::None;
}

std::string Prefs::GetString(const std::string& key, const std::string& fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    // Nothing is converted: a key holding the integer 5 gives the fallback, not "5".
    if (auto* s = std::get_if<std::string>(&it->second)) return *s;
    return fallback;
}

long long Prefs::GetInt(const std::string& key, long long fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (auto* v = std::get_if<long long>(&it->second)) return *v;
    return fallback;
}

std::string Prefs::GetOtherText(const std::string& key) const {
    auto it = others_.find(key);
    // The empty text has two meanings, an unknown key or a value nested too deeply to print;
    // KindOf tells them apart.
    return it == others_.end() ? std::string() : it->second;
}

void Prefs::SetString(const std::string& key, const std::string& value) {
    // Keeps a key in one map only. Left in others_, a key deleted from values_ alone would show up
    // again as Other.
    others_.erase(key);
    values_[key] = value;
    Changed();
}

void Prefs::SetInt(const std::string& key, long long value) {
    others_.erase(key);
    values_[key] = value;
    Changed();
}

void Prefs::DeleteKey(const std::string& key) {
    // Removing an absent key leaves the store clean, so it does not cause a needless save.
    const bool had = values_.erase(key) + others_.erase(key) > 0;
    if (had) Changed();
}

void Prefs::DeleteAll() {
    values_.clear();
    others_.clear();
    Changed();
}

// --- writing -----------------------------------------------------------------------------

std::string Prefs::Serialise() const {
    // Starting from an object makes an empty store come out as {}. A default value would print
    // null, which Load rejects.
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [k, v] : values_) {
        if (auto* s = std::get_if<std::string>(&v)) {
            doc[k] = *s;
        } else {
            doc[k] = std::get<long long>(v);
        }
    }
    // Invalid UTF-8 in a value must not cost the whole store: such bytes are replaced.
    return doc.dump(1, '\t', false, nlohmann::json::error_handler_t::replace);
}

// Runs on whichever thread does the saving. It touches aside_ without a lock, so two writes must
// not overlap.
Prefs::Finished Prefs::Write(std::uint64_t ticket, const std::string& text) {
    Finished f;
    f.last = ticket;
    const std::string asideError = KeepAside(f.notes);
    if (!asideError.empty()) {
        f.outcome.error =
            "the unreadable " + BaseName(path_) + " is not replaced before it is kept aside (" + asideError + ")";
        return f;
    }
    std::error_code ec;
    // The error code is not examined: if the folder is still missing, opening the temporary file
    // fails and reports it.
    std::filesystem::create_directories(dataDir_, ec);
    const std::string tmp = path_ + ".tmp";
    f.outcome.error = WriteSynced(tmp, text, "");
    if (f.outcome.error.empty()) {
        int error = Step("rename");
        if (error == 0 && ::rename(tmp.c_str(), path_.c_str()) != 0) error = errno;
        if (error != 0) f.outcome.error = "cannot replace " + path_ + ": " + ErrorText(error);
    }
    if (!f.outcome.error.empty()) {
        ::unlink(tmp.c_str());
        return f;
    }
    // Make the rename itself durable.
    SyncFolder(dataDir_);
    // The file is already replaced at this point, yet a mirror error still leaves the outcome
    // unwritten, so the store stays dirty.
    if (mirror_) {
        f.outcome.error = mirror_(text);
        if (!f.outcome.error.empty()) return f;
    }
    Step("done");
    f.outcome.written = true;
    return f;
}

void Prefs::RequestSave(WriteDone done) {
    const std::uint64_t ticket = ++nextTicket_;
    // The change count is stored with the callback because it describes this snapshot. If it is 5
    // now and a setter raises it to 6 during the write, delivery marks 5 as saved and dirty()
    // stays true.
    waiting_[ticket] = {std::move(done), changes_};
    if (path_.empty()) {
        std::vector<Finished> now(1);
        now[0].last = ticket;
        now[0].outcome.written = true;
        Deliver(now);
        return;
    }
    std::string text = Serialise();
    if (!background_) {
        std::vector<Finished> now(1);
        try {
            now[0] = Write(ticket, text);
        } catch (...) {
            // Cut short as if the program died here: nobody hears about this request.
            waiting_.erase(ticket);
            answered_ = ticket;
            throw;
        }
        Deliver(now);
        return;
    }
    {
        std::lock_guard lock(mutex_);
        // While ticket 1 is being written, ticket 3 replaces a queued ticket 2. The result of 3
        // then answers both.
        pending_.emplace(ticket, std::move(text));  // overtakes a request that has not started
    }
    wake_.notify_one();
}

bool Prefs::Save() {
    bool answered = false;
    bool written = false;
    // The callback refers to locals of this call, so it has to run before Save returns: either
    // inside RequestSave or during the wait below.
    RequestSave([&](const WriteOutcome& o) {
        answered = true;
        written = o.written;
    });
    if (!answered) WaitForWrites();
    return written;
}

void Prefs::WriterLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stop_ || pending_.has_value(); });
        // Testing the queue rather than stop_ lets a request queued before the stop still be
        // written.
        if (!pending_) break;  // stopping with nothing left to write
        auto [ticket, text] = std::move(*pending_);
        pending_.reset();
        // Set under the same lock that empties pending_, so WaitForWrites cannot see an idle
        // moment between the two.
        busy_ = true;
        lock.unlock();
        Finished f;
        // An exception leaving the thread function would end the program, so here a cut-short
        // write becomes a failed result, whereas a write on the calling thread rethrows.
        try {
            f = Write(ticket, text);
        } catch (const std::exception& e) {
            f = Finished{};
            f.last = ticket;
            f.outcome.error = std::string("the write was cut short: ") + e.what();
        } catch (...) {
            f = Finished{};
            f.last = ticket;
            f.outcome.error = "the write was cut short";
        }
        lock.lock();
        // The result is stored before busy_ is cleared, under one lock, so a waiter that wakes
        // finds it ready to deliver.
        finished_.push_back(std::move(f));
        busy_ = false;
        idle_.notify_all();
    }
}

void Prefs::SetBackgroundWrites(bool on) {
    if (on == background_) return;
    if (!on) {
        WaitForWrites();
        if (writer_.joinable()) {
            {
                std::lock_guard lock(mutex_);
                stop_ = true;
            }
            wake_.notify_one();
            writer_.join();
            // The thread has been joined, so no lock is needed. Left true, the flag would make a
            // writer started later quit as soon as its queue was empty.
            stop_ = false;
        }
        background_ = false;
        return;
    }
    if (path_.empty()) {
        background_ = true;
        return;
    }
    try {
        writer_ = std::thread(&Prefs::WriterLoop, this);
        // Set only after the thread exists; if starting it throws, RequestSave keeps writing
        // directly.
        background_ = true;
    } catch (const std::system_error& e) {
        // No thread to write on (a build without threads, or none left): saves stay on this thread.
        Log::Info("Saves are written on the frame thread ({})", e.what());
    }
}

void Prefs::DeliverWrites() {
    if (!writer_.joinable()) return;
    std::vector<Finished> finished;
    {
        std::lock_guard lock(mutex_);
        if (finished_.empty()) return;
        // The results are taken out so that callbacks run with the mutex released; one that calls
        // RequestSave would otherwise lock it a second time and deadlock.
        finished.swap(finished_);
    }
    Deliver(finished);
}

void Prefs::WaitForWrites() {
    if (!writer_.joinable()) return;
    {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [&] { return !pending_ && !busy_; });
    }
    DeliverWrites();
}

void Prefs::Deliver(std::vector<Finished>& finished) {
    for (Finished& f : finished) {
        for (const std::string& note : f.notes) Log::Warning("{}: the unreadable file was {}", path_, note);
        if (!f.outcome.written) {
            // A failure that repeats at every retry is reported once.
            if (f.outcome.error != lastError_) Log::Error("Could not save {}: {}", path_, f.outcome.error);
            lastError_ = f.outcome.error;
        } else if (!lastError_.empty()) {
            Log::Info("{} is saved again", path_);
            lastError_.clear();
        }
        answered_ = std::max(answered_, f.last);
        // Tickets are sorted, so the oldest callbacks run first. Each entry is extracted before
        // its call, which lets the callback add new requests to waiting_.
        while (!waiting_.empty() && waiting_.begin()->first <= f.last) {
            auto node = waiting_.extract(waiting_.begin());
            // A failed write leaves savedChanges_ alone, so dirty() keeps reporting the unsaved
            // changes.
            if (f.outcome.written) savedChanges_ = std::max(savedChanges_, node.mapped().second);
            if (node.mapped().first) node.mapped().first(f.outcome);
        }
    }
}

}  // namespace sl
