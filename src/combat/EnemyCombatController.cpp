/*
 * Runs one duel at a time through a behaviour chosen by mode. StartCombat picks the behaviour,
 * gives it its place, registers it as a listener of the enemy's health and starts it; Update then
 * forwards frames while combatEnable holds. EndCombat stops the frames, passes the result on and
 * removes the listener.
 */
#include "combat/EnemyCombatController.h"

#include "combat/CombatBehavior.h"
#include "combat/EnemyController.h"
#include "combat/HealthHandler.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/device/Log.h"

SL_REGISTER_COMPONENT(EnemyCombatController);

void EnemyCombatController::Fields(sl::FieldSet& f) {
    f.Field("combatStates", combatStates);
    f.Field("healthHandler", healthHandler);
    f.Field("enemyController", enemyController);
}

sl::Component::WiringFault EnemyCombatController::CheckWiring() const {
    if (!healthHandler) return {"healthHandler", "not set: the enemy has no health to lose"};
    if (combatStates.empty()) return {"combatStates", "empty: the enemy has no duel behaviour"};
    for (size_t i = 0; i < combatStates.size(); ++i) {
        if (!combatStates[i].Behavior) return {"combatStates[" + std::to_string(i) + "].Behavior", "not set"};
    }
    return {};
}

void EnemyCombatController::StartCombat(PlayerState state, PlayerController* player, EnemyController* enemy,
                                        CombatPlace* combatPlace, bool enemyWin) {
    enemyController.Reset(enemy);
    combatEnable = true;
    // The first entry for the mode; without one the previous behaviour stays.
    for (const CombatStates& entry : combatStates) {
        // The first usable entry wins: a second entry for the same mode is ignored, and one whose
        // Behavior is empty is passed over in favour of a later match.
        if (entry.State == state && entry.Behavior) {
            combatBehavior = entry.Behavior;
            break;
        }
    }
    ::CombatBehavior* behavior = combatBehavior.Get();
    if (!behavior) {
        sl::Log::Warning("{}: no duel behaviour for {}", DebugName(), PlayerStateName(state));
        combatEnable = false;
        return;
    }
    // The place and the health connection come before the start, so the behaviour can already read
    // its place and receive health events while its own StartCombat runs.
    behavior->SetCombatPlace(combatPlace);
    Connect(behavior);
    behavior->StartCombat(player, enemy, enemyWin);
}

void EnemyCombatController::EndCombat(bool playerWin, float tapPower, float powerBoost) {
    combatEnable = false;
    ended_ = true;
    playerWin_ = playerWin;
    tapPower_ = tapPower;
    powerBoost_ = powerBoost;
    if (::CombatBehavior* behavior = combatBehavior.Get()) behavior->EndCombat(playerWin, tapPower, powerBoost);
    Disconnect();
}

void EnemyCombatController::Update() {
    if (!combatEnable) return;
    if (::CombatBehavior* behavior = combatBehavior.Get()) behavior->UpdateBehavior();
}

void EnemyCombatController::OnDestroy() { Disconnect(); }

void EnemyCombatController::Connect(::CombatBehavior* behavior) {
    // Dropping the earlier listener first keeps a second StartCombat from leaving the previous
    // behaviour registered.
    Disconnect();
    ::HealthHandler* health = healthHandler.Get();
    if (!health) return;
    health->Listen(behavior);
    connected_.Reset(behavior);
}

// Works from connected_, not combatBehavior, because StartCombat may already have replaced the
// latter when this runs. Clearing it makes a repeated call, such as OnDestroy after EndCombat, do
// nothing.
void EnemyCombatController::Disconnect() {
    ::CombatBehavior* behavior = connected_.Get();
    ::HealthHandler* health = healthHandler.Get();
    if (behavior && health) health->StopListening(behavior);
    connected_.Reset();
}

// Goes through combatBehavior, which EndCombat leaves set, so the behaviour can still be stopped
// after its health connection is gone.
void EnemyCombatController::StopAtLimitWall() {
    if (::CombatBehavior* behavior = CombatBehavior()) behavior->StopActions();
}
