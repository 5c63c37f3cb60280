/*
 * Runs a scripted finishing fight as a chain of seventeen steps, each of which ends by waiting for
 * something that calls SwitchAction again. That something is a jump landing, an attack animation
 * ending, or a tap or swipe in an open window. The steps share a counter, the current place in a
 * linked chain of places, and a multiplier that taps raise. The last step hands over to a timed
 * tapping phase, after which a routine plays the cut and tells the enemy's behaviour that its
 * health is over. StartCombat must run first, and EndCombat drops the subscriptions and passes on
 * the multiplier.
 */
#include "combat/PlayerBonusCombat.h"

#include "combat/AttackHandler.h"
#include "combat/CombatPlace.h"
#include "combat/CombatUI.h"
#include "combat/EnemyAnimator.h"
#include "combat/EnemyCombatController.h"
#include "combat/EnemyController.h"
#include "combat/EnemyVfxManager.h"
#include "combat/PlayerCombatController.h"
#include "combat/TapTimeBar.h"
#include "core/LevelReferee.h"
#include "core/Routines.h"
#include "core/SlowMotion.h"
#include "core/UIFormat.h"
#include "platform/anim/Animator.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/device/Haptics.h"
#include "platform/device/Log.h"
#include "platform/device/Trace.h"
#include "platform/loop/World.h"
#include "platform/object/GameObject.h"
#include "platform/tween/Tween.h"
#include "player/ActionHandler.h"
#include "player/InputSystem.h"
#include "player/PlayerAnimator.h"
#include "player/PlayerController.h"
#include "player/PlayerSwingHandler.h"
#include "player/PlayerVfxManager.h"
#include "presentation/AudioManager.h"
#include "presentation/CameraController.h"
#include "presentation/CameraShakePreset.h"
#include "presentation/CameraShaker.h"
#include "world/finish/MultiplierUI.h"

SL_REGISTER_COMPONENT(PlayerBonusCombat);

void Moves::Fields(sl::FieldSet& f) {
    f.Field("Description", Description);
    f.Field("Curve", Curve);
    f.Field("Duration", Duration);
}

void PlayerBonusCombat::Fields(sl::FieldSet& f) {
    // The step counter, multiplier and blow timer are left out of the field set because they are
    // run state, which StartCombat sets afresh.
    CombatBehavior::Fields(f);
    f.Field("actionHandler", actionHandler);
    f.Field("attackHandler", attackHandler);
    f.Field("moves", moves);
    f.Field("knockdownDuration", knockdownDuration);
    f.Field("slashCameraShake", slashCameraShake);
    f.Field("multiplierStep", multiplierStep);
    f.Field("attackCooldown", attackCooldown);
}

sl::Component::WiringFault PlayerBonusCombat::CheckWiring() const {
    if (!actionHandler) return {"actionHandler", "not set: the attack animations could never move the sequence on"};
    // The steps ask for moves 0 to 9 by fixed index, so fewer than ten would stop the sequence
    // partway. Extra moves are accepted but never played, though their durations are still checked
    // below.
    if (moves.size() < static_cast<size_t>(kMoveCount)) {
        return {"moves", "needs " + std::to_string(kMoveCount) + " moves, has " + std::to_string(moves.size())};
    }
    for (size_t i = 0; i < moves.size(); ++i) {
        // Written as a negated comparison so that a NaN duration is refused along with zero and
        // negative ones.
        if (!(moves[i].Duration > 0)) return {"moves[" + std::to_string(i) + "].Duration", "must be above 0"};
    }
    if (!(knockdownDuration > 0)) return {"knockdownDuration", "must be above 0"};
    return {};
}

// --- start, frame, end --------------------------------------------------------------------------

