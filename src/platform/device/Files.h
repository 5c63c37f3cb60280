#pragma once
#include <unistd.h>

#include <cstddef>
#include <string>

namespace sl {

// A file descriptor closed on every way out of a function, an interrupted write included.
class FileHandle {
public:
    explicit FileHandle(int fd) : fd_(fd) {}
    ~FileHandle() { Close(); }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    int get() const { return fd_; }
    int Close() {
        const int r = fd_ >= 0 ? ::close(fd_) : 0;
        fd_ = -1;
        return r;
    }

private:
    int fd_;
};

// Writes every byte, going on after interruptions; false with errno set (ENOSPC for a write
// that stops short).
bool WriteAll(int fd, const std::string& data);

// File access for what comes from outside the program (content, saved records, the command line).
// Each returns an empty string on success, otherwise the problem as text that follows the path
// ("cannot be read (it is a folder, not a file)").

// Files this game reads are small; a larger one is not ours, and /dev/zero would never end.
constexpr std::size_t kMaxReadBytes = 64u * 1024u * 1024u;

// The whole file. Refuses folders, FIFOs and devices: opening a FIFO would block the program.
// `missing` is set when the file does not exist (a first run, not a fault).
std::string ReadRegularFile(const std::string& path, std::string& out, bool* missing = nullptr,
                            std::size_t limit = kMaxReadBytes);

// Appends to a file of the data folder. A symlink at that name is refused, so the game never
// writes to a file elsewhere; every byte is checked written.
std::string AppendToDataFile(const std::string& path, const std::string& text);

// Writes `path`.tmp, syncs it and renames it over `path`, so a crash leaves the old or the new
// file. The temporary name is made anew: a symlink left there is replaced, not followed.
std::string ReplaceDataFile(const std::string& path, const std::string& text);

// The first of `path`.corrupt, `path`.corrupt.2, ... that does not exist yet, so a new damaged
// record never replaces the copy of an earlier one; the last slot when all are taken.
std::string FreeAsideName(const std::string& path, int slots = 9);

// Moves a damaged file aside under FreeAsideName; returns the name it now has, or an empty
// string with `problem` set.
std::string MoveAside(const std::string& path, std::string& problem);

// Outside text for a one-line message: quoted, with quotes, backslashes and control characters
// escaped, so a key or value cannot break the line or send terminal codes.
std::string QuoteOutside(const std::string& text, std::size_t maxChars = 80);

}  // namespace sl
