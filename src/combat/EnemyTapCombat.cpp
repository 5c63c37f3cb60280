/*
 * Attacks at a fixed interval and, when beaten, is thrown along the track. UpdateBehavior adds up
 * frame time and starts a swing each time the delay is exceeded; HealthOver reports the win to the
 * referee once. EndCombat then plays the victory pose or, if the player won, floats the enemy
 * forward by a distance built from tap power and boost. The end of that flight, or StopActions
 * cutting it short, turns the body into a ragdoll and schedules the end of the level.
 */
#include "combat/EnemyTapCombat.h"

#include <algorithm>

#include "combat/AttackHandler.h"
#include "combat/CombatUI.h"
#include "combat/EnemyAnimator.h"
#include "combat/EnemyController.h"
#include "combat/EnemyVfxManager.h"
#include "combat/HealthHandler.h"
#include "combat/PlayerCombatController.h"
#include "core/LevelReferee.h"
#include "core/Routines.h"
#include "core/SlowMotion.h"
#include "platform/anim/Animator.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/device/Haptics.h"
#include "platform/device/Trace.h"
#include "platform/loop/World.h"
#include "platform/object/GameObject.h"
#include "platform/physics/Ragdoll.h"
#include "platform/physics/Rigidbody.h"
#include "platform/tween/Tween.h"
#include "player/PlayerController.h"
#include "presentation/AudioManager.h"
#include "presentation/CameraShaker.h"

SL_REGISTER_COMPONENT(EnemyTapCombat);

void EnemyTapCombat::Fields(sl::FieldSet& f) {
    CombatBehavior::Fields(f);
    f.Field("attackHandler", attackHandler);
    f.Field("delayToNextAttack", delayToNextAttack);
    f.Field("damage", damage);
    f.Field("minPushDistance", minPushDistance);
    f.Field("pushSpeed", pushSpeed);
    f.Field("rigidbodyHips", rigidbodyHips);
    f.Field("ragdollForce", ragdollForce);
}

sl::Component::WiringFault EnemyTapCombat::CheckWiring() const {
    if (!attackHandler) return {"attackHandler", "not set: the enemy's blows would never land"};
    if (!rigidbodyHips) return {"rigidbodyHips", "not set: a thrown enemy needs its ragdoll's hips"};
    // pushSpeed divides the throw distance in PushToFinishLine. Writing the tests as negated
    // comparisons also rejects NaN, for which every ordered comparison is false.
    if (!(pushSpeed > 0)) return {"pushSpeed", "must be above 0: the throw would never end"};
    if (!(minPushDistance >= 0)) return {"minPushDistance", "must be 0 or more: the enemy would be thrown backwards"};
    return {};
}

void EnemyTapCombat::StartCombat(PlayerController* player, EnemyController* enemy, bool enemyWin) {
    CombatBehavior::StartCombat(player, enemy);
    timer = 0;
    over_ = false;
    PlayerCombatController* playerSide = player ? player->CombatController() : nullptr;
    // Done before the early return below, so the handler has its target and damage even when the
    // enemy has no animator.
    if (AttackHandler* h = attackHandler.Get()) h->Init(playerSide ? playerSide->HealthHandler() : nullptr, damage);
    EnemyAnimator* anim = enemy ? enemy->Animator() : nullptr;
    if (!anim) return;
    if (enemyWin) {
        anim->PlayKickAnimation();
    } else {
        anim->PlayCombatIdleAnimation();
    }
}

void EnemyTapCombat::UpdateBehavior() { DefineNextAttack(); }

void EnemyTapCombat::DefineNextAttack() {
    timer += time().deltaTime();
    // The delay must be exceeded, not just reached, and the reset to zero drops any excess: with a
    // delay of 1 and frames of 0.4, the swing starts at 1.2 and the next count begins from 0, not
    // 0.2.
    if (timer > delayToNextAttack) {
        Attack();
        timer = 0;
    }
}

void EnemyTapCombat::Attack() {
    PlayerController* player = Player();
    PlayerCombatController* playerSide = player ? player->CombatController() : nullptr;
    const ::HealthHandler* health = playerSide ? playerSide->HealthHandler() : nullptr;
    // Predicts from the player's current health whether this swing would be the last: damage 50
    // against health 50 schedules slow motion, against 60 it does not. No health is taken here;
    // the method only starts the animation.
    if (health && damage >= health->Health()) {
        // The preset is copied into the callback, so the delayed call does not have to reach back
        // into this component.
        const sl::Ref<::TimeScalePreset> preset = timeScalePreset;
        Routines::WaitAndDo(this, kSlowMotionDelay, [preset] {
            if (SlowMotion* slow = SlowMotion::Hub()) slow->ScaleTime(preset.Get());
        });
    }
    EnemyController* enemy = Enemy();
    if (EnemyAnimator* anim = enemy ? enemy->Animator() : nullptr) anim->PlayAttackAnimation();
}

