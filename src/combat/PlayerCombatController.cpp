/*
 * Runs the player's half of a duel by delegating to a behaviour chosen by mode. Init stores the
 * opponents and selects the behaviour, StartCombat starts it and subscribes it to the player's
 * health, and EndCombat closes it and unsubscribes it. Init has to come first, because StartCombat
 * uses whatever was stored last. While combatStateEnable is set, Update keeps the tap power meter
 * and drives the behaviour.
 */
#include "combat/PlayerCombatController.h"

#include <algorithm>

#include "combat/CombatBehavior.h"
#include "combat/CombatPlace.h"
#include "combat/CombatUI.h"
#include "combat/EnemyController.h"
#include "combat/HealthHandler.h"
#include "core/ScreenHost.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/device/Log.h"
#include "platform/device/Trace.h"
#include "platform/input/Pointer.h"
#include "platform/loop/World.h"
#include "player/PlayerController.h"
#include "transformation/TransformationController.h"
#include "transformation/TransformationProgressBar.h"

SL_REGISTER_COMPONENT(PlayerCombatController);

void PlayerCombatController::Fields(sl::FieldSet& f) {
    f.Field("combatStates", combatStates);
    f.Field("healthHandler", healthHandler);
    f.Field("tapPowerIncreaseSpeed", tapPowerIncreaseSpeed);
    f.Field("tapPowerDeacreaseSpedd", tapPowerDeacreaseSpedd);
    f.Field("maxTapPower", maxTapPower);
    f.Field("multiplier", multiplier);
}

sl::Component::WiringFault PlayerCombatController::CheckWiring() const {
    for (size_t i = 0; i < combatStates.size(); ++i) {
        if (!combatStates[i].Behavior) return {"combatStates[" + std::to_string(i) + "].Behavior", "not set"};
    }
    // Health is demanded only when at least one mode is listed, so a controller with empty
    // combatStates passes without it.
    if (!combatStates.empty() && !healthHandler) return {"healthHandler", "not set: the player has no health to lose"};
    return {};
}

void PlayerCombatController::Init(PlayerState state, PlayerController* player, EnemyController* enemy,
                                  CombatPlace* combatPlace, bool enemyWins) {
    playerController.Reset(player);
    enemyController.Reset(enemy);
    enemyWin = enemyWins;
    state_ = state;
    place_.Reset(combatPlace);
    prepared_ = true;
    // The last entry for the mode wins; without one the previous behaviour stays.
    for (const CombatStates& entry : combatStates) {
        if (entry.State != state || !entry.Behavior) continue;
        combatBehavior = entry.Behavior;
        combatBehavior->SetCombatPlace(combatPlace);
    }
}

void PlayerCombatController::StartCombat() {
    combatStateEnable = true;
    world().trace().Write("combat_start", {{"mode", PlayerStateName(state_)}, {"enemyWin", enemyWin}});
    if (::CombatBehavior* behavior = combatBehavior.Get()) {
        behavior->StartCombat(playerController.Get(), enemyController.Get(), enemyWin);
    } else if (!combatStates.empty()) {
        sl::Log::Warning("{}: no duel behaviour for {}", DebugName(), PlayerStateName(state_));
    }
    PlayerController* player = playerController.Get();
    ::TransformationController* forms = player ? player->TransformationController() : nullptr;
    if (TransformationProgressBar* bar = forms ? forms->ProgressBar() : nullptr) bar->Hide();
    // Subscribed only after the behaviour has reset itself: an over_ flag left from an earlier
    // duel would make it ignore HealthOver.
    if (::CombatBehavior* behavior = combatBehavior.Get()) Connect(behavior);
}

void PlayerCombatController::EndCombat(bool playerWin) {
    combatStateEnable = false;
    world().trace().Write("combat_end", {{"playerWin", playerWin}});
    if (::CombatBehavior* behavior = combatBehavior.Get()) behavior->EndCombat(playerWin, 1.0f, 1.0f);
    Disconnect();
}

void PlayerCombatController::Update() {
    // A behaviour may lower this flag from inside UpdateBehavior, as PlayerTapCombat does on its
    // killing tap; the meter then stays frozen at its last value.
    if (!combatStateEnable) return;
    DetectTapPower();
    if (::CombatBehavior* behavior = combatBehavior.Get()) behavior->UpdateBehavior();
}

void PlayerCombatController::DetectTapPower() {
    const float dt = time().deltaTime();
    // No lower bound while falling: after a long pause the next tap only lifts the meter to 0.
    tapPower -= dt * tapPowerDeacreaseSpedd;
    if (world().pointer().GetDown()) {
        // With the default speeds and a 0.02 s frame, a tap at 0 first loses 0.02, then gains 0.4
        // and ends at 0.38. The clamp needs maxTapPower to be 0 or more.
        tapPower += dt * tapPowerIncreaseSpeed;
        tapPower = std::clamp(tapPower, 0.0f, maxTapPower);
    }
    UpdateTapPowerBar();
}

void PlayerCombatController::UpdateTapPowerBar() {
    ScreenHost* menu = ScreenHost::HubOrNull();
    if (::CombatUI* ui = menu ? menu->CombatUI() : nullptr) ui->SetTapPower(tapPower);
}

void PlayerCombatController::OnDestroy() { Disconnect(); }

void PlayerCombatController::Connect(::CombatBehavior* behavior) {
    // Keeps at most one behaviour attached, even when StartCombat runs twice without an EndCombat.
    Disconnect();
    ::HealthHandler* health = healthHandler.Get();
    if (!health) return;
    health->Listen(behavior);
    connected_.Reset(behavior);
}

void PlayerCombatController::Disconnect() {
    ::CombatBehavior* behavior = connected_.Get();
    ::HealthHandler* health = healthHandler.Get();
    // connected_ holds the behaviour that was really attached, since Init may have replaced
    // combatBehavior meanwhile. Once it is cleared, a further call does nothing, as when OnDestroy
    // follows EndCombat.
    if (behavior && health) health->StopListening(behavior);
    connected_.Reset();
}
