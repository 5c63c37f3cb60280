#pragma once
#include <string>
#include <vector>

#include "platform/loop/WorldSystem.h"

namespace sl {

// Named physics and render layers (up to 32), read from content/layers.json.
class Layers : public WorldSystem {
public:
    explicit Layers(World& world);
    bool RunsIn(FramePhase) const override { return false; }
    void Run(FramePhase, float) override {}

    // -1 for an unknown name.
    int NameToLayer(const std::string& name) const;
    std::string LayerToName(int layer) const;
    // Mask with the bits of the named layers; unknown names add nothing.
    unsigned GetMask(std::initializer_list<const char*> names) const;
    const std::string& loadError() const { return error_; }

private:
    std::vector<std::string> names_;
    std::string error_;
};

}  // namespace sl
