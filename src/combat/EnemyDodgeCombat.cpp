/*
 * Alternates hammer series with stuns until the player wins or the duel is ended. UpdateBehavior
 * starts a swing whenever attackEnable is set; the AttackHandler events then carry it through
 * charge, blow, ground impact and completion, and completion either allows the next swing or
 * starts the stun. A stun that runs out leads to a longer series, while HealthOver leads to the
 * knockdown, after which a timer arms the final blow. The flags knocked, ended_, readyToDie and
 * dead_ keep late events and timers from reviving a phase that is over.
 */
#include "combat/EnemyDodgeCombat.h"

#include "combat/AttackHandler.h"
#include "combat/CombatPlace.h"
#include "combat/CombatUI.h"
#include "combat/EnemyAnimator.h"
#include "combat/EnemyController.h"
#include "combat/EnemyVfxManager.h"
#include "combat/HealthHandler.h"
#include "combat/PlayerCombatController.h"
#include "core/LevelReferee.h"
#include "core/Routines.h"
#include "core/SlowMotion.h"
#include "core/UIFormat.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/device/Haptics.h"
#include "platform/device/Trace.h"
#include "platform/fx/TrailRenderer.h"
#include "platform/loop/World.h"
#include "platform/object/GameObject.h"
#include "platform/tween/Tween.h"
#include "player/PlayerController.h"
#include "presentation/AudioManager.h"
#include "presentation/CameraShakePreset.h"
#include "presentation/CameraShaker.h"

SL_REGISTER_COMPONENT(EnemyDodgeCombat);

void EnemyDodgeCombat::Fields(sl::FieldSet& f) {
    CombatBehavior::Fields(f);
    f.Field("attackHandler", attackHandler);
    f.Field("attackTrail", attackTrail);
    f.Field("damage", damage);
    f.Field("maxAttackCount", maxAttackCount);
    f.Field("stunDuration", stunDuration);
    f.Field("knockdownDuration", knockdownDuration);
    f.Field("groundShakePreset", groundShakePreset);
    f.Field("multiplierStep", multiplierStep);
}

sl::Component::WiringFault EnemyDodgeCombat::CheckWiring() const {
    if (!attackHandler) return {"attackHandler", "not set: the hammer's clips would drive nothing"};
    // AttackHandler_AttackComplete tests for equality, and attackCount is already 1 when the first
    // swing completes, so a maximum of 0 would never be matched.
    if (maxAttackCount < 1) return {"maxAttackCount", "must be at least 1: the enemy would never be stunned"};
    return {};
}

// Looked up on each use instead of being stored, so it follows whichever behaviour the player's
// controller currently holds. Null when any link is missing, which the callers check.
CombatBehavior* EnemyDodgeCombat::PlayerSide() const {
    PlayerController* player = Player();
    PlayerCombatController* side = player ? player->CombatController() : nullptr;
    return side ? side->Behavior() : nullptr;
}

void EnemyDodgeCombat::StartCombat(PlayerController* player, EnemyController* enemy, bool enemyWins) {
    CombatBehavior::StartCombat(player, enemy);
    enemyWin = enemyWins;
    attackCount = 0;
    multiplierCounter = 1;
    knocked = false;
    readyToDie = false;
    stunned_ = false;
    dead_ = false;
    ended_ = false;
    EnemyAnimator* anim = enemy ? enemy->Animator() : nullptr;
    if (enemyWin) {
        // The jump attack's own markers deliver the killing blow.
        if (anim) anim->PlayJumpAttackAnimation();
        // Left off for the whole scripted loss, so UpdateBehavior adds no hammer swing to the jump
        // attack.
        attackEnable = false;
    } else {
        if (anim) anim->PlayDodgeCombatAnimation();
        attackEnable = true;
    }
    PlayerCombatController* playerSide = player ? player->CombatController() : nullptr;
    if (AttackHandler* h = attackHandler.Get()) h->Init(playerSide ? playerSide->HealthHandler() : nullptr, damage);
    Subscribe();
}

void EnemyDodgeCombat::Subscribe() {
    // Starting a second duel would otherwise register the four handlers twice, and each marker
    // would then act twice.
    Unsubscribe();
    AttackHandler* h = attackHandler.Get();
    if (!h) return;
    h->OnAttackStartEvent.Subscribe(this, &EnemyDodgeCombat::AttackHandler_AttackStart);
    h->OnAttackCompleteEvent.Subscribe(this, &EnemyDodgeCombat::AttackHandler_AttackComplete);
    h->OnAttackEvent.Subscribe(this, &EnemyDodgeCombat::AttackHandler_Attack);
    h->OnTargetReachedEvent.Subscribe(this, &EnemyDodgeCombat::AttackHandler_TargetReached);
    // Remembers the handler that was really subscribed to, so Unsubscribe reaches the right one
    // even if attackHandler is pointed elsewhere in the meantime.
    subscribed_.Reset(h);
}