void PlayerBonusCombat::StartCombat(PlayerController* player, EnemyController* enemy, bool /*enemyWin*/) {
    // The base call comes first because PlayMove below relies on Player() and CombatPlace(), which
    // this class does not define itself.
    CombatBehavior::StartCombat(player, enemy);
    targetAction = 0;
    multiplier = 1;
    time = 0;
    // The panel lives with the screens, across levels: it must not show the last finish's value.
    CombatUI* ui = Display();
    if (::MultiplierUI* panel = ui ? ui->MultiplierUI() : nullptr) panel->SetMultiplierText(panel->startText);
    // Only the landing of this first jump runs step 0. The counter must already be back at 0 here,
    // or a second fight would resume where the last one stopped.
    PlayMove(0);
    ::PlayerAnimator* anim = player ? player->PlayerAnimator() : nullptr;
    if (anim) {
        anim->PlayFlipAnimation();
        anim->PlaySwingAnimation(true);
    }
    if (PlayerVfxManager* vfx = player ? player->VfxManager() : nullptr) vfx->PlayJumpVfx();
    if (PlayerSwingHandler* swing = player ? player->SwingHandler() : nullptr) swing->Swing();
    // Subscribed last, so a completion raised while the opening animations are being started does
    // not count as a step.
    ListenToActions(true);
}

// The field named time hides the component's time() method, hence the qualified call. Unscaled
// time keeps the tap cooldown the same length in real seconds while the game is slowed.
void PlayerBonusCombat::UpdateBehavior() { time += this->sl::Component::time().unscaledDeltaTime(); }

void PlayerBonusCombat::EndCombat(bool playerWin, float /*tapPower*/, float /*powerBoost*/) {
    ListenToActions(false);
    ListenToTaps(false);
    ListenToSwipes(false);
    ListenToFinalTaps(false);
    // The subscriptions above are dropped for a loss as well; the multiplier and the level end are
    // for a win only.
    if (!playerWin) return;
    // The finish of a bonus level is the head cut: the level is won, and what the taps earned is
    // what the reward is multiplied by.
    PlayerController* player = Player();
    // Handed over before the delayed EndLevel below, so the multiplier is in place when the level
    // is closed.
    if (PlayerCombatController* side = player ? player->CombatController() : nullptr) side->SetMultiplier(multiplier);
    // The head flies and the body falls before the referee's own delay starts.
    Routines::WaitAndDo(this, kFallTime, [] {
        if (LevelReferee* referee = LevelReferee::Hub()) referee->EndLevel(true, true);
    });
}

void PlayerBonusCombat::OnDestroy() {
    // The subscriptions name this object as receiver, so they must not outlive it. Repeating the
    // calls after EndCombat does no harm: a closed window returns early, and the action handler
    // reference is already empty.
    ListenToActions(false);
    ListenToTaps(false);
    ListenToSwipes(false);
    ListenToFinalTaps(false);
}

// --- subscriptions ------------------------------------------------------------------------------

void PlayerBonusCombat::ListenToActions(bool listen) {
    // Unsubscribes from the handler remembered at subscription time, not from the actionHandler
    // field, which may have been changed since. Because the old link goes first, listening twice
    // still leaves one subscription.
    if (::ActionHandler* old = listenedActions_.Get()) {
        old->OnActionCompleteEvent.Unsubscribe(this, &PlayerBonusCombat::ActionHandler_ActionComplete);
    }
    listenedActions_.Reset();
    if (!listen) return;
    if (::ActionHandler* actions = actionHandler.Get()) {
        actions->OnActionCompleteEvent.Subscribe(this, &PlayerBonusCombat::ActionHandler_ActionComplete);
        listenedActions_.Reset(actions);
    }
}

namespace {
// One subscription per change of the flag that says whether a window listens to this input.
template <class E, class H>
void ListenToBonusInput(bool& listening, bool listen, E InputSystem::*event, PlayerBonusCombat* self, H handler) {
    // Steps may open or close a window without knowing its state. Without this check a second open
    // would subscribe twice, and one tap would then advance two steps.
    if (listening == listen) return;
    listening = listen;
    InputSystem* input = InputSystem::InstanceOrNull();
    if (!input) return;
    if (listen) {
        (input->*event).Subscribe(self, handler);
    } else {
        (input->*event).Unsubscribe(self, handler);
    }
}
}  // namespace

void PlayerBonusCombat::ListenToTaps(bool listen) {
    ListenToBonusInput(tapWindow_, listen, &InputSystem::OnMouseDown, this, &PlayerBonusCombat::InputSystem_MouseDown);
}

