/*
 * Runs a timing bar whose needle swings until it is read. Show resets and grows the bar and starts
 * the swing, GetMultiplier freezes the needle, returns the award for its angle and lets the bar
 * pop and close through Hide. The tweens use unscaled time, so slow motion does not make the
 * timing easier.
 */
#include "combat/TapTimeBar.h"

#include <cmath>

#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"

SL_REGISTER_COMPONENT(TapTimeBar);

void BarSegment::Fields(sl::FieldSet& f) {
    f.Field("Limits", Limits);
    f.Field("Multiplier", Multiplier);
}

void TapTimeBar::Fields(sl::FieldSet& f) {
    f.Field("bar", bar);
    f.Field("arrow", arrow);
    f.Field("barSegments", barSegments);
    f.Field("moveCurve", moveCurve);
    f.Field("startRotation", startRotation);
    f.Field("targetRotation", targetRotation);
    f.Field("fadeDuration", fadeDuration);
    f.Field("moveDuration", moveDuration);
}

void TapTimeBar::Awake() {
    if (bar) bar->SetLocalScale(sl::Vec3(0.0f));
}

void TapTimeBar::Show() {
    sl::Transform* b = bar.Get();
    if (!b) return;
    // A closing tween left from Hide would go on shrinking the bar and switch its object off after
    // it had been shown again.
    StopTweens();
    b->SetLocalScale(sl::Vec3(0.0f));
    if (arrow) arrow->SetLocalEulerAngles(startRotation);
    b->gameObject().SetActive(true);
    growTween_ = sl::Tween::Scale(*b, 1.0f, fadeDuration).SetUnscaled(true);
    // The needle swings from the first frame: a tap during the grow-in reads where it is, not a
    // start angle that would pay without any timing.
    Move();
}

void TapTimeBar::Move() {
    sl::Transform* needle = arrow.Get();
    if (!needle) return;
    moveTween.Kill(false);
    // One sweep takes moveDuration and the loop then runs backwards without end: by default from
    // 60 to -60 degrees in one second and back in the next.
    sl::Tween swing = sl::Tween::LocalRotate(*needle, targetRotation, moveDuration)
                          .SetUnscaled(true)
                          .SetLoops(-1, sl::LoopType::Yoyo);
    if (!moveCurve.empty()) swing.SetEase(moveCurve);
    moveTween = swing;
}

void TapTimeBar::StopTweens() {
    growTween_.Kill(false);
    moveTween.Kill(false);
    // Whatever else still turns the needle (a swing started by an older show) stops with it.
    if (sl::Transform* needle = arrow.Get()) sl::Tween::KillTweensOf(*needle);
    if (sl::Transform* b = bar.Get()) sl::Tween::KillTweensOf(*b);
}

float TapTimeBar::GetMultiplier() {
    // The needle must stop before it is read. The award is returned at once, while the pop and the
    // closing play on afterwards.
    StopTweens();
    if (sl::Transform* b = bar.Get()) {
        const sl::Ref<TapTimeBar> self(this);
        sl::Tween::Scale(*b, 1.2f, 0.2f).SetEase(sl::Ease::OutExpo).SetUnscaled(true).OnComplete([self] {
            if (TapTimeBar* me = self.Get()) me->Hide();
        });
    }
    return DefineMultiplier();
}

float TapTimeBar::DefineMultiplier() const {
    float z = arrow ? arrow->localEulerAngles().z : 0.0f;
    // Brings the angle into the 0 to 360 range the limits are compared in: -60 becomes 300. A
    // segment crossing zero has to be split in two, as limits of 350 to 10 would match nothing.
    z = std::fmod(z, 360.0f);
    if (z < 0) z += 360.0f;
    // Halves go to the even neighbour, as the needle's reading has always been rounded.
    const float angle = std::nearbyint(z);
    float result = 1;
    for (const BarSegment& s : barSegments) {
        // The last matching segment wins, so on a shared border the later entry decides; an angle
        // outside them all gives 1.
        if (s.Limits.x <= angle && angle <= s.Limits.y) result = static_cast<float>(s.Multiplier);
    }
    return result;
}

void TapTimeBar::Hide() {
    growTween_.Kill(false);
    moveTween.Kill(false);
    if (sl::Transform* needle = arrow.Get()) sl::Tween::KillTweensOf(*needle);
    sl::Transform* b = bar.Get();
    if (!b) return;
    sl::Transform* t = b;
    // The object is switched off only after the shrink has finished, otherwise the closing would
    // not be seen.
    sl::Tween::Scale(*b, 0.0f, 0.1f).SetEase(sl::Ease::InExpo).SetUnscaled(true).OnComplete([t] {
        t->gameObject().SetActive(false);
    });
}
