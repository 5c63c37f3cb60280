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
    appliedLoops_ = 0;
    sl::Tween turn = sl::Tween::Value<float>(*this, 0.0f, 1.0f, _rotateSpeed, [this](const float& share) {
        // A new loop starts again from nothing: finish the last one's share first.
        const float step = share >= applied_ ? share - applied_ : (1.0f - applied_) + share;
        if (share < applied_) {
            // Whole turns passed while it was idle far away (a sequence finishes only the pass it was in).
            const int loops = _rotateSequence.CompletedLoops();
            if (loops - appliedLoops_ > 1)
                transform().Rotate(_rotateValue * static_cast<float>(loops - appliedLoops_ - 1));
            appliedLoops_ = loops;
        }
        applied_ = share;
        transform().Rotate(_rotateValue * step);
    });
    turn.SetEase(_rotateEaseType);
    _rotateSequence = sl::Tween::NewSequence(*this);
    _rotateSequence.Append(turn);
    if (_isLoop) _rotateSequence.SetLoops(-1).IdleWhenFar(transform());
}