void EnemyDodgeCombat::Unsubscribe() {
    AttackHandler* h = subscribed_.Get();
    subscribed_.Reset();
    if (!h) return;
    h->OnAttackStartEvent.Unsubscribe(this, &EnemyDodgeCombat::AttackHandler_AttackStart);
    h->OnAttackCompleteEvent.Unsubscribe(this, &EnemyDodgeCombat::AttackHandler_AttackComplete);
    h->OnAttackEvent.Unsubscribe(this, &EnemyDodgeCombat::AttackHandler_Attack);
    h->OnTargetReachedEvent.Unsubscribe(this, &EnemyDodgeCombat::AttackHandler_TargetReached);
}

void EnemyDodgeCombat::OnDestroy() { Unsubscribe(); }

void EnemyDodgeCombat::UpdateBehavior() {
    // Both flags are needed: a swing that completes after the knockdown sets attackEnable again,
    // and knocked then keeps it from starting another.
    if (attackEnable && !knocked) Attack();
}

void EnemyDodgeCombat::Attack() {
    // Cleared at once so that later frames start no second swing; AttackHandler_AttackComplete
    // sets it again when the series goes on.
    attackEnable = false;
    const CombatBehavior* playerSide = PlayerSide();
    // Where the player stands, or is jumping to, when the hammer is raised.
    attackPlace.Reset(playerSide ? playerSide->CombatPlace() : nullptr);
    EnemyController* enemy = Enemy();
    if (enemy && attackPlace) sl::Tween::LookAt(enemy->transform(), attackPlace->Position(), kTurnTime);
    if (EnemyAnimator* anim = enemy ? enemy->Animator() : nullptr) anim->PlayHammerAttackAnimation();
    // Counted when the swing starts, so the completion handler already sees this swing included.
    ++attackCount;
    world().trace().Write("hammer",
                          {{"place", attackPlace ? attackPlace->gameObject().name() : ""}, {"count", attackCount}});
}

void EnemyDodgeCombat::AttackHandler_AttackStart() {
    EnemyController* enemy = Enemy();
    if (EnemyVfxManager* vfx = enemy ? enemy->VfxManager() : nullptr) vfx->PlayChargeAttackVfx();
    if (sl::TrailRenderer* trail = attackTrail.Get()) {
        trail->Clear();
        trail->emitting = true;
    }
    // The warning marks the place chosen in Attack, giving the player time to leave it. A scripted
    // loss chooses no place and cannot be dodged, so it shows none.
    if (!enemyWin && attackPlace) attackPlace->PlayWarningVfx();
}

void EnemyDodgeCombat::AttackHandler_Attack() {
    if (enemyWin) {
        if (AttackHandler* h = attackHandler.Get()) h->Kill();
        if (SlowMotion* slow = SlowMotion::Hub()) slow->ScaleTime(timeScalePreset.Get());
    } else {
        const CombatBehavior* playerSide = PlayerSide();
        // The hit is decided by comparing places, not distances. If the hammer was raised while
        // the player's place was A and that place is B when the blow arrives, it misses; if it is
        // A again, it lands, even if the player left in between.
        const bool onTarget = playerSide && attackPlace && playerSide->CombatPlace() == attackPlace.Get();
        world().trace().Write("hammer_blow",
                              {{"place", attackPlace ? attackPlace->gameObject().name() : ""}, {"hit", onTarget}});
        if (onTarget) {
            if (AttackHandler* h = attackHandler.Get()) h->Hit();
            if (SlowMotion* slow = SlowMotion::Hub()) slow->ScaleTime(timeScalePreset.Get());
        }
    }
    attackEnable = false;
    if (AudioManager* audio = AudioManager::InstanceOrNull()) audio->PlaySound(Sounds::Whoosh, false);
}

void EnemyDodgeCombat::AttackHandler_TargetReached() {
    world().haptics().Play(sl::HapticType::Medium);
    EnemyController* enemy = Enemy();
    if (EnemyVfxManager* vfx = enemy ? enemy->VfxManager() : nullptr) vfx->PlayGroundSmashVfx();
    if (sl::TrailRenderer* trail = attackTrail.Get()) trail->emitting = false;
    if (CameraShaker* shaker = CameraShaker::InstanceOrNull()) shaker->Shake(groundShakePreset.Get());
}

