/*
 * Reads, appends to, replaces and sets aside files through POSIX calls, reporting each failure as
 * text to put after the path. Reading and appending open first and then check the open descriptor,
 * so only regular files get through. Replacing goes through a temporary file and a rename. errno
 * carries the cause from the failing call to the message, so it has to be read or saved before
 * another call can change it.
 */
#include "platform/device/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace sl {

namespace {

std::string FileErrorText(int error) { return std::strerror(error); }

std::string FileKindProblem(const struct stat& st, const char* verb) {
    if (S_ISDIR(st.st_mode)) return std::string("cannot be ") + verb + " (it is a folder, not a file)";
    return std::string("cannot be ") + verb + " (it is not a regular file)";
}

}  // namespace

bool WriteAll(int fd, const std::string& data) {
    size_t off = 0;
    while (off < data.size()) {
        const ssize_t n = ::write(fd, data.data() + off, data.size() - off);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // Without an errno of its own here, the caller would report a stale cause.
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        off += static_cast<size_t>(n);
    }
    return true;
}

std::string ReadRegularFile(const std::string& path, std::string& out, bool* missing, std::size_t limit) {
    out.clear();
    if (missing) *missing = false;
    // O_NONBLOCK: opening a FIFO returns at once instead of waiting for a writer.
    FileHandle fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) {
        const int e = errno;
        // A missing file still returns an error text; the flag only lets the caller tell it apart.
        if (e == ENOENT && missing) *missing = true;
        if (e == EISDIR) return "cannot be read (it is a folder, not a file)";
        return "cannot be read (" + FileErrorText(e) + ")";
    }
    struct stat st {};
    // Asking the descriptor, not the path, describes the very file that will be read, even if the
    // name is changed meanwhile.
    if (::fstat(fd.get(), &st) != 0) return "cannot be read (" + FileErrorText(errno) + ")";
    if (!S_ISREG(st.st_mode)) return FileKindProblem(st, "read");
    if (static_cast<unsigned long long>(st.st_size) > limit) {
        return "cannot be read (larger than " + std::to_string(limit / (1024 * 1024)) + " MiB)";
    }
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            return "cannot be read (" + FileErrorText(errno) + ")";
        }
        if (n == 0) break;
        out.append(buf, static_cast<size_t>(n));
        // Checked again while reading, because a file can grow after fstat or report a smaller
        // size than it delivers.
        if (out.size() > limit) {
            out.clear();
            return "cannot be read (larger than " + std::to_string(limit / (1024 * 1024)) + " MiB)";
        }
    }
    return "";
}

std::string AppendToDataFile(const std::string& path, const std::string& text) {
    // O_NOFOLLOW makes a symlink at the last path component fail with ELOOP. O_NONBLOCK makes a
    // FIFO without a reader fail with ENXIO instead of waiting for one.
    FileHandle fd(::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644));
    if (fd.get() < 0) {
        const int e = errno;
        if (e == ELOOP) return "cannot be written (it is a symbolic link)";
        if (e == ENXIO) return "cannot be written (it is not a regular file)";
        if (e == EISDIR) return "cannot be written (it is a folder, not a file)";
        return "cannot be written (" + FileErrorText(e) + ")";
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) return "cannot be written (" + FileErrorText(errno) + ")";
    if (!S_ISREG(st.st_mode)) return FileKindProblem(st, "written");
    if (!WriteAll(fd.get(), text)) return "cannot be written (" + FileErrorText(errno) + ")";
    // Closed by hand because a write error may surface only here, and the destructor drops the
    // result. Close resets the descriptor, so the destructor does not close it twice.
    if (fd.Close() != 0) return "cannot be written (" + FileErrorText(errno) + ")";
    return "";
}

std::string ReplaceDataFile(const std::string& path, const std::string& text) {
    struct stat st {};
    // A path that does not exist yet passes. A symlink passes too, since rename replaces the link
    // itself and leaves its target alone.
    if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) {
        return FileKindProblem(st, "replaced");
    }
    const std::string tmp = path + ".tmp";
    ::unlink(tmp.c_str());  // whatever was left there, a symlink included, is not ours to follow
    FileHandle fd(::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (fd.get() < 0) return "cannot be written (" + tmp + ": " + FileErrorText(errno) + ")";
    int error = 0;
    if (!WriteAll(fd.get(), text)) error = errno;
    // Synced before the rename, so the final name never leads to contents that have not been
    // flushed.
    if (error == 0 && ::fsync(fd.get()) != 0) error = errno;
    // Closes after a failure as well, but keeps the first error, which names the real cause.
    if (fd.Close() != 0 && error == 0) error = errno;
    if (error == 0 && ::rename(tmp.c_str(), path.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(tmp.c_str());
        return "cannot be written (" + FileErrorText(error) + "); the old file stays";
    }
    return "";
}

std::string FreeAsideName(const std::string& path, int slots) {
    const auto slot = [&](int i) { return path + ".corrupt" + (i == 1 ? std::string() : "." + std::to_string(i)); };
    // Slot 1 has no number. With 9 slots, .corrupt and .corrupt.2 to .corrupt.8 are probed and
    // .corrupt.9 is returned unprobed. lstat counts a dangling symlink as taken.
    for (int i = 1; i < slots; ++i) {
        struct stat st {};
        if (::lstat(slot(i).c_str(), &st) != 0 && errno == ENOENT) return slot(i);
    }
    return slot(slots);
}

std::string MoveAside(const std::string& path, std::string& problem) {
    const std::string target = FreeAsideName(path);
    // When every slot is taken, this rename replaces the file in the last one.
    if (::rename(path.c_str(), target.c_str()) != 0) {
        problem = "cannot be kept aside as " + target + " (" + FileErrorText(errno) + ")";
        return "";
    }
    problem.clear();
    return target;
}

std::string QuoteOutside(const std::string& text, std::size_t maxChars) {
    std::string out = "\"";
    std::size_t shown = 0;
    // Unsigned, so bytes from 0x80 up, as in UTF-8 text, are not negative and do not pass for
    // control characters.
    for (unsigned char c : text) {
        // Counts input bytes, not escaped output: with maxChars 3, "abc" stays whole and "abcd"
        // becomes "abc...".
        if (shown++ == maxChars) {
            out += "...";
            break;
        }
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

}  // namespace sl
