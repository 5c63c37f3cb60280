#pragma once
#include <string>

#include "platform/loop/WorldSystem.h"
#include "platform/object/Event.h"
#include "platform/ui/Selectable.h"

namespace sl {

class Text;

// A one-line text box. A tap gives it the keyboard; typed text arrives through TextInput (the
// window's keyboard) or SetText (tests, scripts). Its label shows the text, or the placeholder
// while it is empty.
class InputField : public Selectable, public IPointerClickHandler {
public:
    std::string text;
    std::string placeholder;
    int characterLimit = 0;  // 0: no limit
    Ref<Text> textComponent;
    Event<std::string> onValueChanged;
    Event<std::string> onEndEdit;

    const std::string& GetText() const { return text; }
    // Cut to the limit; the label follows.
    void SetText(std::string value);
    bool isFocused() const;

    void Start() override;
    void OnDisable() override;
    void OnPointerClick(const PointerEventData& e) override;
    void Fields(FieldSet& f) override;

private:
    friend class TextInput;
    void Refresh();
};

// Which input field has the keyboard, and the keyboard's text on its way to it. Front ends call
// Type, Erase and Submit between frames; wantsText tells them to show the keyboard.
class TextInput : public WorldSystem {
public:
    explicit TextInput(World& world) : WorldSystem(world) {}
    bool RunsIn(FramePhase) const override { return false; }
    void Run(FramePhase, float) override {}

    void Focus(InputField* field) { focused_.Reset(field); }
    void Blur(const InputField* field) {
        if (focused_.Get() == field) focused_.Reset();
    }
    InputField* focused() const { return focused_.Get(); }
    bool wantsText() const { return focused_.Get() != nullptr; }

    void Type(const std::string& utf8);
    void Erase();  // the last character (a whole UTF-8 sequence)
    void Submit();

private:
    Ref<InputField> focused_;
};

}  // namespace sl
