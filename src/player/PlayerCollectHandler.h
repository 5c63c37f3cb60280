#pragma once
#include "platform/object/Component.h"
#include "platform/object/GameObject.h"
#include "platform/object/Object.h"

// Names the point on the player that collected coins fly to.
class PlayerCollectHandler : public sl::Component {
public:
    sl::Ref<sl::GameObject> collectingTarget;

    sl::GameObject* CollectingTarget() const { return collectingTarget.Get(); }

    void Fields(sl::FieldSet& f) override;
};
