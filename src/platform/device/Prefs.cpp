#include "platform/device/Prefs.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/device/Log.h"

namespace sl {

namespace {
Prefs::FaultHook g_faultHook = nullptr;
void Step(const char* name) {
    if (g_faultHook) g_faultHook(name);
}
bool WriteAll(int fd, const std::string& data) {
    size_t off = 0;
    while (off < data.size()) {
        const ssize_t n = ::write(fd, data.data() + off, data.size() - off);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        off += static_cast<size_t>(n);
    }
    return true;
}
// Closes on every way out of Save, including an interrupted one.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() { Close(); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    void Close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
};
}  // namespace

void Prefs::SetFaultHook(FaultHook hook) { g_faultHook = hook; }

Prefs::Prefs(std::string dataDir) : dataDir_(std::move(dataDir)) {
    if (!dataDir_.empty()) {
        path_ = dataDir_ + "/prefs.json";
        Load();
    }
}

Prefs::~Prefs() = default;

void Prefs::Load() {
    std::ifstream in(path_, std::ios::binary);
    if (!in) {
        std::error_code ec;
        if (std::filesystem::exists(path_, ec)) {
            // Moved aside so the next save cannot replace what we could not read.
            std::filesystem::rename(path_, path_ + ".corrupt", ec);
            loadProblem_ = path_ + ": cannot be read; kept as prefs.json.corrupt, starting empty";
            Log::Warning("{}", loadProblem_);
        }
        return;  // otherwise the first run
    }
    std::stringstream buf;
    buf << in.rdbuf();
    const std::string text = buf.str();
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        // Keep the unreadable file for inspection instead of overwriting it on the next save.
        loadProblem_ = path_ + ": not a JSON object; kept as prefs.json.corrupt, starting empty";
        std::error_code ec;
        std::filesystem::copy_file(path_, path_ + ".corrupt", std::filesystem::copy_options::overwrite_existing, ec);
        Log::Warning("{}", loadProblem_);
        return;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        if (it->is_string()) {
            values_[it.key()] = it->get<std::string>();
        } else if (it->is_number_integer()) {
            values_[it.key()] = it->get<long long>();
        } else {
            loadProblem_ = path_ + ": key \"" + it.key() + "\" is neither a string nor an integer; ignored";
            Log::Warning("{}", loadProblem_);
        }
    }
}

bool Prefs::HasKey(const std::string& key) const { return values_.count(key) > 0; }

std::string Prefs::GetString(const std::string& key, const std::string& fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (auto* s = std::get_if<std::string>(&it->second)) return *s;
    return fallback;
}

long long Prefs::GetInt(const std::string& key, long long fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (auto* v = std::get_if<long long>(&it->second)) return *v;
    return fallback;
}

void Prefs::SetString(const std::string& key, const std::string& value) {
    values_[key] = value;
    dirty_ = true;
}

void Prefs::SetInt(const std::string& key, long long value) {
    values_[key] = value;
    dirty_ = true;
}

void Prefs::DeleteKey(const std::string& key) {
    if (values_.erase(key)) dirty_ = true;
}

void Prefs::DeleteAll() {
    values_.clear();
    dirty_ = true;
}

bool Prefs::Save() {
    if (path_.empty()) {
        dirty_ = false;
        return true;
    }
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [k, v] : values_) {
        if (auto* s = std::get_if<std::string>(&v)) {
            doc[k] = *s;
        } else {
            doc[k] = std::get<long long>(v);
        }
    }
    // Invalid UTF-8 in a value must not cost the whole store: such bytes are replaced.
    const std::string text = doc.dump(1, '\t', false, nlohmann::json::error_handler_t::replace);
    const std::string tmp = path_ + ".tmp";
    std::error_code ec;
    std::filesystem::create_directories(dataDir_, ec);
    Step("open");
    FileDescriptor fd(::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (fd.get() < 0) {
        Log::Error("Could not write {}: {}", tmp, std::strerror(errno));
        return false;
    }
    Step("write");
    const bool wrote = WriteAll(fd.get(), text);
    Step("sync");
    const bool synced = wrote && ::fsync(fd.get()) == 0;
    const int syncError = errno;
    fd.Close();
    if (!synced) {
        Log::Error("Could not write {}: {}", tmp, std::strerror(syncError));
        ::unlink(tmp.c_str());
        return false;
    }
    Step("rename");
    if (::rename(tmp.c_str(), path_.c_str()) != 0) {
        Log::Error("Could not replace {}: {}", path_, std::strerror(errno));
        ::unlink(tmp.c_str());
        return false;
    }
    // Make the rename itself durable.
    const int dfd = ::open(dataDir_.c_str(), O_RDONLY | O_DIRECTORY);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    Step("done");
    dirty_ = false;
    return true;
}

}  // namespace sl
