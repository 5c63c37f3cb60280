#pragma once
#include "platform/object/Component.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/Graphic.h"

namespace sl {

enum class SelectionState { Normal = 0, Pressed = 1, Disabled = 2 };
enum class SelectableTransition { None = 0, ColorTint = 1 };

// Tints of a control's target graphic per state (multiplied with the graphic's own colour).
struct ColorBlock {
    Color normalColor = Color::White();
    Color pressedColor{0.784f, 0.784f, 0.784f, 1.0f};
    Color disabledColor{0.784f, 0.784f, 0.784f, 0.502f};
    float colorMultiplier = 1;
    void Fields(FieldSet& f);
};

// Base of the controls (buttons, toggles): the interactable flag and the colour tint of the
// target graphic for the renderer. The event system hands a control nothing while it, or a
// canvas group over it, is not interactable.
class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    bool interactable = true;
    SelectableTransition transition = SelectableTransition::ColorTint;
    ColorBlock colors;
    Ref<Graphic> targetGraphic;  // defaults to the graphic on the same object

    bool IsInteractable() const;
    void SetInteractable(bool value) { interactable = value; }
    void SetTargetGraphic(Graphic* g);
    SelectionState currentState() const;
    bool isPressed() const { return pressed_; }
    // Tint the renderer multiplies into the target graphic's colour.
    Color CurrentTint() const;

    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Fields(FieldSet& f) override;

private:
    friend class EventSystem;  // lets go of a press that ended while the control was locked
    bool pressed_ = false;
};

}  // namespace sl
