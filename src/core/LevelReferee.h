#pragma once
#include "core/Face.h"

enum class PlayerState;
namespace sl {
class GameObject;
}
class CombatPlace;

// The level referee as the track, the duels and the screens see it. LevelManager implements it.
class LevelReferee : public Face<LevelReferee> {
public:
    static constexpr const char* kHubName = "LevelManager";

    virtual bool HumanGameplay() const = 0;
    // A combat trigger was met: state is TapCombat, DodgeCombat or BonusCombat; requiredTransformation
    // is false when the player's form is too small to win.
    virtual void CombatTriggered(PlayerState state, sl::GameObject* camera, CombatPlace* playerPlace,
                                 CombatPlace* enemyPlace, bool requiredTransformation) = 0;
    virtual void CombatComplete(bool playerWin) = 0;
    virtual void DeadlyObstacleTriggered() = 0;
    // Ends the level once; later calls do nothing.
    virtual void EndLevel(bool win, bool withDelay) = 0;
    // The player earned a revival on the revive screen.
    virtual void Revive() = 0;
};
