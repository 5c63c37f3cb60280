// The saved game: prefs.json as the store reads it, then the saved document under "Data".
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "platform/device/Prefs.h"
#include "save/SaveDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLogs();
    const std::string dir = fuzz::ScratchDir() + "/data";
    std::filesystem::remove_all(dir);
    fuzz::WriteFile(dir + "/prefs.json", data, size);
    {
        sl::Prefs prefs(dir);
        SaveLoadData fromStore;
        SaveDocument::Read(prefs.GetString("Data"), fromStore);
        // What was read must write out and read back cleanly.
        const std::string written = SaveDocument::Write(fromStore);
        SaveLoadData again;
        if (!SaveDocument::Read(written, again).clean()) __builtin_trap();
    }
    SaveLoadData direct;
    SaveDocument::Read(std::string_view(reinterpret_cast<const char*>(data), size), direct);
    return 0;
}
