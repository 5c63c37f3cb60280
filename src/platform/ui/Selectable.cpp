/*
 * Tracks whether a control is pressed or disabled and derives the tint for its target graphic. The
 * graphic holds a reference back to its tint source, set on enabling and released on disabling,
 * and CurrentTint computes the colour from the present state. Pointer events change just the
 * pressed flag.
 */
#include "platform/ui/Selectable.h"

#include "platform/data/FieldSet.h"
#include "platform/object/GameObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"

namespace sl {

void ColorBlock::Fields(FieldSet& f) {
    f.Field("normalColor", normalColor);
    f.Field("pressedColor", pressedColor);
    f.Field("disabledColor", disabledColor);
    f.Field("colorMultiplier", colorMultiplier);
}

bool Selectable::IsInteractable() const { return interactable && CanvasGroup::Effective(gameObject()).interactable; }

void Selectable::SetTargetGraphic(Graphic* g) {
    // Releases the old graphic only if this control still tints it; another one may have taken it
    // over.
    if (Graphic* old = targetGraphic.Get(); old && old->tintSource_.Get() == this) old->tintSource_.Reset();
    targetGraphic.Reset(g);
    if (g && isActiveAndEnabled()) g->tintSource_.Reset(this);
}

SelectionState Selectable::currentState() const {
    // Checked first, so a control disabled while held shows as disabled.
    if (!IsInteractable()) return SelectionState::Disabled;
    return pressed_ ? SelectionState::Pressed : SelectionState::Normal;
}

Color Selectable::CurrentTint() const {
    if (transition != SelectableTransition::ColorTint) return Color::White();
    Color c = colors.normalColor;
    switch (currentState()) {
        case SelectionState::Pressed: c = colors.pressedColor; break;
        case SelectionState::Disabled: c = colors.disabledColor; break;
        case SelectionState::Normal: break;
    }
    const float m = colors.colorMultiplier;
    // Alpha is scaled as well, and nothing is clamped: 0.8 with a multiplier of 2 gives 1.6.
    return Color(c.r * m, c.g * m, c.b * m, c.a * m);
}

void Selectable::OnPointerDown(const PointerEventData&) { pressed_ = true; }
void Selectable::OnPointerUp(const PointerEventData&) { pressed_ = false; }

void Selectable::Awake() {
    if (!GetComponent<RectTransform>()) gameObject().AddComponent<RectTransform>();
    // A target that is already set wins over the graphic on the same object.
    if (!targetGraphic) targetGraphic.Reset(GetComponent<Graphic>());
}

void Selectable::OnEnable() {
    if (Graphic* g = targetGraphic.Get()) g->tintSource_.Reset(this);
}

void Selectable::OnDisable() {
    // Cleared here so that a control disabled while held does not come back pressed.
    pressed_ = false;
    if (Graphic* g = targetGraphic.Get(); g && g->tintSource_.Get() == this) g->tintSource_.Reset();
}

void Selectable::Fields(FieldSet& f) {
    f.Field("interactable", interactable);
    f.Enum("transition", transition,
           {{"None", SelectableTransition::None}, {"ColorTint", SelectableTransition::ColorTint}});
    f.Field("colors", colors);
    f.Field("targetGraphic", targetGraphic);
}

}  // namespace sl
