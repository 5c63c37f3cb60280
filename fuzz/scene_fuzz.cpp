// Scene and prefab files: the input as a level scene, and as a prefab that a scene places.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "platform/data/SceneLoader.h"
#include "platform/loop/World.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLogs();
    const std::string content = fuzz::ScratchDir() + "/content";
    fuzz::WriteFile(content + "/scenes/fuzz.json", data, size);
    fuzz::WriteFile(content + "/prefabs/fuzz.json", data, size);
    static const std::string placing = R"({"objects": [{"name": "Placed", "prefab": "prefabs/fuzz.json"}]})";
    fuzz::WriteFile(content + "/scenes/placing.json", reinterpret_cast<const uint8_t*>(placing.data()), placing.size());
    sl::WorldOptions o;
    o.contentDir = content;
    sl::World world(o);
    std::string error;
    sl::SceneLoader::Validate(world, content + "/scenes/fuzz.json", &error);
    sl::SceneLoader::Validate(world, content + "/scenes/placing.json", &error);
    return 0;
}
