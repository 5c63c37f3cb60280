/*
 * Combines the canvas groups from the topmost ancestor down to an object into one GroupState, each
 * step starting from what the levels above left.
 */
#include "platform/ui/CanvasGroup.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/object/GameObject.h"

namespace sl {

SL_REGISTER_COMPONENT(CanvasGroup);

void CanvasGroup::Fold(GroupState& state) const {
    if (!enabled() || IsDestroyPending()) return;
    if (ignoreParentGroups) {
        // Replaces the whole state, so nothing from above survives; groups folded afterwards,
        // lower down or later on the same object, still combine with it.
        state = GroupState{alpha, interactable, blocksRaycasts};
    } else {
        // An alpha of 0.5 inside a group of 0.5 leaves 0.25.
        state.alpha *= alpha;
        state.interactable = state.interactable && interactable;
        state.blocksRaycasts = state.blocksRaycasts && blocksRaycasts;
    }
}

void CanvasGroup::Apply(const GameObject& object, GroupState& state) {
    for (const auto& c : object.components()) {
        if (auto* g = dynamic_cast<const CanvasGroup*>(c.get())) g->Fold(state);
    }
}

GroupState CanvasGroup::Effective(const GameObject& object) {
    // Top down, so that a group ignoring its parents resets what lies above it.
    std::vector<const GameObject*> chain;
    // Collected from the object upwards, hence the reverse walk below.
    for (const Transform* t = &object.transform(); t; t = t->parent()) chain.push_back(&t->gameObject());
    GroupState state;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) Apply(**it, state);
    return state;
}

void CanvasGroup::Fields(FieldSet& f) {
    f.Field("alpha", alpha);
    f.Field("interactable", interactable);
    f.Field("blocksRaycasts", blocksRaycasts);
    f.Field("ignoreParentGroups", ignoreParentGroups);
}

}  // namespace sl