void PlayerBonusCombat::ListenToSwipes(bool listen) {
    ListenToBonusInput(swipeWindow_, listen, &InputSystem::OnSwipe, this, &PlayerBonusCombat::InputSystem_Swipe);
}

void PlayerBonusCombat::ListenToFinalTaps(bool listen) {
    // Uses the same input event as ListenToTaps but with its own flag and handler, so a
    // final-phase tap strikes through Attack and does not advance the step counter.
    ListenToBonusInput(finalPhase_, listen, &InputSystem::OnMouseDown, this, &PlayerBonusCombat::Attack);
}

// --- building blocks ----------------------------------------------------------------------------

void PlayerBonusCombat::MoveTo(const sl::Vec3& targetPlace, const sl::Quat& targetRotation, float duration,
                               const sl::Curve& moveCurve, std::function<void()> callback) {
    PlayerController* player = Player();
    // With no player the callback is never called, so the sequence does not move on.
    if (!player) return;
    sl::Transform& body = player->transform();
    sl::Tween::RotateQuaternion(body, targetRotation, duration).SetEase(sl::Ease::Linear);
    sl::Tween move = sl::Tween::Move(body, targetPlace, duration);
    // An empty curve leaves the jump on the tween's default easing; the rotation stays linear in
    // both cases.
    if (!moveCurve.empty()) move.SetEase(moveCurve);
    const sl::Ref<PlayerBonusCombat> self(this);
    move.OnComplete([self, callback = std::move(callback)] {
        // The reference is tested again when the tween ends, so a landing after this component is
        // gone does nothing. Only the move carries the callback, as the rotation has the same
        // duration.
        if (self && callback) callback();
    });
}

void PlayerBonusCombat::PlayMove(int index) {
    ::CombatPlace* from = CombatPlace();
    ::CombatPlace* to = from ? from->NextPlace() : nullptr;
    // The index picks only the curve and duration; the destination is whatever follows the current
    // place. A jump that is refused here has no landing, so no further step follows from it.
    if (!to || index < 0 || index >= static_cast<int>(moves.size())) {
        // The trigger's check refuses such a chain at load; a chain changed at run time ends here.
        sl::Log::Error("{}: no place to jump to for move {}", DebugName(), index);
        return;
    }
    const Moves& m = moves[static_cast<size_t>(index)];
    world().trace().Write("bonus_move", {{"move", index}, {"place", to->gameObject().name()}});
    const sl::Ref<PlayerBonusCombat> self(this);
    // The destination is chosen when the jump starts, so a step may call AdvancePlace right after
    // PlayMove without redirecting the jump in progress.
    MoveTo(to->Position(), to->Rotation(), m.Duration, m.Curve, [self] {
        if (PlayerBonusCombat* me = self.Get()) me->SwitchAction();
    });
}

void PlayerBonusCombat::AdvancePlace() {
    // PlayMove does not change the current place, so the steps must call this once per jump, at
    // take-off or after landing. At the end of the chain the current place is kept.
    if (::CombatPlace* place = CombatPlace(); place && place->NextPlace()) SetCombatPlace(place->NextPlace());
}

void PlayerBonusCombat::ChangeCamera() {
    ::CombatPlace* place = CombatPlace();
    CameraController* cameras = CameraController::InstanceOrNull();
    // The camera comes from the current place, so the order against AdvancePlace matters: called
    // before it, the view is that of the place being left. A place with no camera keeps the
    // present view.
    if (cameras && place && place->Camera()) cameras->ChangeCamera(place->Camera());
}

void PlayerBonusCombat::SetTimeScale(float scale) {
    // A slow moment of an earlier step would put its scale back in the middle of a window.
    if (SlowMotion* moments = SlowMotion::HubOrNull()) moments->EndMomentsOf(this);
    this->sl::Component::time().SetTimeScale(scale);
}

void PlayerBonusCombat::ShowMultiplier() {
    world().trace().Write("combat_multiplier", {{"value", multiplier}});
    CombatUI* ui = Display();
    if (::MultiplierUI* panel = ui ? ui->MultiplierUI() : nullptr)
        panel->SetMultiplierText(Ondrel::UI::FixedOne(multiplier));
}

