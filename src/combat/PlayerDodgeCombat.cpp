/*
 * Plays the player's side of a duel in which swipes move between places and taps strike. A swipe
 * updates the current place, then Dodge tweens the body there between DodgeStartCallback, which
 * locks further swipes, and DodgeEndCallback, which unlocks them. Taps are polled each frame by
 * DetectAttack and count only while attackEnable is set, which in turn blocks swipes. Blows taken
 * arrive through Hit and HealthOver; the latter reports the loss to the referee, while EndCombat
 * shuts down input and display and closes the level. The over_ flag marks the duel as decided.
 */
#include "combat/PlayerDodgeCombat.h"

#include "combat/AttackHandler.h"
#include "combat/CombatPlace.h"
#include "combat/CombatUI.h"
#include "combat/EnemyCombatController.h"
#include "combat/EnemyController.h"
#include "combat/HealthHandler.h"
#include "combat/PlayerCombatController.h"
#include "core/LevelReferee.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/device/Haptics.h"
#include "platform/device/Trace.h"
#include "platform/input/Pointer.h"
#include "platform/loop/World.h"
#include "platform/object/GameObject.h"
#include "platform/tween/Tween.h"
#include "player/InputSystem.h"
#include "player/PlayerAnimator.h"
#include "player/PlayerController.h"
#include "player/PlayerVfxManager.h"
#include "presentation/AudioManager.h"
#include "presentation/CameraController.h"
#include "presentation/CameraShaker.h"

SL_REGISTER_COMPONENT(PlayerDodgeCombat);

void PlayerDodgeCombat::Fields(sl::FieldSet& f) {
    CombatBehavior::Fields(f);
    f.Field("attackHandlers", attackHandlers);
    f.Field("dodgeTime", dodgeTime);
    f.Field("damage", damage);
    f.Field("delayToAttack", delayToAttack);
}

sl::Component::WiringFault PlayerDodgeCombat::CheckWiring() const {
    if (attackHandlers.empty()) return {"attackHandlers", "empty: the player's blows would never land"};
    for (size_t i = 0; i < attackHandlers.size(); ++i) {
        if (!attackHandlers[i]) return {"attackHandlers[" + std::to_string(i) + "]", "not set"};
    }
    // Written as a negated comparison so that NaN is refused along with zero and negative values.
    if (!(dodgeTime > 0)) return {"dodgeTime", "must be above 0"};
    return {};
}

// Resets the state of the previous duel before branching on enemyWin. In a duel lost in advance
// dodgeEnable stays false, so swipes are ignored even if a subscription from an earlier duel is
// still in place.
void PlayerDodgeCombat::StartCombat(PlayerController* player, EnemyController* enemy, bool enemyWin) {
    CombatBehavior::StartCombat(player, enemy);
    over_ = false;
    attackTimer = 0;
    attackEnable = false;
    dodgeEnable = false;
    if (::PlayerAnimator* anim = player ? player->PlayerAnimator() : nullptr) anim->PlayCombatIdleAnimation();
    if (enemyWin) {
        // Lost in advance: no display, no dodging, and nothing the player's clips strike lands.
        for (const auto& handler : attackHandlers) {
            if (AttackHandler* h = handler.Get()) h->Disarm();
        }
        return;
    }
    EnemyCombatController* enemySide = enemy ? enemy->CombatController() : nullptr;
    ::HealthHandler* enemyHealth = enemySide ? enemySide->HealthHandler() : nullptr;
    // The weapons are given the health they are to reduce and the damage per blow, so this has to
    // be repeated for each new enemy.
    for (const auto& handler : attackHandlers) {
        if (AttackHandler* h = handler.Get()) h->Init(enemyHealth, damage);
    }
    dodgeEnable = true;
    if (CombatUI* ui = Display()) ui->Show(false, false, true, true);
    // subscribed_ keeps a repeated start from adding the handler a second time, which would answer
    // one swipe with two dodges.
    if (InputSystem* input = InputSystem::InstanceOrNull(); input && !subscribed_) {
        input->OnSwipe.Subscribe(this, &PlayerDodgeCombat::InputSystem_Swipe);
        subscribed_ = true;
    }
}

