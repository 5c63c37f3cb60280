#pragma once
#include <memory>
#include <string>

#include "platform/loop/WorldSystem.h"
#include "presentation/Sounds.h"

namespace sl {
class AudioClip;
}

// The game's own synthesised effects, one per member of Sounds, put into the world's clip library
// under SoundClipName ("sfx/coin"...) unless content/audio already has a file of that name.
class GameSounds : public sl::WorldSystem {
public:
    explicit GameSounds(sl::World& world);
    bool RunsIn(sl::FramePhase) const override { return false; }
    void Run(sl::FramePhase, float) override {}

    // The library's clip of that name (game sounds registered first); null when there is none.
    static std::shared_ptr<sl::AudioClip> Find(sl::World& world, const std::string& name);
    // The synthesised clip of a member (not registered), for tools and tests.
    static std::shared_ptr<sl::AudioClip> Make(Sounds sound);
};
