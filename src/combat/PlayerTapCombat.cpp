/*
 * Plays the player's side of a duel fought by tapping. StartCombat fixes the damage per blow from
 * the player's current form and arms the weapons, DetectAttack turns taps into blows with a pause
 * after each second one, and Attack picks a light or heavy blow by comparing that damage with the
 * enemy's remaining health. The heavy blow stops further tap handling and schedules slow motion.
 * Hit and HealthOver handle damage to the player, and over_ lets only the first HealthOver report
 * the loss.
 */
#include "combat/PlayerTapCombat.h"

#include <algorithm>

#include "combat/AttackHandler.h"
#include "combat/CombatUI.h"
#include "combat/EnemyCombatController.h"
#include "combat/EnemyController.h"
#include "combat/HealthHandler.h"
#include "combat/PlayerCombatController.h"
#include "core/LevelReferee.h"
#include "core/Routines.h"
#include "core/SlowMotion.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/device/Haptics.h"
#include "platform/device/Trace.h"
#include "platform/input/Pointer.h"
#include "platform/loop/World.h"
#include "player/PlayerAnimator.h"
#include "player/PlayerController.h"
#include "player/PlayerVfxManager.h"
#include "presentation/AudioManager.h"
#include "presentation/CameraController.h"
#include "presentation/CameraShaker.h"
#include "transformation/TransformationController.h"

SL_REGISTER_COMPONENT(PlayerTapCombat);

void PlayerTapCombat::Fields(sl::FieldSet& f) {
    CombatBehavior::Fields(f);
    f.Field("attackHandlers", attackHandlers);
    f.Field("damage", damage);
    f.Field("formDamage", formDamage);
    f.Field("delayToNextAttack", delayToNextAttack);
}

sl::Component::WiringFault PlayerTapCombat::CheckWiring() const {
    if (attackHandlers.empty()) return {"attackHandlers", "empty: the player's taps would never land"};
    for (size_t i = 0; i < attackHandlers.size(); ++i) {
        if (!attackHandlers[i]) return {"attackHandlers[" + std::to_string(i) + "]", "not set"};
    }
    return {};
}

// Forms count from 1, list entries from 0. With formDamage of 25, 40, 60, form 2 gives 40 and form
// 5 is held to the third entry, 60; form 0 or an empty list falls back to damage.
int PlayerTapCombat::DamageForForm(int form) const {
    if (formDamage.empty() || form < 1) return damage;
    return formDamage[std::min(static_cast<size_t>(form), formDamage.size()) - 1];
}

void PlayerTapCombat::StartCombat(PlayerController* player, EnemyController* enemy, bool enemyWin) {
    CombatBehavior::StartCombat(player, enemy);
    const ::TransformationController* forms = player ? player->TransformationController() : nullptr;
    // Read once here, so a change of form during the duel does not alter the blow. No
    // transformation controller counts as form 0.
    blow_ = DamageForForm(forms ? forms->CurrentTransformIndex() : 0);
    enemyWin_ = enemyWin;
    killingBlow_ = false;
    over_ = false;
    timer = 0;
    attackCount = 0;
    if (enemyWin) {
        // A duel lost in advance: no display and no armed weapons; taps still swing.
        if (::PlayerAnimator* anim = player ? player->PlayerAnimator() : nullptr) anim->EnableMovement(false);
        // Weapons armed by an earlier duel would keep their old target, so they are disarmed
        // explicitly.
        for (const auto& handler : attackHandlers) {
            if (AttackHandler* h = handler.Get()) h->Disarm();
        }
        return;
    }
    if (::PlayerAnimator* anim = player ? player->PlayerAnimator() : nullptr) anim->PlayCombatIdleAnimation();
    if (CombatUI* ui = Display()) ui->Show(true, true, false, true);
    EnemyCombatController* enemySide = enemy ? enemy->CombatController() : nullptr;
    ::HealthHandler* enemyHealth = enemySide ? enemySide->HealthHandler() : nullptr;
    for (const auto& handler : attackHandlers) {
        if (AttackHandler* h = handler.Get()) h->Init(enemyHealth, blow_);
    }
}

void PlayerTapCombat::UpdateBehavior() { DetectAttack(); }

void PlayerTapCombat::DetectAttack() {
    // Runs below 0 between taps, which simply means ready.
    timer -= time().deltaTime();
    if (!world().pointer().GetDown() || timer > 0) return;
    Attack();
    // The count does not lapse with time: two taps far apart still form a pair, and the second
    // starts the pause. With the default delay, the third tap has to wait 0.1 s.
    if (++attackCount >= 2) {
        timer = delayToNextAttack;
        attackCount = 0;
    }
}

