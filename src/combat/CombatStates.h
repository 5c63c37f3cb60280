#pragma once
#include "platform/object/Object.h"
#include "player/PlayerState.h"

namespace sl {
class FieldSet;
}
class CombatBehavior;

// One entry of a fighter's mode-to-behaviour map.
struct CombatStates {
    PlayerState State = PlayerState::TapCombat;
    sl::Ref<CombatBehavior> Behavior;

    void Fields(sl::FieldSet& f);
};