void EnemyTapCombat::Hit(int health, int maxHealth) {
    world().trace().Write("hit", {{"side", "enemy"}, {"health", health}});
    world().haptics().Play(sl::HapticType::Selection);
    if (CameraShaker* shaker = CameraShaker::InstanceOrNull()) shaker->Shake(hitCameraShake.Get());
    if (AudioManager* audio = AudioManager::InstanceOrNull()) audio->PlaySound(Sounds::Hit, true);
    EnemyController* enemy = Enemy();
    if (EnemyVfxManager* vfx = enemy ? enemy->VfxManager() : nullptr) vfx->PlayHitVfx();
    if (EnemyAnimator* anim = enemy ? enemy->Animator() : nullptr) anim->PlayHitAnimation();
    if (CombatUI* ui = Display()) {
        ui->SetEnemyHealth(maxHealth > 0 ? static_cast<float>(health) / static_cast<float>(maxHealth) : 0.0f);
    }
}

void EnemyTapCombat::HealthOver() {
    // A blow at no health raises this again; the duel is decided once.
    if (over_) return;
    // Set before the referee is told, so a HealthOver raised during that call is ignored.
    over_ = true;
    if (LevelReferee* referee = LevelReferee::Hub()) referee->CombatComplete(true);
}

void EnemyTapCombat::EndCombat(bool playerWin, float tapPower, float powerBoost) {
    // Also needed when the player has lost: a late blow that empties the enemy's health can then
    // no longer report a win.
    over_ = true;
    EnemyController* enemy = Enemy();
    EnemyAnimator* anim = enemy ? enemy->Animator() : nullptr;
    if (!playerWin) {
        if (anim) anim->PlayVictoryAnimation();
        return;
    }
    Die();
    PushToFinishLine(tapPower, powerBoost);
}

void EnemyTapCombat::Die() {
    EnemyController* enemy = Enemy();
    if (EnemyAnimator* anim = enemy ? enemy->Animator() : nullptr) anim->PlayFloatingAnimation();
}

// Moves the enemy forward along world z at constant speed. The tap power is raised to kMinTapPower
// if it is lower, so a weak finish still gets that share of minPushDistance.
void EnemyTapCombat::PushToFinishLine(float tapPower, float powerBoost) {
    EnemyController* enemy = Enemy();
    if (!enemy) return;
    const float power = std::max(tapPower, kMinTapPower);
    // For example, powerBoost 2, power 3 and minPushDistance 4 give 10 + 12 = 22; at a pushSpeed
    // of 11 the flight lasts 2 seconds.
    const float distance = 5.0f * powerBoost + power * minPushDistance;
    sl::Transform& body = enemy->transform();
    const sl::Vec3 from = body.position();
    const sl::Vec3 target = from + sl::Vec3(0, 0, distance);
    const float duration = (target.z - from.z) / pushSpeed;
    thrown_ = true;
    throwDistance_ = distance;
    world().trace().Write("throw", {{"distance", distance}});
    const sl::Ref<EnemyTapCombat> self(this);
    sl::Tween::Move(body, target, duration).SetEase(sl::Ease::Linear).OnComplete([self] {
        EnemyTapCombat* me = self.Get();
        if (!me) return;
        // The ragdoll takes over only on landing, because until then the tween moves the root
        // transform.
        me->ActivateRagdoll(me->ragdollForce);
        me->EndLevelLater();
    });
}

void EnemyTapCombat::EndLevelLater() {
    Routines::WaitAndDo(this, kLevelEndDelay, [] {
        if (LevelReferee* referee = LevelReferee::Hub()) referee->EndLevel(true, true);
    });
}

// Hands the body from animation to physics. The animator is switched off first so that it no
// longer poses the bones the simulation is about to move.
void EnemyTapCombat::ActivateRagdoll(float additionalForce) {
    EnemyController* enemy = Enemy();
    EnemyAnimator* anim = enemy ? enemy->Animator() : nullptr;
    if (sl::Animator* current = anim ? anim->CurrentAnimator() : nullptr) current->SetEnabled(false);
    sl::Rigidbody* hips = rigidbodyHips.Get();
    if (!hips) return;
    const sl::Vec3 impulse(0, 50, additionalForce);
    // The bones follow the animation as kinematic bodies until their ragdoll takes over.
    for (sl::Transform* t = &hips->transform(); t; t = t->parent()) {
        if (sl::Ragdoll* ragdoll = t->gameObject().GetComponent<sl::Ragdoll>()) {
            if (!ragdoll->ragdollActive()) ragdoll->SetRagdollActive(true);
            break;
        }
    }
    // Must come before the impulse, since a kinematic body does not respond to forces.
    hips->SetIsKinematic(false);
    hips->AddForce(impulse, sl::ForceMode::Impulse);
}

// Ends the flight early. With the move tween killed, its landing steps are done here instead,
// using a forward force of 10 in place of ragdollForce. EndLevelLater comes after StopAllRoutines,
// so the wait it starts is not among those being stopped.
void EnemyTapCombat::StopActions() {
    StopAllRoutines();
    time().SetTimeScale(1.0f);
    EnemyController* enemy = Enemy();
    if (enemy) sl::Tween::KillTweensOf(enemy->transform(), false);
    ActivateRagdoll(10);
    EndLevelLater();
}
