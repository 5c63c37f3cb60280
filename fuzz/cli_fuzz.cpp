// The command line: the input split at NUL bytes into arguments after the program name.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "app/Cli.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLogs();
    std::vector<std::string> args{"stompline"};
    std::string current;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            args.push_back(current);
            current.clear();
        } else {
            current += static_cast<char>(data[i]);
        }
    }
    // The last piece has no NUL after it and is added here: "a", NUL, "b" gives stompline, a, b,
    // and empty input gives one empty argument.
    args.push_back(current);
    if (args.size() > 64) return 0;
    std::vector<char*> argv;
    // These pointers lead into the strings of args, so args must not change from here on.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    stompline::LaunchOptions options;
    int exitCode = 0;
    stompline::ParseCommandLine(static_cast<int>(args.size()), argv.data(), options, exitCode);
    return 0;
}
