#pragma once
#include "platform/object/Component.h"
#include "platform/object/Math.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"

// A tweened turn by a set of angles, once or over and over. Each step adds its share of the turn
// to the object's rotation, so it combines with other rotations of the same object. An endless
// one is idle while far down the track and catches up its turn when it comes near.
class ObjectRotateControl : public sl::Component {
public:
    bool _isLoop = false;
    sl::Ease _rotateEaseType = sl::Ease::Linear;
    sl::Vec3 _rotateValue{0, 0, 0};  // Euler degrees
    float _rotateSpeed = 1;          // seconds of one turn
    sl::Sequence _rotateSequence;

    void Fields(sl::FieldSet& f) override;
    void Awake() override;

    void SimpleRotateObject();

private:
    float applied_ = 0;     // share of the turn given to the object in this loop
    int appliedLoops_ = 0;  // the sequence's loops when the last one ended here
};
