/*
 * Draws the duel's display: health bars, tap power, tutorials, timer, damage flashes and the
 * multiplier label. Callers push values in, and nothing here decides the fight. Show resets the
 * bars before it brings elements up, and Hide shrinks them away; both go through the same pair of
 * helpers. Changes that take time run either as routines stepped once a frame or as tweens. Parts
 * missing from the scene are skipped, so a display with only some of them wired still works.
 */
#include "combat/CombatUI.h"

#include <algorithm>

#include "combat/TapTimeBar.h"
#include "core/UIFormat.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/device/Trace.h"
#include "platform/loop/World.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "world/finish/MultiplierUI.h"

SL_REGISTER_COMPONENT(CombatUI);

void CombatUI::Fields(sl::FieldSet& f) {
    f.Field("content", content);
    f.Field("fadeTime", fadeTime);
    f.Field("healthBarPlayerView", healthBarPlayerView);
    f.Field("healthBar1Player", healthBar1Player);
    f.Field("healthBar2Player", healthBar2Player);
    f.Field("healthBarEnemyView", healthBarEnemyView);
    f.Field("healthBar1Enemy", healthBar1Enemy);
    f.Field("healthBar2Enemy", healthBar2Enemy);
    f.Field("tapPowerBarView", tapPowerBarView);
    f.Field("tapPowerBar", tapPowerBar);
    f.Field("tapTutorialView", tapTutorialView);
    f.Field("tooSmallView", tooSmallView);
    f.Field("swipeTutorialView", swipeTutorialView);
    f.Field("timeToFill", timeToFill);
    f.Field("fillCurve", fillCurve);
    f.Field("timerView", timerView);
    f.Field("timerIcon", timerIcon);
    f.Field("timerBar", timerBar);
    f.Field("playerDamageEffect", playerDamageEffect);
    f.Field("enemyDamageEffect", enemyDamageEffect);
    f.Field("damageCurve", damageCurve);
    f.Field("multiplierTxt", multiplierTxt);
    f.Field("tapTimeBar", tapTimeBar);
    f.Field("swipeLeftTutorial", swipeLeftTutorial);
    f.Field("multiplierUI", multiplierUI);
    f.Field("multiplierTextFormat", multiplierTextFormat);
}

// An empty curve in the scene is the straight line.
float CombatUI::Fill(float fraction) const { return fillCurve.empty() ? fraction : fillCurve.Evaluate(fraction); }
// Shapes both damage flashes, while Fill shapes only the trailing health bars. The fraction is the
// share of the phase that has passed.
float CombatUI::Damage(float fraction) const { return damageCurve.empty() ? fraction : damageCurve.Evaluate(fraction); }

// A false flag leaves its element as it is and does not hide it. The bars are reset first, so a
// new duel does not open with the fills of the last one.
void CombatUI::Show(bool tapPowerBar_, bool tapTutorial, bool swipeTutorial, bool healthBar) {
    ResetView();
    if (content) content->SetActive(true);
    AnimateShow(tapPowerBarView.Get(), tapPowerBar_);
    AnimateShow(tapTutorialView.Get(), tapTutorial);
    AnimateShow(healthBarEnemyView.Get(), healthBar);
    AnimateShow(healthBarPlayerView.Get(), healthBar);
    AnimateShow(swipeTutorialView.Get(), swipeTutorial);
    world().trace().Write("screen", {{"name", "CombatUI"}, {"shown", true}});
}

// Only the flagged elements are shrunk away; content itself stays active. A call with no flag set
// changes nothing, not even the warning.
void CombatUI::Hide(bool tapPowerBar_, bool tapTutorial, bool swipeTutorial, bool healthBar) {
    AnimateHide(tapPowerBarView.Get(), tapPowerBar_);
    AnimateHide(tapTutorialView.Get(), tapTutorial);
    AnimateHide(healthBarEnemyView.Get(), healthBar);
    AnimateHide(healthBarPlayerView.Get(), healthBar);
    AnimateHide(swipeTutorialView.Get(), swipeTutorial);
    // The warning stays only until the duel it announced is decided.
    if (tapPowerBar_ || tapTutorial || swipeTutorial || healthBar) ShowTooSmallWarning(false);
}

// Returns early when the warning is already in the state asked for, so repeated calls with true do
// not show it again.
void CombatUI::ShowTooSmallWarning(bool show) {
    sl::Transform* warning = tooSmallView.Get();
    if (!warning || warning->gameObject().activeSelf() == show) return;
    if (show) {
        AnimateShow(warning, true);
    } else {
        AnimateHide(warning, true);
    }
}

