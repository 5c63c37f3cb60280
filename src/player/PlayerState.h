#pragma once

// States of the player's character; the level referee sets them (see PlayerStateHandler).
enum class PlayerState {
    Tutorial = 0,
    Running = 1,
    TapCombat = 2,
    DodgeCombat = 3,
    Death = 4,
    Revive = 5,
    BonusCombat = 6,
};

// "Running" for PlayerState::Running; "" for a number outside the enum.
const char* PlayerStateName(PlayerState state);

// Reads a PlayerState field of a scene file by name or number.
namespace sl {
class FieldSet;
}
void PlayerStateField(sl::FieldSet& f, const char* name, PlayerState& value);
