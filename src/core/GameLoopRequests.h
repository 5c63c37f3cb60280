#pragma once
#include "core/Event.h"

// The game loop lives above the developer tools: they ask it for a level and hear of level loads
// through these, which it handles and raises.
struct GameLoopRequests {
    // The saved level number is already set; the game loop loads it.
    static inline Event<int> OnLoadLevelRequested;
    // A level scene finished loading (its saved level number), after GameC.OnLevelLoaded.
    static inline Event<int> OnLevelLoaded;
};
