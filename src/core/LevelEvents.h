#pragma once
#include "core/Event.h"
#include "platform/loop/World.h"
#include "platform/loop/WorldSystem.h"

// What the game loop tells about levels, for listeners on lower floors that may not include it.
// One per world: world.System<LevelEvents>().
class LevelEvents : public sl::WorldSystem {
public:
    explicit LevelEvents(sl::World& w) : WorldSystem(w) {}
    bool RunsIn(sl::FramePhase) const override { return false; }
    void Run(sl::FramePhase, float) override {}

    // A level scene finished loading; the saved level number (as GameC::OnLevelLoaded).
    Event<int> OnLevelLoaded;
    // Asks the game loop to load a level (the developer console): the saved level number is
    // already set to it; GameC loads it.
    Event<int> OnLoadLevelRequested;

    static LevelEvents& Of(sl::World& world) { return world.System<LevelEvents>(); }
};
