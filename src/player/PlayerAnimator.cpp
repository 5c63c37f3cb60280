/*
 * Gives gameplay code named calls for the character's animations and turns them into animator
 * triggers, flags and a blended movement value. The calls go through the current animator
 * reference, which SetAnimator() can swap at run time, and the remembered move flag is carried
 * over to the new one. Slash and whirl calls also start their visual effects and sound.
 */
#include "player/PlayerAnimator.h"

#include "core/Constants.h"
#include "core/Randomizer.h"
#include "platform/anim/Animator.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/device/Random.h"
#include "platform/loop/World.h"
#include "player/PlayerVfxManager.h"
#include "presentation/AudioManager.h"

SL_REGISTER_COMPONENT(PlayerAnimator);

namespace anims = Constants::Animations;

void PlayerAnimator::Fields(sl::FieldSet& f) {
    f.Field("animator", animator);
    f.Field("vfxManager", vfxManager);
    f.Field("animationNonRepeatCount", animationNonRepeatCount);
    f.Field("MoveType", MoveType);
    f.Field("IsMove", IsMove);
}

// These attacks are the pool that PlayDestructionAnimation() picks from.
void PlayerAnimator::Start() {
    animationPool.push_back(anims::DuoAttack);
    animationPool.push_back(anims::SmashAttack);
    animationPool.push_back(anims::ShoulderAttack);
}

// Without an animator the request is dropped, not kept for a later one.
void PlayerAnimator::Trigger(const char* name) {
    if (sl::Animator* a = animator.Get()) a->SetTrigger(name);
}

void PlayerAnimator::Flag(const char* name, bool value) {
    if (sl::Animator* a = animator.Get()) a->SetBool(name, value);
}

void PlayerAnimator::EnableMovement(bool enable) {
    // Remembered even when there is no animator, so that SetAnimator() can apply it to the next
    // one.
    move = enable;
    if (sl::Animator* a = animator.Get()) a->SetBool(IsMove, enable);
}

void PlayerAnimator::SetAnimator(sl::Animator* newAnimator) {
    animator.Reset(newAnimator);
    if (newAnimator) newAnimator->SetBool(IsMove, move);
}

void PlayerAnimator::PlayMoveAnimation(float moveType) {
    // An unfinished blend has to stop first, or two routines would write the same parameter in
    // turn. The new blend starts from the value reached so far, so the movement does not jump.
    StopRoutine(lerpRoutine);
    lerpRoutine = StartRoutine(MoveBlend(moveType));
}

sl::Routine PlayerAnimator::MoveBlend(float target) {
    // The animator is read at every step: a transformation may hand over a new one meanwhile.
    const sl::Animator* first = animator.Get();
    // With no animator there is no value to start from, so start equals the target and an animator
    // arriving during the blend gets the target at once.
    const float start = first ? first->GetFloat(MoveType) : target;
    float elapsed = 0;
    while (elapsed <= kMoveBlendTime) {
        if (sl::Animator* a = animator.Get())
            a->SetFloat(MoveType, start + (target - start) * (elapsed / kMoveBlendTime));
        co_await sl::NextFrame();
        elapsed += time().deltaTime();
    }
    // The last pass of the loop may fall short of the full blend time, so the exact target is
    // written here.
    if (sl::Animator* a = animator.Get()) a->SetFloat(MoveType, target);
}

void PlayerAnimator::PlayAttackAnimation() { Trigger(anims::Attack); }
void PlayerAnimator::PlayCombatIdleAnimation() { Trigger(anims::CombatIdle); }
void PlayerAnimator::PlayHitAnimation() { Trigger(anims::Hit); }
void PlayerAnimator::PlayDeathAnimation() { Trigger(anims::Death); }

void PlayerAnimator::PlayDestructionAnimation() {
    const auto pick =
        Randomizer::GetRandomValue(animationPool, animationUtiliziedPool, animationNonRepeatCount, world().random());
    // An empty pick leaves the animator untouched.
    if (pick) Trigger(pick->c_str());
}

void PlayerAnimator::PlaySpreadAttack() { Trigger(anims::SpreadAttack); }
void PlayerAnimator::PlayDropKickAnimation() { Trigger(anims::DropKick); }
void PlayerAnimator::PlayHeavyAttack() { Trigger(anims::HeavyAttack); }

void PlayerAnimator::PlaySlashAnimation() {
    // An even choice: a draw above 0.5 plays the blade fury, the rest the whirl.
    if (world().random().Range(0.0f, 1.0f) > 0.5f) {
        PlayBladeFuryAnimation();
    } else {
        PlayWhirlAnimation();
    }
}

void PlayerAnimator::PlayBladeFuryAnimation() {
    Trigger(anims::BladeFury);
    // The effects do not depend on the trigger, so they play even when no animator is set.
    PlayBladeFuryEffects();
}

void PlayerAnimator::PlayWhirlAnimation() {
    Trigger(anims::Whirl);
    PlayWhirlEffects();
}

void PlayerAnimator::PlayWhirlChargeAnimation() {
    Trigger(anims::WhirlCharge);
    // The charge has its own trigger but shares the whirl's effects.
    PlayWhirlEffects();
}

void PlayerAnimator::PlayHitOnRunAnimation() { Trigger(anims::HitOnRun); }
void PlayerAnimator::PlayCatchHumanAnimation() { Trigger(anims::CatchHuman); }
// Unlike a trigger, a flag holds its value, so the caller has to pass false to end the swing.
void PlayerAnimator::PlaySwingAnimation(bool play) { Flag(anims::Swing, play); }
void PlayerAnimator::PlayFastSwingAnimation(bool play) { Flag(anims::FastSwing, play); }
void PlayerAnimator::PlayJumpAnimation() { Trigger(anims::Jump); }
void PlayerAnimator::PlayKnockdownAnimation() { Trigger(anims::Knockdown); }
void PlayerAnimator::PlayKickAnimation() { Trigger(anims::Kick); }
void PlayerAnimator::PlayFlipAnimation() { Trigger(anims::Flip); }
void PlayerAnimator::PlayRightFlipAnimation() { Trigger(anims::RightFlip); }
void PlayerAnimator::PlayBackFlipAnimation() { Trigger(anims::BackFlip); }
void PlayerAnimator::PlaySlashComboAnimation() { Trigger(anims::SlashCombo); }
void PlayerAnimator::PlaySwordAttack() { Trigger(anims::SwordAttack); }
void PlayerAnimator::PlayCutComboAnimation() { Trigger(anims::CutCombo); }

void PlayerAnimator::PlayBladeFuryEffects() {
    // Visuals and sound are checked separately, so a missing manager silences only its own part.
    if (PlayerVfxManager* vfx = vfxManager.Get()) vfx->PlayBladeFuryVfx();
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySound(Sounds::BladeFury, true);
}

void PlayerAnimator::PlayWhirlEffects() {
    if (PlayerVfxManager* vfx = vfxManager.Get()) vfx->PlayWhirlVfx();
    // The whirl plays the same BladeFury sound; only the visual effect differs.
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySound(Sounds::BladeFury, true);
}