void EnemyDodgeCombat::AttackHandler_AttackComplete() {
    // The swing that decided the duel still ends; it starts no stun and no further attack.
    if (ended_) return;
    // With maxAttackCount at 2, the first swing ends at count 1 and allows another, and the second
    // ends at count 2 and starts the stun.
    if (attackCount == maxAttackCount) {
        StunStatus();
    } else {
        attackEnable = true;
    }
}

// Opens the player's chance to strike: attackEnable stays off here, so no swing begins, while the
// player's side is allowed to attack and the hints change from swiping to tapping.
// StatusTimerRoutine later closes it through CancelStunStatus.
void EnemyDodgeCombat::StunStatus() {
    stunned_ = true;
    world().trace().Write("stun", {{"attacks", attackCount}});
    EnemyController* enemy = Enemy();
    PlayerController* player = Player();
    if (enemy && player) sl::Tween::LookAt(enemy->transform(), player->transform().position(), kTurnTime);
    if (EnemyAnimator* anim = enemy ? enemy->Animator() : nullptr) anim->PlayStunnedAnimation(true);
    if (EnemyVfxManager* vfx = enemy ? enemy->VfxManager() : nullptr) vfx->PlayStunnedVfx(true);
    if (CombatBehavior* playerSide = PlayerSide()) playerSide->SetAttackEnable(true);
    if (CombatUI* ui = Display()) {
        ui->ShowTapTutorial(true);
        ui->ShowSwipeTutorial(false);
    }
    StartRoutine(StatusTimerRoutine());
}

sl::Routine EnemyDodgeCombat::StatusTimerRoutine() {
    float elapsed = 0;
    while (elapsed < stunDuration) {
        elapsed += time().deltaTime();
        co_await sl::NextFrame();
    }
    // The timer is not stopped when the enemy is knocked down or the duel ends during the stun, so
    // it checks both here; otherwise it would wake a beaten enemy.
    if (!knocked && !ended_) CancelStunStatus();
}

// Undoes what StunStatus switched on, then schedules the next series. It checks knocked itself
// because it can also be called directly, without the timer's test.
void EnemyDodgeCombat::CancelStunStatus() {
    if (knocked) return;
    stunned_ = false;
    world().trace().Write("stun_over", {{"nextSeries", maxAttackCount + 1}});
    EnemyController* enemy = Enemy();
    if (EnemyAnimator* anim = enemy ? enemy->Animator() : nullptr) {
        anim->PlayStunnedAnimation(false);
        anim->PlayAwakeAnimation();
    }
    if (EnemyVfxManager* vfx = enemy ? enemy->VfxManager() : nullptr) {
        vfx->PlayStunnedVfx(false);
        vfx->PlayAwakeVfx();
    }
    if (CombatBehavior* playerSide = PlayerSide()) playerSide->SetAttackEnable(false);
    if (AudioManager* audio = AudioManager::InstanceOrNull()) audio->PlaySound(Sounds::Win, false);
    if (CombatUI* ui = Display()) {
        ui->ShowTapTutorial(false);
        ui->ShowSwipeTutorial(true);
    }
    const sl::Ref<EnemyDodgeCombat> self(this);
    Routines::WaitAndDo(this, kRecoverDelay, [self] {
        // A duel decided meanwhile stays decided.
        if (EnemyDodgeCombat* me = self.Get(); me && !me->dead_ && !me->knocked) me->attackEnable = true;
    });
    // Both values change right away, while attackEnable returns only after kRecoverDelay, so the
    // next series begins with them in place. After a stun that followed 2 swings, the count
    // restarts at 0 and the next stun comes after 3.
    attackCount = 0;
    maxAttackCount += 1;
}

