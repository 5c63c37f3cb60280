#pragma once
#include "platform/object/Component.h"

// Destroys its object a moment after it is enabled (short-lived objects that are not pooled).
class AutoDestroy : public sl::Component {
public:
    float sec = 1;

    void Fields(sl::FieldSet& f) override;
    void OnEnable() override;

private:
    sl::Routine DestroyAfter(float seconds);
};
