/*
 * Translates between PlayerState values and their names, one way for text output and the other for
 * reading fields. The switch and the name table are separate lists, so a new state has to be added
 * to both with the same spelling.
 */
#include "player/PlayerState.h"

#include "platform/data/FieldSet.h"

const char* PlayerStateName(PlayerState state) {
    // Leaving out a default label lets compilers warn when an enumerator has no case.
    switch (state) {
        case PlayerState::Tutorial: return "Tutorial";
        case PlayerState::Running: return "Running";
        case PlayerState::TapCombat: return "TapCombat";
        case PlayerState::DodgeCombat: return "DodgeCombat";
        case PlayerState::Death: return "Death";
        case PlayerState::Revive: return "Revive";
        case PlayerState::BonusCombat: return "BonusCombat";
    }
    return "";
}

void PlayerStateField(sl::FieldSet& f, const char* name, PlayerState& value) {
    f.Enum(name, value,
           {{"Tutorial", PlayerState::Tutorial},
            {"Running", PlayerState::Running},
            {"TapCombat", PlayerState::TapCombat},
            {"DodgeCombat", PlayerState::DodgeCombat},
            {"Death", PlayerState::Death},
            {"Revive", PlayerState::Revive},
            {"BonusCombat", PlayerState::BonusCombat}});
}