// Handles a blow in each phase: a normal effect while the enemy stands or is stunned, a growing
// multiplier once it is knocked down, and death when the knockdown time has run out.
void EnemyDodgeCombat::Hit(int health, int maxHealth) {
    world().trace().Write("hit", {{"side", "enemy"}, {"health", health}});
    world().haptics().Play(sl::HapticType::Light);
    if (CameraShaker* shaker = CameraShaker::InstanceOrNull()) shaker->Shake(groundShakePreset.Get());
    if (AudioManager* audio = AudioManager::InstanceOrNull()) audio->PlaySound(Sounds::Hit, true);
    EnemyController* enemy = Enemy();
    EnemyVfxManager* vfx = enemy ? enemy->VfxManager() : nullptr;
    CombatUI* ui = Display();
    if (knocked) {
        if (vfx) vfx->PlayChestHitVfx();
        // The step is added, not multiplied: starting at 1 with a step of 1.2, three blows give
        // 2.2, 3.4 and 4.6. The killing blow counts too, because Die is called only at the end of
        // this method.
        multiplierCounter += multiplierStep;
        world().trace().Write("combat_multiplier", {{"value", multiplierCounter}});
        if (ui) ui->SetMultiplierText(Ondrel::UI::FixedOne(multiplierCounter));
    } else if (vfx) {
        vfx->PlayHitVfx();
    }
    // The cast avoids integer division, so 30 of 120 shows as 0.25 and not 0; a maximum of zero
    // shows an empty bar instead of dividing by it.
    if (ui) ui->SetEnemyHealth(maxHealth > 0 ? static_cast<float>(health) / static_cast<float>(maxHealth) : 0.0f);
    if (readyToDie) Die();
}

// Losing all health does not finish the duel. It starts the knockdown, in which the player
// collects multiplier, and the referee hears of the win only from Die.
void EnemyDodgeCombat::HealthOver() {
    // Later blows at no health raise this again.
    if (knocked) return;
    attackEnable = false;
    // Set before anything else reacts, since it turns later calls into no-ops, stops the stun
    // timer from waking the enemy and makes Hit count the multiplier.
    knocked = true;
    stunned_ = false;
    world().trace().Write("knockdown", {{"duration", knockdownDuration}});
    EnemyController* enemy = Enemy();
    if (EnemyAnimator* anim = enemy ? enemy->Animator() : nullptr) {
        anim->PlayStunnedAnimation(false);
        anim->PlayKnockdownAnimation();
    }
    if (EnemyVfxManager* vfx = enemy ? enemy->VfxManager() : nullptr) vfx->PlayStunnedVfx(false);
    if (CombatBehavior* playerSide = PlayerSide()) playerSide->SetAttackEnable(true);
    if (CombatUI* ui = Display()) {
        ui->ShowTimer(true, knockdownDuration);
        ui->ShowMultiplierText(true);
        ui->ShowSwipeTutorial(false);
        ui->Hide(true, true, true, true);
        ui->ShowTapTutorial(true);
    }
    StartRoutine(DeathTimerRoutine());
    world().haptics().Play(sl::HapticType::Success);
}

sl::Routine EnemyDodgeCombat::DeathTimerRoutine() {
    float elapsed = 0;
    while (elapsed < knockdownDuration) {
        elapsed += time().deltaTime();
        co_await sl::NextFrame();
    }
    if (CombatUI* ui = Display()) {
        ui->ShowTimer(false, 0);
        ui->ShowMultiplierText(false);
    }
    // Time alone does not kill: this only arms Hit, so the enemy stays down until one more blow
    // arrives.
    readyToDie = true;
}

void EnemyDodgeCombat::Die() {
    if (dead_) return;
    // readyToDie stays set after the killing blow, so further hits come back here; this flag keeps
    // the win from being reported twice.
    dead_ = true;
    world().haptics().Play(sl::HapticType::Warning);
    if (CombatUI* ui = Display()) ui->Hide(true, true, true, true);
    if (SlowMotion* slow = SlowMotion::Hub()) slow->ScaleTime(timeScalePreset.Get());
    if (CameraShaker* shaker = CameraShaker::InstanceOrNull()) shaker->Shake(groundShakePreset.Get());
    EnemyController* enemy = Enemy();
    if (EnemyAnimator* anim = enemy ? enemy->Animator() : nullptr) anim->PlayDeathAnimation();
    PlayerController* player = Player();
    // The multiplier is handed over before CombatComplete, so it is already stored on the player's
    // side when the referee handles the win.
    if (PlayerCombatController* side = player ? player->CombatController() : nullptr)
        side->SetMultiplier(multiplierCounter);
    if (LevelReferee* referee = LevelReferee::Hub()) referee->CombatComplete(true);
}

// Nothing is played here. The flag alone makes a swing still in progress end without a follow-up
// and lets a running stun timer expire without waking the enemy.
void EnemyDodgeCombat::EndCombat(bool /*playerWin*/, float /*tapPower*/, float /*powerBoost*/) { ended_ = true; }
