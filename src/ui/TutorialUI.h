#pragma once
#include "platform/object/Component.h"
#include "platform/object/GameObject.h"

// The overlay of the level's start hint, shown while the level waits for its first touch.
class TutorialUI : public sl::Component {
public:
    sl::Ref<sl::GameObject> content;

    void Show();
    void Hide();
    bool IsShown() const { return content && content->activeSelf(); }
    void Fields(sl::FieldSet& f) override;
};