void PlayerBonusCombat::SwitchAction() {
    // Counted before the step runs, so a step that advances again at once runs the next one.
    const int step = targetAction++;
    // After step 16 the counter stands at 17, so an animation that ends during the final phase
    // lands here and only logs the warning.
    if (step < 0 || step > kLastStep) {
        SendError();
        return;
    }
    world().trace().Write("bonus_step", {{"index", step}});
    // Steps 0, 4 and 11 start an attack animation and wait for its end. Steps 2, 7, 9 and 13 open
    // a window and wait for input. Step 16 starts the final timer, and the others start a jump and
    // wait for its landing.
    switch (step) {
        case 0: PlayAction00(); break;
        case 1: PlayAction01(); break;
        case 2: PlayAction02(); break;
        case 3: PlayAction03(); break;
        case 4: PlayAction04(); break;
        case 5: PlayAction05(); break;
        case 6: PlayAction06(); break;
        case 7: PlayAction07(); break;
        case 8: PlayAction08(); break;
        case 9: PlayAction09(); break;
        case 10: PlayAction10(); break;
        case 11: PlayAction11(); break;
        case 12: PlayAction12(); break;
        case 13: PlayAction13(); break;
        case 14: PlayAction14(); break;
        case 15: PlayAction15(); break;
        case 16: PlayAction16(); break;
    }
}

void PlayerBonusCombat::SendError() { sl::Log::Warning("No function to switch"); }

void PlayerBonusCombat::ActionHandler_ActionComplete() {
    // The slow moment must start before the step runs, because a step that calls SetTimeScale ends
    // the moments owned by this object. In the other order it would slow a window or jump that has
    // just set its own scale. Which animation ended is not checked, so an extra completion event
    // would run the next step early.
    if (SlowMotion* slow = SlowMotion::Hub()) slow->ScaleTime(timeScalePreset.Get(), this);
    SwitchAction();
}

void PlayerBonusCombat::InputSystem_MouseDown() {
    // Runs step 3 or step 10, which closes the tap window at once, so a window pays out for one
    // tap only.
    SwitchAction();
    CombatUI* ui = Display();
    ::TapTimeBar* bar = ui ? ui->TapTimeBar() : nullptr;
    // With no bar a tap is worth 1, so the two windows would take the multiplier from 1 to 2 and
    // then to 3.
    multiplier += bar ? bar->GetMultiplier() : 1.0f;
    ShowMultiplier();
}

void PlayerBonusCombat::InputSystem_Swipe(SwipeData data) {
    // A swipe of another type is ignored and leaves the window open for a further try.
    if (data.Type == SwipeType::Right) SwitchAction();
}

void PlayerBonusCombat::MakeAttackEffect() {
    AudioManager* audio = AudioManager::InstanceOrNull();
    if (audio) audio->PlaySound(Sounds::BloodyHit, false);
    if (CameraShaker* shaker = CameraShaker::InstanceOrNull()) shaker->Shake(hitCameraShake.Get());
    // The blades keep ringing after the blow: odd ones at a random pitch.
    constexpr float kRings[] = {0.10f, 0.25f, 0.35f, 0.45f, 0.55f, 0.65f};
    for (int i = 0; i < 6; ++i) {
        // The index counts from zero, so the rings at 0.10, 0.35 and 0.55 seconds get the random
        // pitch. The delays all run from the blow, not from one ring to the next.
        const bool randomPitch = i % 2 == 0;
        Routines::WaitAndDo(this, kRings[i], [randomPitch] {
            if (AudioManager* a = AudioManager::InstanceOrNull()) a->PlaySound(Sounds::BladeFury, randomPitch);
        });
    }
    world().haptics().Play(sl::HapticType::Success);
}

// --- the steps ----------------------------------------------------------------------------------

void PlayerBonusCombat::PlayAction00() {
    if (CombatUI* ui = Display()) ui->ShowEnemyDamageEffect();
    // Move 0 has just landed, so the current place catches up here. Step 1 can then jump on from
    // it.
    AdvancePlace();
    PlayerController* player = Player();
    if (::PlayerAnimator* anim = player ? player->PlayerAnimator() : nullptr) anim->PlayBladeFuryAnimation();
    if (PlayerVfxManager* vfx = player ? player->VfxManager() : nullptr) vfx->PlayBloodyHitVfx();
    MakeAttackEffect();
}

