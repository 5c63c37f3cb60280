#pragma once
#include "platform/object/Component.h"
#include "platform/object/Object.h"

namespace sl {
class CapsuleCollider;
class Transform;
}  // namespace sl

// Keeps the runner's contact capsule the size of the body on screen: its radius, height and centre
// follow the titan graphics' scale (form changes and growth steps), up to maxRadius so that the
// largest titan still fits beside a trap in the middle lane.
class FormCollider : public sl::Component {
public:
    sl::Ref<sl::CapsuleCollider> body;
    sl::Ref<sl::Transform> gfx;
    float maxRadius = 1.2f;

    void Start() override;
    void FixedUpdate() override;
    void Fields(sl::FieldSet& f) override;

    // The capsule's radius for a graphics scale.
    float RadiusFor(float scale) const;

private:
    float baseRadius_ = 0;
    float baseHeight_ = 0;
    float baseCenterY_ = 0;
    float applied_ = -1;
};
