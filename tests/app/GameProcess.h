/*
 * Starts the game binary with the given arguments, waits for it to end, and returns its exit code
 * with what it wrote to both streams. The streams go to temporary files and not pipes, so long
 * output cannot fill a pipe and stall the game while the caller waits.
 */
#pragma once
// Starts the built game binary, as tools and scripts outside the program do.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../platform/TempDir.h"

extern char** environ;

namespace probes {

// The code stays -1 when the process could not be started.
struct Result {
    int code = -1;
    std::string out;
    std::string err;
};

inline Result RunGame(const std::vector<std::string>& args) {
    TempDir io;
    const std::string outPath = io.File("out"), errPath = io.File("err");
    std::vector<std::string> argv{STOMPLINE_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> raw;
    // The pointers lead into argv's strings, so argv must not change until the spawn is done.
    for (auto& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    Result r;
    const int spawned = posix_spawn(&pid, raw[0], &actions, nullptr, raw.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        ADD_FAILURE() << "cannot start " << raw[0];
        return r;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A process ended by a signal gets 128 plus its number, as in a shell: signal 11 gives 139,
    // which no test mistakes for the expected 0 or 2.
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.out = ReadFile(outPath);
    r.err = ReadFile(errPath);
    return r;
}

}  // namespace probes