void PlayerDodgeCombat::UpdateBehavior() { DetectAttack(); }

void PlayerDodgeCombat::InputSystem_Swipe(SwipeData swipe) {
    // A downed enemy swings no hammer, and a jump would cut short the kick that is to end the duel.
    if (!dodgeEnable || attackEnable || over_ || RivalKnocked()) return;
    ::CombatPlace* from = CombatPlace();
    // Without a current place there are no neighbours to look up, so the swipe is dropped.
    if (!from) return;
    ::CombatPlace* to = from;
    // Towards a side without a neighbour the jump plays and lands where it started.
    if (swipe.Type == SwipeType::Left && from->LeftSidePlace()) to = from->LeftSidePlace();
    if (swipe.Type == SwipeType::Right && from->RightSidePlace()) to = from->RightSidePlace();
    // The new place counts at once: a blow that falls during the jump misses.
    SetCombatPlace(to);
    world().trace().Write("dodge", {{"place", to->gameObject().name()}, {"swipe", SwipeTypeName(swipe.Type)}});
    Dodge(to->Position(), to->Rotation());
}

// Expects the current place to be the target already, because DodgeStartCallback takes the camera
// from it. Turn and move share dodgeTime, so the body arrives facing the right way; only the move
// carries the completion callback.
void PlayerDodgeCombat::Dodge(const sl::Vec3& targetPosition, const sl::Quat& targetRotation) {
    world().haptics().Play(sl::HapticType::Light);
    DodgeStartCallback();
    PlayerController* player = Player();
    if (!player) return;
    sl::Transform& body = player->transform();
    sl::Tween::RotateQuaternion(body, targetRotation, dodgeTime);
    // The component may be gone when the tween completes, so the callback holds a Ref and checks
    // it instead of capturing this.
    const sl::Ref<PlayerDodgeCombat> self(this);
    sl::Tween::Move(body, targetPosition, dodgeTime).OnComplete([self] {
        PlayerDodgeCombat* me = self.Get();
        if (!me) return;
        me->DodgeEndCallback();
        if (AudioManager* audio = AudioManager::InstanceOrNull()) audio->PlaySound(Sounds::Jump, false);
    });
}

void PlayerDodgeCombat::DodgeStartCallback() {
    // Swipes stay locked until the landing; a second one in mid-air would start another move on
    // the same body.
    dodgeEnable = false;
    if (CombatUI* ui = Display()) ui->ShowSwipeTutorial(false);
    ::CombatPlace* place = CombatPlace();
    if (CameraController* cameras = CameraController::InstanceOrNull(); cameras && place && place->Camera()) {
        cameras->ChangeCamera(place->Camera());
    }
    PlayerController* player = Player();
    if (::PlayerAnimator* anim = player ? player->PlayerAnimator() : nullptr) anim->PlayJumpAnimation();
    if (PlayerVfxManager* vfx = player ? player->VfxManager() : nullptr) vfx->PlayJumpVfx();
}

void PlayerDodgeCombat::DodgeEndCallback() {
    // Set even when the duel is over: InputSystem_Swipe checks over_ itself, so no new dodge can
    // follow.
    dodgeEnable = true;
    // A landing after the duel's end, or into a stun (taps now), keeps the swipe hint away.
    if (over_ || attackEnable) return;
    if (CombatUI* ui = Display()) ui->ShowSwipeTutorial(true);
}

// Follows the chain from enemy to combat side to behaviour; a missing link counts as not knocked.
bool PlayerDodgeCombat::RivalKnocked() const {
    EnemyController* enemy = Enemy();
    EnemyCombatController* enemySide = enemy ? enemy->CombatController() : nullptr;
    const ::CombatBehavior* rival = enemySide ? enemySide->CombatBehavior() : nullptr;
    return rival && rival->Knocked();
}

