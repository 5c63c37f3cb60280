// Pointer scripts.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/Script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<stompline::ScriptEvent> events;
    std::string error;
    const bool ok =
        stompline::ParseScript(std::string(reinterpret_cast<const char*>(data), size), "fuzz.txt", events, error);
    // A refused script says why in one line; an accepted one holds only events in range.
    if (!ok && (error.empty() || error.find('\n') != std::string::npos)) __builtin_trap();
    for (const auto& e : events) {
        if (ok && (e.frame < 0 || !(e.x >= 0 && e.x <= 1) || !(e.y >= 0 && e.y <= 1))) __builtin_trap();
    }
    return 0;
}
