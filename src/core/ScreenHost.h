#pragma once
#include "core/Face.h"

class CombatUI;
class PerfectText;

// The screen registry as the track and the duels see it: the displays they write to while
// the screens are there. MenuUI implements it.
class ScreenHost : public Face<ScreenHost> {
public:
    static constexpr const char* kHubName = "MenuUI";

    virtual ::CombatUI* CombatUI() const = 0;
    // The level screen's perfect text.
    virtual ::PerfectText* LevelPerfectText() const = 0;
};