void PlayerDodgeCombat::DetectAttack() {
    // Counts up whether or not attacks are enabled, so time spent dodging also serves as the wait.
    // With the default delay of 0.2 s, a tap 0.15 s after the last blow is ignored and one after
    // 0.25 s strikes.
    attackTimer += time().deltaTime();
    if (!world().pointer().GetDown() || !attackEnable || attackTimer <= delayToAttack) return;
    EnemyController* enemy = Enemy();
    EnemyCombatController* enemySide = enemy ? enemy->CombatController() : nullptr;
    const ::CombatBehavior* rival = enemySide ? enemySide->CombatBehavior() : nullptr;
    PlayerController* player = Player();
    ::PlayerAnimator* anim = player ? player->PlayerAnimator() : nullptr;
    if (rival && rival->Knocked()) {
        if (anim) anim->PlayKickAnimation();
        // Closing attacks here keeps another tap from restarting the kick animation. Swipes remain
        // blocked by RivalKnocked while the enemy is down.
        if (rival->ReadyToDie()) attackEnable = false;  // this kick is the last
    } else if (anim) {
        anim->PlayAttackAnimation();
    }
    attackTimer = 0;
}

void PlayerDodgeCombat::Hit(int health, int maxHealth) {
    world().trace().Write("hit", {{"side", "player"}, {"health", health}});
    world().haptics().Play(sl::HapticType::Medium);
    if (CameraShaker* shaker = CameraShaker::InstanceOrNull()) shaker->Shake(hitCameraShake.Get());
    if (AudioManager* audio = AudioManager::InstanceOrNull()) audio->PlaySound(Sounds::Hit, true);
    if (CombatUI* ui = Display()) ui->ShowPlayerDamageEffect();
    PlayerController* player = Player();
    if (PlayerVfxManager* vfx = player ? player->VfxManager() : nullptr) vfx->PlayCombatHitVfx();
    if (::PlayerAnimator* anim = player ? player->PlayerAnimator() : nullptr) anim->PlayKnockdownAnimation();
    if (CombatUI* ui = Display()) {
        // The casts avoid integer division, which would turn 75 of 100 into 0 instead of 0.75. A
        // maximum of 0 gives an empty bar rather than a division by zero.
        ui->SetPlayerHealth(maxHealth > 0 ? static_cast<float>(health) / static_cast<float>(maxHealth) : 0.0f);
    }
}

void PlayerDodgeCombat::HealthOver() {
    // Every blow at no health raises this again; the duel is decided once.
    if (over_) return;
    // Set before the referee is called, so a HealthOver raised during that call returns at once.
    over_ = true;
    if (LevelReferee* referee = LevelReferee::Hub()) referee->CombatComplete(false);
}

// Ends the level for a win and a loss alike, whereas PlayerTapCombat does so only for a loss.
// Neither the tap power nor the boost affects this duel.
void PlayerDodgeCombat::EndCombat(bool playerWin, float /*tapPower*/, float /*powerBoost*/) {
    over_ = true;
    dodgeEnable = false;
    attackEnable = false;
    // The display goes before Die and EndLevel run, and over_ keeps a jump still in flight from
    // bringing the swipe hint back.
    if (CombatUI* ui = Display()) ui->Hide(true, true, true, true);
    Unsubscribe();
    if (!playerWin) Die();
    if (LevelReferee* referee = LevelReferee::Hub()) referee->EndLevel(playerWin, true);
}

void PlayerDodgeCombat::Die() {
    world().haptics().Play(sl::HapticType::Warning);
    PlayerController* player = Player();
    if (::PlayerAnimator* anim = player ? player->PlayerAnimator() : nullptr) {
        anim->EnableMovement(false);
        anim->PlayDeathAnimation();
    }
}

void PlayerDodgeCombat::OnDestroy() { Unsubscribe(); }

void PlayerDodgeCombat::Unsubscribe() {
    if (!subscribed_) return;
    // Cleared first, so the call from OnDestroy after a finished duel has nothing left to do.
    subscribed_ = false;
    if (InputSystem* input = InputSystem::InstanceOrNull())
        input->OnSwipe.Unsubscribe(this, &PlayerDodgeCombat::InputSystem_Swipe);
}
