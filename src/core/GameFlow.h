#pragma once
#include "core/Event.h"
#include "core/Face.h"

// The game loop as the floors below it see it: the run's events and the two requests a screen
// makes. GameC implements it.
class GameFlow : public Face<GameFlow> {
public:
    static constexpr const char* kHubName = "GameC";

    Event<> OnInitCompleted;
    Event<int> OnLevelStartLoading;
    Event<int> OnLevelLoaded;
    Event<bool> OnLevelEnd;
    Event<> OnFirstLevelLoaded;

    virtual void NextLevel() = 0;
    virtual void RestartLevel() = 0;
};
