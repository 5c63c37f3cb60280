/*
 * Turns each event into one JSON line stamped with the world's frame count, for an open file, an
 * in-memory list or both, after handing the raw event to the listener.
 */
#include "platform/device/Trace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/loop/World.h"

namespace sl {

Trace::~Trace() {
    if (file_) std::fclose(file_);
}

bool Trace::Open(const std::string& path) {
    // The old file is closed first, so a failed Open leaves no file open.
    if (file_) std::fclose(file_);
    file_ = nullptr;
    // O_NONBLOCK: a FIFO nobody reads fails at once (ENXIO) instead of blocking the run; a pipe
    // or terminal that is read stays usable, so `--trace /dev/stdout` still works.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        return false;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    // Once open, writes should block again; otherwise a full pipe would refuse data and lines
    // would be lost.
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    file_ = ::fdopen(fd, "w");
    if (!file_) ::close(fd);
    return file_ != nullptr;
}

void Trace::Write(const std::string& event, const nlohmann::ordered_json& members) {
    if (!active()) return;
    if (listener_) listener_(event, members);
    if (!file_ && !keep_) return;
    nlohmann::ordered_json line = nlohmann::ordered_json::object();
    line["frame"] = world_.time().frameCount();
    line["event"] = event;
    if (members.is_object()) {
        // A member called "frame" or "event" overwrites the value set above.
        for (auto it = members.begin(); it != members.end(); ++it) line[it.key()] = it.value();
    }
    std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    if (file_) {
        std::fputs(text.c_str(), file_);
        std::fputc('\n', file_);
    }
    // Moves the text away, so this must follow the file output.
    if (keep_) lines_.push_back(std::move(text));
}

void Trace::Flush() {
    if (file_) std::fflush(file_);
}

}  // namespace sl