void PlayerBonusCombat::PlayAction01() {
    PlayMove(1);
    PlayerController* player = Player();
    if (PlayerVfxManager* vfx = player ? player->VfxManager() : nullptr) vfx->PlayJumpVfx();
    ChangeCamera();
    if (CameraShaker* shaker = CameraShaker::InstanceOrNull()) shaker->Shake(hitCameraShake.Get());
    if (::PlayerAnimator* anim = player ? player->PlayerAnimator() : nullptr) anim->PlayRightFlipAnimation();
    // Here the place moves on at take-off, after ChangeCamera has used the camera of the place
    // being left. Step 2 must therefore not advance again on landing.
    AdvancePlace();
}

void PlayerBonusCombat::PlayAction02() {
    ListenToTaps(true);
    SetTimeScale(kWindowTimeScale);
    CombatUI* ui = Display();
    if (::TapTimeBar* bar = ui ? ui->TapTimeBar() : nullptr) bar->Show();
    // Shown at the first tap window and left up for the rest of the fight until KillBoss hides it,
    // which is why step 9 shows only the bar.
    if (::MultiplierUI* panel = ui ? ui->MultiplierUI() : nullptr) panel->Show();
}

void PlayerBonusCombat::PlayAction03() {
    ListenToTaps(false);
    SetTimeScale(1);
    // The current place is left behind on purpose: step 4 advances it after the landing.
    PlayMove(2);
}

void PlayerBonusCombat::PlayAction04() {
    AdvancePlace();
    if (CombatUI* ui = Display()) ui->ShowEnemyDamageEffect();
    EnemyController* enemy = Enemy();
    if (EnemyVfxManager* vfx = enemy ? enemy->VfxManager() : nullptr) vfx->PlayKneeBleedVfx();
    MakeAttackEffect();
    PlayerController* player = Player();
    if (::PlayerAnimator* anim = player ? player->PlayerAnimator() : nullptr) anim->PlayWhirlChargeAnimation();
    if (PlayerVfxManager* vfx = player ? player->VfxManager() : nullptr) vfx->PlayBloodyHitVfx();
    // The player is looked up again after the delay, so the effect is skipped if the player is
    // gone by then.
    const sl::Ref<PlayerController> who(player);
    Routines::WaitAndDo(this, 0.2f, [who] {
        PlayerController* p = who.Get();
        if (PlayerVfxManager* vfx = p ? p->VfxManager() : nullptr) vfx->PlayWhirlVfx();
    });
    if (CameraShaker* shaker = CameraShaker::InstanceOrNull()) shaker->Shake(hitCameraShake.Get());
}

void PlayerBonusCombat::PlayAction05() {
    ChangeCamera();
    PlayMove(3);
    AdvancePlace();
    PlayerController* player = Player();
    if (::PlayerAnimator* anim = player ? player->PlayerAnimator() : nullptr) anim->PlayBackFlipAnimation();
    if (PlayerVfxManager* vfx = player ? player->VfxManager() : nullptr) vfx->PlayJumpVfx();
    EnemyController* enemy = Enemy();
    if (EnemyAnimator* foe = enemy ? enemy->Animator() : nullptr) foe->PlayKneelAnimation();
}

void PlayerBonusCombat::PlayAction06() {
    ChangeCamera();
    PlayerController* player = Player();
    if (::PlayerAnimator* anim = player ? player->PlayerAnimator() : nullptr) anim->PlayRightFlipAnimation();
    if (PlayerVfxManager* vfx = player ? player->VfxManager() : nullptr) vfx->PlayJumpVfx();
    PlayMove(4);
    AdvancePlace();
}

void PlayerBonusCombat::PlayAction07() {
    // No timer closes this window; the game stays slowed until a right swipe runs step 8.
    ListenToSwipes(true);
    SetTimeScale(kWindowTimeScale);
    if (CombatUI* ui = Display()) ui->ShowSwipeLeftTutorial(true);
}