void CombatUI::ResetView() {
    for (sl::Image* fill :
         {healthBar1Player.Get(), healthBar2Player.Get(), healthBar1Enemy.Get(), healthBar2Enemy.Get()}) {
        if (fill) fill->SetFillAmount(1.0f);
    }
    if (tapPowerBar) tapPowerBar->SetFillAmount(0.0f);
}

// The first bar jumps to the new value and the second follows it down over timeToFill, so the gap
// between them shows the size of the blow. Values are fill fractions, not health points.
void CombatUI::SetPlayerHealth(float healthValue) {
    if (healthBar1Player) healthBar1Player->SetFillAmount(healthValue);
    if (healthBar2Player) StartRoutine(FillRoutine(healthBar2Player, healthValue));
}

void CombatUI::SetEnemyHealth(float healthValue) {
    if (healthBar1Enemy) healthBar1Enemy->SetFillAmount(healthValue);
    if (healthBar2Enemy) StartRoutine(FillRoutine(healthBar2Enemy, healthValue));
}

// The image is passed as a reference of its own and tested again after each wait, since it may be
// gone by then. With a straight curve, a bar going from 1.0 to 0.6 stands at 0.8 at half of
// timeToFill.
sl::Routine CombatUI::FillRoutine(sl::Ref<sl::Image> fill, float target) {
    const float start = fill ? fill->fillAmount : target;
    float elapsed = 0;
    co_await sl::NextFrame();
    while (elapsed < timeToFill) {
        // Clamping makes the last step land on exactly timeToFill, so the curve is read at 1
        // whatever the frame rate.
        elapsed = std::clamp(elapsed + time().deltaTime(), 0.0f, timeToFill);
        if (!fill) co_return;
        fill->SetFillAmount(start + (target - start) * Fill(timeToFill > 0 ? elapsed / timeToFill : 1.0f));
        co_await sl::NextFrame();
    }
}

void CombatUI::SetTapPower(float tapPowerValue) {
    if (tapPowerBar) tapPowerBar->SetFillAmount(tapPowerValue);
}

void CombatUI::ShowTapTutorial(bool show) {
    if (tapTutorialView) tapTutorialView->gameObject().SetActive(show);
}

void CombatUI::ShowSwipeTutorial(bool show) {
    if (swipeTutorialView) swipeTutorialView->gameObject().SetActive(show);
}

void CombatUI::ShowPlayerDamageEffect() {
    sl::Image* overlay = playerDamageEffect.Get();
    if (!overlay) return;
    // Read before the alpha is zeroed, because this value is both the height of the flash and what
    // the routine puts back at the end.
    const float peak = overlay->alpha();
    overlay->SetAlpha(0.0f);
    overlay->gameObject().SetActive(true);
    // A flash still running is stopped first, or two routines would write the same alpha.
    if (playerDamageEffectRoutine) StopRoutine(playerDamageEffectRoutine);
    playerDamageEffectRoutine = StartRoutine(PlayerDamageRoutine(peak));
}

// Fades up to the peak and back to nothing, 0.3 seconds each way. With a straight curve and a peak
// of 0.8, the alpha is 0.4 after 0.15 seconds.
sl::Routine CombatUI::PlayerDamageRoutine(float peak) {
    constexpr float kPhase = 0.3f;
    const sl::Ref<sl::Image> overlay = playerDamageEffect;
    float elapsed = 0;
    while (elapsed <= kPhase) {
        if (overlay) overlay->SetAlpha(peak * Damage(elapsed / kPhase));
        elapsed += time().deltaTime();
        co_await sl::NextFrame();
    }
    elapsed = 0;
    while (elapsed <= kPhase) {
        if (overlay) overlay->SetAlpha(peak + (0.0f - peak) * Damage(elapsed / kPhase));
        elapsed += time().deltaTime();
        co_await sl::NextFrame();
    }
    if (overlay) {
        overlay->gameObject().SetActive(false);
        // The alpha goes back to the peak once the overlay is off, because the next flash reads
        // its peak from there.
        overlay->SetAlpha(peak);
    }
}

void CombatUI::ShowEnemyDamageEffect() {
    sl::Image* overlay = enemyDamageEffect.Get();
    if (!overlay) return;
    const float peak = overlay->alpha();
    // Far above full opacity on purpose: the flash stays solid for most of each phase.
    overlay->SetAlpha(50.0f);
    overlay->gameObject().SetActive(true);
    if (enemyDamageEffectRoutine) StopRoutine(enemyDamageEffectRoutine);
    enemyDamageEffectRoutine = StartRoutine(EnemyDamageRoutine(peak));
}

