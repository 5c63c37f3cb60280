#pragma once
#include "platform/object/Math.h"

// What the player's root and state machine need of the duel; combat/ implements both, so the
// player names its duel side without including it.
class IPlayerCombat {
public:
    virtual ~IPlayerCombat() = default;
    // The player has walked onto its combat place.
    virtual void StartCombat() = 0;
};

class ICombatPlace {
public:
    virtual ~ICombatPlace() = default;
    virtual sl::Vec3 Position() const = 0;
};