void PlayerBonusCombat::PlayAction08() {
    ListenToSwipes(false);
    if (CombatUI* ui = Display()) ui->ShowSwipeLeftTutorial(false);
    SetTimeScale(1);
    ChangeCamera();
    PlayerController* player = Player();
    if (::PlayerAnimator* anim = player ? player->PlayerAnimator() : nullptr) anim->PlayRightFlipAnimation();
    if (PlayerVfxManager* vfx = player ? player->VfxManager() : nullptr) vfx->PlayJumpVfx();
    PlayMove(5);
    AdvancePlace();
}

void PlayerBonusCombat::PlayAction09() {
    ListenToTaps(true);
    SetTimeScale(kWindowTimeScale);
    CombatUI* ui = Display();
    if (::TapTimeBar* bar = ui ? ui->TapTimeBar() : nullptr) bar->Show();
}

void PlayerBonusCombat::PlayAction10() {
    ListenToTaps(false);
    SetTimeScale(1);
    ChangeCamera();
    // No AdvancePlace follows here or in step 11. Step 12 makes up for it before starting its own
    // jump.
    PlayMove(6);
}

void PlayerBonusCombat::PlayAction11() {
    if (CombatUI* ui = Display()) ui->ShowEnemyDamageEffect();
    EnemyController* enemy = Enemy();
    if (EnemyAnimator* foe = enemy ? enemy->Animator() : nullptr) foe->PlayHeadTrim(true);
    MakeAttackEffect();
    if (EnemyVfxManager* vfx = enemy ? enemy->VfxManager() : nullptr) vfx->PlayFaceBleedVfx();
    PlayerController* player = Player();
    if (::PlayerAnimator* anim = player ? player->PlayerAnimator() : nullptr) anim->PlaySlashComboAnimation();
    if (PlayerVfxManager* vfx = player ? player->VfxManager() : nullptr) vfx->PlaySlashComboVfx();
}

void PlayerBonusCombat::PlayAction12() {
    SetTimeScale(1);
    EnemyController* enemy = Enemy();
    if (EnemyAnimator* foe = enemy ? enemy->Animator() : nullptr) {
        foe->PlayHeadTrim(false);
        foe->PlayHeadHit();
    }
    PlayerController* player = Player();
    if (PlayerVfxManager* vfx = player ? player->VfxManager() : nullptr) vfx->PlayJumpVfx();
    // Must come after SetTimeScale above, which ends the moments owned by this object, including
    // the one the finished animation has just started. In the other order this moment would be
    // ended as soon as it began.
    if (SlowMotion* slow = SlowMotion::Hub()) slow->ScaleTime(timeScalePreset.Get(), this);
    // Settles the jump of step 10. Counting the start as place 0, the player now stands at place
    // 7, and move 7 leads to place 8.
    AdvancePlace();
    ChangeCamera();
    PlayMove(7);
}

void PlayerBonusCombat::PlayAction13() {
    ListenToSwipes(true);
    SetTimeScale(kWindowTimeScale);
    if (CombatUI* ui = Display()) ui->ShowSwipeLeftTutorial(true);
}

void PlayerBonusCombat::PlayAction14() {
    SetTimeScale(1);
    ListenToSwipes(false);
    if (CombatUI* ui = Display()) ui->ShowSwipeLeftTutorial(false);
    // Two advances are needed in this step. This one settles the jump of step 12, taking the
    // current place from 7 to 8; without it move 8 would aim at the place the player already
    // stands on. The one at the end moves on to place 9 for the jump now starting.
    AdvancePlace();
    PlayerController* player = Player();
    if (::PlayerAnimator* anim = player ? player->PlayerAnimator() : nullptr) anim->PlayRightFlipAnimation();
    if (PlayerVfxManager* vfx = player ? player->VfxManager() : nullptr) vfx->PlayJumpVfx();
    ChangeCamera();
    PlayMove(8);
    AdvancePlace();
}

void PlayerBonusCombat::PlayAction15() {
    const sl::Ref<PlayerBonusCombat> self(this);
    Routines::WaitAndDo(this, 0.3f, [self] {
        PlayerBonusCombat* me = self.Get();
        if (!me) return;
        me->ChangeCamera();
        // The last jump goes from place 9 to place 10, so the chain needs ten links after its
        // starting place. Its landing runs step 16.
        me->PlayMove(9);
    });
}