void PlayerTapCombat::Attack() {
    PlayerController* player = Player();
    ::PlayerAnimator* anim = player ? player->PlayerAnimator() : nullptr;
    EnemyController* enemy = Enemy();
    EnemyCombatController* enemySide = enemy ? enemy->CombatController() : nullptr;
    const ::HealthHandler* enemyHealth = enemySide ? enemySide->HealthHandler() : nullptr;
    // Without an enemy health handler this is 0, so a positive blow takes the heavy branch
    // straight away.
    const int left = enemyHealth ? enemyHealth->Health() : 0;
    // Compares with the health at the moment of the tap. At 25 damage, 60 and 35 left give light
    // blows and 10 gives the heavy one; exactly 25 left is also a kill. A duel lost in advance
    // never gets past this branch.
    if (enemyWin_ || blow_ < left) {
        if (anim) anim->PlayAttackAnimation();
        return;
    }
    killingBlow_ = true;
    // Stops the controller's Update from the next frame on, so no further tap can restart the
    // heavy blow, and the tap power meter keeps the value it had.
    if (PlayerCombatController* side = player ? player->CombatController() : nullptr) side->SetCombatStateEnable(false);
    if (anim) anim->PlayHeavyAttack();
    // Copied into the callback so that it needs nothing from this component when it runs later.
    const sl::Ref<::TimeScalePreset> preset = timeScalePreset;
    Routines::WaitAndDo(this, kSlowMotionDelay, [preset] {
        if (SlowMotion* slow = SlowMotion::Hub()) slow->ScaleTime(preset.Get());
    });
}

// Shared by Hit and HealthOver, so the final blow is felt like the others; each caller plays its
// own haptic.
void PlayerTapCombat::HitFeedback() {
    if (CameraShaker* shaker = CameraShaker::InstanceOrNull()) shaker->Shake(hitCameraShake.Get());
    if (AudioManager* audio = AudioManager::InstanceOrNull()) audio->PlaySound(Sounds::Hit, true);
    if (CombatUI* ui = Display()) ui->ShowPlayerDamageEffect();
    PlayerController* player = Player();
    if (PlayerVfxManager* vfx = player ? player->VfxManager() : nullptr) vfx->PlayCombatHitVfx();
}

void PlayerTapCombat::Hit(int health, int maxHealth) {
    world().trace().Write("hit", {{"side", "player"}, {"health", health}});
    world().haptics().Play(sl::HapticType::Selection);
    HitFeedback();
    PlayerController* player = Player();
    // A flinch would cut the heavy blow off before it strikes, and the duel could never end.
    if (!KillingBlowPending()) {
        if (::PlayerAnimator* anim = player ? player->PlayerAnimator() : nullptr) anim->PlayHitAnimation();
    }
    if (CombatUI* ui = Display())
        ui->SetPlayerHealth(maxHealth > 0 ? static_cast<float>(health) / static_cast<float>(maxHealth) : 0.0f);
}

void PlayerTapCombat::HealthOver() {
    // Every blow at no health raises this again; the duel is decided once.
    if (over_) return;
    // Also ends KillingBlowPending, since a decided duel no longer waits for the heavy blow.
    over_ = true;
    world().haptics().Play(sl::HapticType::Warning);
    HitFeedback();
    if (LevelReferee* referee = LevelReferee::Hub()) referee->CombatComplete(false);
}

// After a win this only hides the display and turns the camera to the enemy; the level is not
// ended here. A loss plays the death and ends the level at once.
void PlayerTapCombat::EndCombat(bool playerWin, float /*tapPower*/, float /*powerBoost*/) {
    over_ = true;
    if (CombatUI* ui = Display()) ui->Hide(true, true, true, true);
    if (playerWin) {
        if (CameraController* cameras = CameraController::InstanceOrNull())
            cameras->ChangeCamera(VirtualCameraType::FollowEnemy);
        return;
    }
    Die();
    if (LevelReferee* referee = LevelReferee::Hub()) referee->EndLevel(false, true);
}

void PlayerTapCombat::Die() {
    PlayerController* player = Player();
    if (::PlayerAnimator* anim = player ? player->PlayerAnimator() : nullptr) {
        // Movement is switched off before the death clip starts.
        anim->EnableMovement(false);
        anim->PlayDeathAnimation();
    }
}
