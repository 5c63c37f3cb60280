#include "presentation/ObjectRotateControl.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/object/Transform.h"

SL_REGISTER_COMPONENT(ObjectRotateControl);

void ObjectRotateControl::Fields(sl::FieldSet& f) {
    f.Field("_isLoop", _isLoop);
    f.Enum("_rotateEaseType", _rotateEaseType, SL_EASE_TABLE);
    f.Field("_rotateValue", _rotateValue);
    f.Field("_rotateSpeed", _rotateSpeed);
}

void ObjectRotateControl::Awake() { SimpleRotateObject(); }

void ObjectRotateControl::SimpleRotateObject() {
    applied_ = 0;
    sl::Tween turn = sl::Tween::Value<float>(*this, 0.0f, 1.0f, _rotateSpeed, [this](const float& share) {
        // A new loop starts again from nothing: finish the last one's share first.
        const float step = share >= applied_ ? share - applied_ : (1.0f - applied_) + share;
        applied_ = share;
        transform().Rotate(_rotateValue * step);
    });
    turn.SetEase(_rotateEaseType);
    _rotateSequence = sl::Tween::NewSequence(*this);
    _rotateSequence.Append(turn);
    if (_isLoop) _rotateSequence.SetLoops(-1);
}
