#pragma once
// Shared by the fuzz targets: a scratch folder per process and quiet logs.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/device/Log.h"

namespace fuzz {

inline const std::string& ScratchDir() {
    static const std::string dir = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "stompline_fuzz_XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        return pattern;
    }();
    return dir;
}

inline void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// Millions of runs: the log would drown the fuzzer's own output.
inline void QuietLogs() {
    static sl::LogCapture* capture = new sl::LogCapture();
    capture->Clear();
}

}  // namespace fuzz
