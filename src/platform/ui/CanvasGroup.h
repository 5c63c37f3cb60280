#pragma once
#include "platform/object/Component.h"
#include "platform/tween/TweenTargets.h"

namespace sl {

// What the canvas groups over an object add up to.
struct GroupState {
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
};

// Fades and locks a whole UI subtree. Nested groups multiply their alphas and all must be
// interactable (and block raycasts) for the subtree to be, unless a group ignores its parents.
// interactable false keeps the pointer off the subtree's elements while they still take the hit;
// blocksRaycasts false lets the pointer pass through to what lies below.
class CanvasGroup : public Component, public IAlphaTarget {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    float GetAlpha() const override { return alpha; }
    void SetAlpha(float a) override { alpha = a; }

    // The enabled groups on the object and its ancestors, combined.
    static GroupState Effective(const GameObject& object);
    // Folds the object's own enabled groups into the state inherited from its parent.
    static void Apply(const GameObject& object, GroupState& state);
    // Folds this one group in (nothing when it is disabled or going).
    void Fold(GroupState& state) const;

    void Fields(FieldSet& f) override;
};

}  // namespace sl
