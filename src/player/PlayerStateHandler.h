#pragma once
#include "platform/object/Component.h"
#include "player/PlayerCombatSide.h"
#include "player/PlayerState.h"

class PlayerController;

// The character's state machine. The level referee sets the state; each state's entry switches
// movement, camera, bar and effects on or off.
class PlayerStateHandler : public sl::Component {
public:
    PlayerState currentState = PlayerState::Tutorial;
    float tapCombatEnterTime = 0.7f;    // seconds to walk onto the place before a tap combat
    float dodgeCombatEnterTime = 0.5f;  // same for a dodge combat
    float bonusCombatEnterTime = 1.0f;  // same for a bonus combat
    sl::Ref<ICombatPlace> combatPlace;
    sl::Ref<PlayerController> playerControler;

    void Init(PlayerController* player);
    // Records the state and runs its entry actions.
    void SetState(PlayerState state);
    // Switches steering, turning and lean; the animator's move flag follows !disableAnimation.
    void EnableMovement(bool enable, bool disableAnimation);
    // Walks straight onto the combat place in transitionTime and starts the combat on arrival.
    void PrepareToCombat(float transitionTime);

    PlayerState CurrentState() const { return currentState; }
    ICombatPlace* CombatPlace() const { return combatPlace.Get(); }
    void SetCombatPlace(ICombatPlace* place);
    PlayerController* Player() const { return playerControler.Get(); }

    void Fields(sl::FieldSet& f) override;

private:
    void ShowProgressBar();
    void RotateToOriginThenSteer();
};
