/*
 * Start subscribes to the segments and to the saved upgrade, then places the limit wall. From then
 * on a segment event raises the multiplier and recolours that segment, while a change of the
 * upgrade goes through UsableBoost and SetLimitWall to move the wall. The order of the segment
 * list matters: its ends span the colour range, and its indices decide where the wall stands.
 * OnDestroy removes the subscriptions.
 */
#include "world/finish/Finish.h"

#include <algorithm>
#include <cmath>

#include "core/UIFormat.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/device/Trace.h"
#include "platform/fx/MeshRenderer.h"
#include "platform/loop/World.h"
#include "platform/object/GameObject.h"
#include "platform/ui/Text.h"
#include "save/SaveLoadSystem.h"
#include "world/finish/FinishSegment.h"

SL_REGISTER_COMPONENT(Finish);

namespace {
// Below this the wall's segment number would fall before the row (an upgrade not stored yet).
constexpr float kLowestUsableBoost = 0.7f;
}  // namespace

void Finish::Fields(sl::FieldSet& f) {
    f.Field("segments", segments);
    f.Field("segmentInstance", segmentInstance);
    f.Field("colorGradient", colorGradient);
    f.Field("multipliersStep", multipliersStep);
    f.Field("limitWall", limitWall);
    f.Field("limitWallText", limitWallText);
    f.Field("walls", walls);
    f.Field("triggeredMultiplier", triggeredMultiplier);
    f.Field("defaultMultiplierBoost", defaultMultiplierBoost);
}

sl::Component::WiringFault Finish::CheckWiring() const {
    if (segments.size() < 2) return {"segments", "a finish needs at least two segments"};
    for (size_t i = 0; i < segments.size(); ++i) {
        if (!segments[i]) return {"segments[" + std::to_string(i) + "]", "not set"};
    }
    // Equal ends would leave no distance to spread the colour gradient over.
    if (segments.front()->transform().position().z == segments.back()->transform().position().z) {
        return {"segments", "the first and the last segment stand at the same z"};
    }
    if (!limitWall) return {"limitWall", "not set: nothing would stop the thrown enemy"};
    for (size_t i = 0; i < walls.size(); ++i) {
        if (!walls[i]) return {"walls[" + std::to_string(i) + "]", "not set"};
    }
    return {};
}

void Finish::Start() {
    // Keeps the configured value as the base for counting, because triggeredMultiplier is
    // overwritten at each segment.
    startMultiplier_ = triggeredMultiplier;
    for (const auto& s : segments) {
        if (FinishSegment* segment = s.Get())
            segment->OnTriggeredEvent.Subscribe(this, &Finish::FinishSegment_Triggered);
    }
    if (!segments.empty() && segments.front() && segments.back()) {
        startFinishPosition = segments.front()->transform().position().z;
        endFinishPosition = segments.back()->transform().position().z;
    }
    // Stays 0 without a save system, which UsableBoost rejects in favour of the default.
    float saved = 0;
    if (SaveLoadSystem* save = SaveLoadSystem::InstanceOrNull()) {
        StoredValue<float>& boost = save->Data().Shop.MultiplierBoost;
        boost.OnValueChanged.Subscribe(this, &Finish::SavedBoostChanged);
        boostSubscribed_ = true;
        saved = boost.Value();
    }
    SetLimitWall(UsableBoost(saved));
    // Has to follow SetLimitWall, since the walls are compared with the place the limit wall has
    // just been given; those beyond it are switched off.
    if (sl::Transform* wall = limitWall.Get()) {
        const float limitZ = wall->position().z;
        for (const auto& w : walls) {
            if (sl::Transform* t = w.Get(); t && t->position().z > limitZ) t->gameObject().SetActive(false);
        }
    }
}

void Finish::OnDestroy() {
    for (const auto& s : segments) {
        if (FinishSegment* segment = s.Get())
            segment->OnTriggeredEvent.Unsubscribe(this, &Finish::FinishSegment_Triggered);
    }
    // The flag limits this to a subscription that was really made, and the save system is looked
    // up again because it may already be gone.
    if (boostSubscribed_) {
        if (SaveLoadSystem* save = SaveLoadSystem::InstanceOrNull()) {
            save->Data().Shop.MultiplierBoost.OnValueChanged.Unsubscribe(this, &Finish::SavedBoostChanged);
        }
        boostSubscribed_ = false;
    }
}

float Finish::UsableBoost(float saved) const {
    // NaN, infinities and values under 0.7 all give the default; a saved 0 therefore becomes 5.0
    // unless the field was changed.
    return std::isfinite(saved) && saved >= kLowestUsableBoost ? saved : defaultMultiplierBoost;
}

void Finish::SavedBoostChanged(float value) { SetLimitWall(UsableBoost(value)); }

int Finish::LimitSegmentIndex(float limitMultiplier) const {
    // For an empty row this is -1; the max below then keeps the upper bound from dropping under
    // the lower one, and the result is 0.
    const int last = static_cast<int>(segments.size()) - 1;
    // Each 0.2 of upgrade is one segment: 1.0 gives index 1 and 5.0 gives 21. Rounding matters
    // because 5.2 as a float is slightly too small, and truncating would give 21 instead of 22.
    const double raw = std::nearbyint(static_cast<double>(limitMultiplier) * 5.0 - 4.0);
    // Held on the row from both sides: an index before the first segment would point at nothing.
    return static_cast<int>(std::clamp(raw, 0.0, static_cast<double>(std::max(last, 0))));
}

void Finish::SetLimitWall(float limitMultiplier) {
    limitMultiplier_ = limitMultiplier;
    // The label shows the value as given, even when the index is clamped to the last segment.
    if (sl::Text* label = limitWallText.Get()) label->SetText("x" + Ondrel::UI::FixedOne(limitMultiplier));
    // LimitSegmentIndex returns 0 for an empty row, so this check must come before the lookup.
    if (segments.empty()) return;
    const FinishSegment* segment = segments[static_cast<size_t>(LimitSegmentIndex(limitMultiplier))].Get();
    if (sl::Transform* wall = limitWall.Get(); wall && segment) wall->SetPosition(segment->transform().position());
}

void Finish::FinishSegment_Triggered(sl::MeshRenderer* meshRenderer) {
    // Counted from the start value rather than summed step by step, so twenty steps of 0.2 make
    // exactly 4 more and the truncated reward does not lose a coin to rounding.
    ++segmentsPassed_;
    // Starting at 1 with a step of 0.2, the third segment gives 1.6.
    triggeredMultiplier = startMultiplier_ + multipliersStep * static_cast<float>(segmentsPassed_);
    world().trace().Write("finish_multiplier", {{"value", triggeredMultiplier}});
    PlatformColorSwap(meshRenderer);
}

void Finish::PlatformColorSwap(sl::MeshRenderer* meshRenderer) {
    if (!meshRenderer) return;
    const float span = endFinishPosition - startFinishPosition;
    const float z = meshRenderer->transform().position().z;
    // Position along the row as a fraction: with ends at 10 and 50, a segment at 20 gives 0.25. A
    // row running towards lower z works too, as both differences change sign.
    const float at = span != 0 ? (z - startFinishPosition) / span : 0.0f;
    meshRenderer->SetColor("_Color", colorGradient.Evaluate(at));
}
