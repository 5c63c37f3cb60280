/*
 * Resizes a capsule collider to follow the scale of the graphics. Start() records the unscaled
 * sizes, and FixedUpdate() derives new ones from those instead of from the current capsule, so
 * repeated changes do not accumulate.
 */
#include "player/FormCollider.h"

#include <algorithm>
#include <cmath>

#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/object/Transform.h"
#include "platform/physics/CapsuleCollider.h"

SL_REGISTER_COMPONENT(FormCollider);

void FormCollider::Fields(sl::FieldSet& f) {
    f.Field("body", body);
    f.Field("gfx", gfx);
    f.Field("maxRadius", maxRadius);
}

void FormCollider::Start() {
    if (sl::CapsuleCollider* capsule = body.Get()) {
        baseRadius_ = capsule->radius();
        baseHeight_ = capsule->height();
        baseCenterY_ = capsule->center().y;
    }
    FixedUpdate();
}

float FormCollider::RadiusFor(float scale) const {
    // The cap never falls below the base radius. A base of 0.5 at scale 3 is held to a maxRadius
    // of 1.2.
    return std::min(baseRadius_ * scale, std::max(maxRadius, baseRadius_));
}

void FormCollider::FixedUpdate() {
    sl::CapsuleCollider* capsule = body.Get();
    const sl::Transform* g = gfx.Get();
    if (!capsule || !g) return;
    const float scale = std::max(g->localScale().x, 0.01f);
    // Growth steps tween the scale: skip the tiny changes in between to spare the physics world.
    if (applied_ > 0 && std::fabs(scale - applied_) < 0.02f) return;
    applied_ = scale;
    const float radius = RadiusFor(scale);
    // Height and centre use the capped ratio, keeping the capsule's proportions: in that example k
    // is 2.4, not 3.
    const float k = baseRadius_ > 0 ? radius / baseRadius_ : scale;
    capsule->SetRadius(radius);
    capsule->SetHeight(std::max(baseHeight_ * k, 2.0f * radius));
    sl::Vec3 c = capsule->center();
    c.y = baseCenterY_ * k;
    capsule->SetCenter(c);
}
