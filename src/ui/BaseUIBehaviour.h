#pragma once
#include "platform/object/Component.h"
#include "platform/object/GameObject.h"

namespace sl {
class Button;
}

namespace Ondrel::UI {

// Base of every screen: it initialises itself when the game loop is ready
// (GameC.OnInitCompleted) and is shown and hidden through its content object.
class BaseUIBehaviour : public sl::Component {
public:
    bool hideOnInit = false;
    sl::Ref<sl::GameObject> content;

    void Start() override;
    void Fields(sl::FieldSet& f) override;

    virtual void Init();
    virtual void Show();
    virtual void Hide();

    void SetButtonInteractable(sl::Button* button, bool enable);
    // Shown and not hidden since (an end screen that fades out counts as hidden at once).
    bool IsShown() const { return visible_; }

protected:
    bool visible_ = false;

    // The "screen" trace event, named after the screen's type.
    void TraceScreen(bool shown);
    // A delayed button comes in: scale 0, active, then an elastic grow to exactly 1.
    void PopIn(sl::Button* button);
};

}  // namespace Ondrel::UI
