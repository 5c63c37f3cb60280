#pragma once
#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Math.h"
#include "platform/tween/Curve.h"
#include "platform/tween/Tween.h"

namespace sl {
class FieldSet;
}

// An angle range of the timing bar (whole degrees, both ends included) and what it awards.
struct BarSegment {
    sl::Vec2 Limits{0, 0};
    int Multiplier = 1;

    void Fields(sl::FieldSet& f);
};

// The swinging-needle timing bar: the needle sweeps back and forth on real time, and a tap stops it
// over a segment whose multiplier it awards.
class TapTimeBar : public sl::Component {
public:
    sl::Ref<sl::Transform> bar;
    sl::Ref<sl::Transform> arrow;
    std::vector<BarSegment> barSegments;
    sl::Curve moveCurve;
    sl::Vec3 startRotation{0, 0, 60};
    sl::Vec3 targetRotation{0, 0, -60};
    float fadeDuration = 0.4f;
    float moveDuration = 1.0f;
    sl::Tween moveTween;

    void Show();
    void Move();
    float GetMultiplier();
    float DefineMultiplier() const;
    void Hide();

    void Awake() override;
    void Fields(sl::FieldSet& f) override;

private:
    void StopTweens();
    sl::Tween growTween_;
};
