// Animator controller files.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "platform/anim/AnimatorController.h"

// Load takes a path, so the bytes pass through one scratch file, overwritten on each run; its
// result and error are ignored.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLogs();
    const std::string path = fuzz::ScratchDir() + "/animator.json";
    fuzz::WriteFile(path, data, size);
    std::string error;
    sl::AnimatorController::Load(path, "animator.json", &error);
    return 0;
}
