/*
 * Turns an object's movement into a fading ribbon. Sample drops expired points and then either
 * lays a new one or lets a provisional head follow the object; RebuildView derives the drawn
 * points from both. Laid points keep their time and not their age, so widths and colours are
 * worked out afresh at each step.
 */
#include "platform/fx/TrailRenderer.h"

#include <algorithm>

#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/fx/FxSystem.h"
#include "platform/fx/Renderables.h"
#include "platform/loop/World.h"

namespace sl {

SL_REGISTER_COMPONENT(TrailRenderer);

namespace {
// A very fast object with a tiny vertex distance must not grow the ribbon without bound.
constexpr size_t kMaxPoints = 4096;
}  // namespace

void TrailRenderer::Clear() {
    laid_.clear();
    view_.clear();
    hasHead_ = false;
}

void TrailRenderer::Sample(double now) {
    // Points are laid in time order, so checking the front is enough to find the expired ones. A
    // time of zero or less removes each point laid before.
    const double life = std::max(time, 0.0f);
    while (!laid_.empty() && now - laid_.front().time >= life) laid_.pop_front();
    hasHead_ = false;
    if (emitting) {
        const Vec3 p = transform().position();
        if (laid_.empty() || glm::distance(laid_.back().position, p) >= minVertexDistance) {
            laid_.push_back({p, now});
            while (laid_.size() > kMaxPoints) laid_.pop_front();
        } else {
            head_ = p;
            // A head on top of the last laid point would add a segment without length, so it is
            // left out.
            hasHead_ = glm::distance(laid_.back().position, p) > 1e-6f;
        }
    }
    RebuildView(now);
}

void TrailRenderer::RebuildView(double now) {
    view_.clear();
    view_.reserve(laid_.size() + 1);
    // Keeps the division below from being by zero. With time 5, an age of 2.5 gives t = 0.5,
    // halfway between the start and end widths.
    const float life = std::max(time, 1e-6f);
    auto point = [&](const Vec3& position, float age) {
        const float t = Clamp01(age / life);
        view_.push_back({position, age, Lerp(startWidth, endWidth, t), LerpColor(startColor, endColor, t)});
    };
    for (const Laid& l : laid_) point(l.position, static_cast<float>(now - l.time));
    if (hasHead_) point(head_, 0);
}

void TrailRenderer::OnEnable() {
    world().System<FxSystem>();
    world().System<Renderables>().trails.Add(this);
}

void TrailRenderer::OnDisable() {
    world().System<Renderables>().trails.Remove(this);
    // Switched off while the object jumps (a ball going back to its barrel): no streak across.
    Clear();
}

void TrailRenderer::Fields(FieldSet& f) {
    f.Field("time", time);
    f.Field("minVertexDistance", minVertexDistance);
    f.Field("startWidth", startWidth);
    f.Field("endWidth", endWidth);
    f.Field("startColor", startColor);
    f.Field("endColor", endColor);
    f.Field("emitting", emitting);
}

}  // namespace sl