// Odd phases fall from 50 to the peak and even ones climb back, so four phases of 0.2 seconds give
// two dips. With a peak of 0.5 and a straight curve, the value is still 25.25 halfway down and
// drops under 1 only in about the last hundredth of the phase.
sl::Routine CombatUI::EnemyDamageRoutine(float peak) {
    constexpr float kPhase = 0.2f;
    const sl::Ref<sl::Image> overlay = enemyDamageEffect;
    for (int phase = 1; phase <= 4; ++phase) {
        float elapsed = 0;
        while (elapsed <= kPhase) {
            const float k = Damage(elapsed / kPhase);
            const float a = phase % 2 == 1 ? 50.0f + (peak - 50.0f) * k : peak + (50.0f - peak) * k;
            if (overlay) overlay->SetAlpha(a);
            elapsed += time().deltaTime();
            co_await sl::NextFrame();
        }
    }
    if (overlay) {
        overlay->gameObject().SetActive(false);
        overlay->SetAlpha(peak);
    }
}

void CombatUI::ShowTimer(bool show, float duration) {
    // Filled before the routine starts, because TimerRoutine takes the bar's current fill as its
    // starting point.
    if (timerBar) timerBar->SetFillAmount(1.0f);
    if (timerIcon) {
        timerIcon->SetLocalEulerAngles({0, 0, 180});
        sl::Tween::LocalRotate(*timerIcon, {0, 0, 0}, 0.5f);
    }
    if (timerView) timerView->gameObject().SetActive(show);
    if (show) StartRoutine(TimerRoutine(duration));
}

// Drains the bar evenly: with a duration of 4 seconds, 0.75 is left after 1 second. A duration of
// zero skips the loop, and the last line empties the bar at once.
sl::Routine CombatUI::TimerRoutine(float duration) {
    const sl::Ref<sl::Image> fill = timerBar;
    const float start = fill ? fill->fillAmount : 1.0f;
    float elapsed = 0;
    while (elapsed < duration) {
        elapsed = std::min(elapsed + time().deltaTime(), duration);
        if (fill) fill->SetFillAmount(start + (0.0f - start) * (duration > 0 ? elapsed / duration : 1.0f));
        co_await sl::NextFrame();
    }
    if (fill) fill->SetFillAmount(0.0f);
}

// The label may be null here, since both helpers accept that. Showing sets the scale to 1 and the
// text to the multiplier 1, so the number of the previous duel does not reappear.
void CombatUI::ShowMultiplierText(bool show) {
    sl::Transform* label = multiplierTxt ? &multiplierTxt->transform() : nullptr;
    if (show) {
        AnimateShow(label, true);
        SetMultiplierText(Ondrel::UI::FixedOne(1.0f));
    } else {
        AnimateHide(label, true);
    }
}

void CombatUI::SetMultiplierText(const std::string& text) {
    if (!multiplierTxt) return;
    multiplierTxt->SetText(Ondrel::UI::FormatLabel(multiplierTextFormat, {text}));
    // The target is a fixed scale, so calls in quick succession do not make the label grow beyond
    // 1.1.
    sl::Tween::Scale(multiplierTxt->transform(), 1.1f, 0.1f);
}

void CombatUI::ShowSwipeLeftTutorial(bool show) {
    sl::Transform* hint = swipeLeftTutorial.Get();
    if (!hint) return;
    if (show) {
        hint->SetLocalScale(sl::Vec3(0.0f));
        hint->gameObject().SetActive(true);
        // Runs on unscaled time, so the hint appears at its normal pace even while the game is
        // slowed down.
        sl::Tween::Scale(*hint, 1.0f, 0.1f).SetEase(sl::Ease::InExpo).SetUnscaled(true);
    } else {
        sl::Transform* t = hint;
        sl::Tween::Scale(*hint, 0.0f, 0.1f).SetEase(sl::Ease::InExpo).SetUnscaled(true).OnComplete([t] {
            t->gameObject().SetActive(false);
        });
    }
}

// Appears at once, without a tween. The scale has to be restored because AnimateHide leaves it at
// 0, and an element merely activated again would stay invisible.
void CombatUI::AnimateShow(sl::Transform* element, bool animate) {
    if (!element || !animate) return;
    element->SetLocalScale(sl::Vec3(1.0f));
    element->gameObject().SetActive(true);
}

// Elements that are off, or under a parent that is off, are skipped. The object is switched off
// only when the tween completes; doing it earlier would cut the shrinking short.
void CombatUI::AnimateHide(sl::Transform* element, bool animate) {
    if (!element || !animate || !element->gameObject().activeInHierarchy()) return;
    sl::Transform* t = element;
    sl::Tween::Scale(*element, 0.0f, fadeTime).SetEase(sl::Ease::InOutExpo).OnComplete([t] {
        t->SetLocalScale(sl::Vec3(0.0f));
        t->gameObject().SetActive(false);
    });
}