void PlayerBonusCombat::PlayAction16() {
    if (CombatUI* ui = Display()) ui->ShowTapTutorial(true);
    ListenToFinalTaps(true);
    PlayerController* player = Player();
    if (::PlayerAnimator* anim = player ? player->PlayerAnimator() : nullptr) anim->EnableMovement(false);
    // From here the timer leads to the end, however many taps come in.
    StartRoutine(DeathTimerRoutine());
}

// --- the final phase ----------------------------------------------------------------------------

void PlayerBonusCombat::Attack() {
    // A tap that comes too soon is dropped without restarting the cooldown. With 0.2 seconds, a
    // tap 0.15 seconds after a blow does nothing, and one 0.05 seconds later strikes.
    if (time < attackCooldown) return;
    time = 0;
    world().haptics().Play(sl::HapticType::Light);
    PlayerController* player = Player();
    if (::PlayerAnimator* anim = player ? player->PlayerAnimator() : nullptr) anim->PlayWhirlAnimation();
    if (PlayerVfxManager* vfx = player ? player->VfxManager() : nullptr) vfx->PlaySwordHitVfx();
    // With the default step of 2, a multiplier of 3 becomes 5 and then 7. The cooldown limits the
    // gain: 4 seconds at normal speed leave room for about 20 blows, or roughly 40 more.
    multiplier += multiplierStep;
    if (CameraShaker* shaker = CameraShaker::InstanceOrNull()) shaker->Shake(slashCameraShake.Get());
    ShowMultiplier();
    EnemyController* enemy = Enemy();
    if (EnemyAnimator* foe = enemy ? enemy->Animator() : nullptr) foe->PlayHeadTrim(true);
    if (EnemyVfxManager* vfx = enemy ? enemy->VfxManager() : nullptr) {
        vfx->PlayNeckBleedVfx();
        vfx->PlayNeckHitVfx();
    }
}

sl::Routine PlayerBonusCombat::DeathTimerRoutine() {
    if (CombatUI* ui = Display()) ui->ShowTimer(true, knockdownDuration);
    float elapsed = 0;
    while (elapsed < knockdownDuration) {
        co_await sl::NextFrame();
        // Scaled time is summed, so slow motion stretches the phase in real seconds while the
        // cooldown in Attack does not stretch. That leaves room for more blows.
        elapsed += this->sl::Component::time().deltaTime();
    }
    if (CombatUI* ui = Display()) {
        ui->ShowTimer(false, 0);
        ui->ShowTapTutorial(false);
    }
    // Closed before the cut starts, so the multiplier is final from here on and the traced value
    // is the one EndCombat hands over.
    ListenToFinalTaps(false);
    world().trace().Write("bonus_cut", {{"multiplier", multiplier}});
    PlayerController* player = Player();
    if (::PlayerAnimator* anim = player ? player->PlayerAnimator() : nullptr) {
        anim->PlayCutComboAnimation();
        // Clears a whirl trigger still pending from a late tap, which could otherwise start the
        // whirl after the cut.
        if (sl::Animator* animator = anim->Animator()) animator->ResetTrigger("Whirl");
    }
    const sl::Ref<PlayerBonusCombat> self(this);
    Routines::WaitAndDo(this, kCutDelay, [self] {
        // The kill waits for the cut animation to play, and is skipped if this component has gone
        // in the meantime.
        if (PlayerBonusCombat* me = self.Get()) me->KillBoss();
    });
}

void PlayerBonusCombat::KillBoss() {
    EnemyController* enemy = Enemy();
    EnemyCombatController* enemySide = enemy ? enemy->CombatController() : nullptr;
    // The enemy's behaviour is told directly, with no damage dealt through its health. EndCombat
    // is not called from this class, so the level end depends on that call coming back from
    // outside.
    if (::CombatBehavior* rival = enemySide ? enemySide->CombatBehavior() : nullptr) rival->HealthOver();
    if (EnemyVfxManager* vfx = enemy ? enemy->VfxManager() : nullptr) vfx->PlayNeckHitVfx();
    CombatUI* ui = Display();
    if (::MultiplierUI* panel = ui ? ui->MultiplierUI() : nullptr) panel->Hide();
}
