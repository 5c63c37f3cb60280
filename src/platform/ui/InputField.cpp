/*
 * Edits a line of text and passes keyboard input to the field that has focus. A click focuses an
 * interactable field; Type and Erase then build a new string and hand it to SetText, which applies
 * the limit, updates the label and raises onValueChanged. Submit ends the edit and raises
 * onEndEdit.
 */
#include "platform/ui/InputField.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/loop/World.h"
#include "platform/ui/Text.h"

namespace sl {

SL_REGISTER_COMPONENT(InputField);

namespace {
// Length of the first n UTF-8 characters of s (whole sequences only).
size_t PrefixOfCharacters(const std::string& s, int n) {
    // Steps over one lead byte, then its continuation bytes (10xxxxxx), so a cut never splits a
    // character.
    size_t i = 0;
    for (int k = 0; k < n && i < s.size(); ++k) {
        ++i;
        while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
    }
    return i;
}
}  // namespace

void InputField::SetText(std::string value) {
    if (characterLimit > 0) value.resize(PrefixOfCharacters(value, characterLimit));
    // Compared after the cut, so typing into a full field raises no event.
    if (value == text) return;
    text = std::move(value);
    Refresh();
    onValueChanged.Invoke(text);
}

bool InputField::isFocused() const { return world().System<TextInput>().focused() == this; }

void InputField::Start() { Refresh(); }

void InputField::OnDisable() {
    Selectable::OnDisable();
    world().System<TextInput>().Blur(this);
}

void InputField::OnPointerClick(const PointerEventData&) {
    if (IsInteractable()) world().System<TextInput>().Focus(this);
}

void InputField::Refresh() {
    if (Text* label = textComponent.Get()) label->SetText(text.empty() ? placeholder : text);
}

void InputField::Fields(FieldSet& f) {
    Selectable::Fields(f);
    f.Field("text", text);
    f.Field("placeholder", placeholder);
    f.Field("characterLimit", characterLimit);
    f.Field("textComponent", textComponent);
}

void TextInput::Type(const std::string& utf8) {
    if (InputField* field = focused_.Get()) field->SetText(field->text + utf8);
}

void TextInput::Erase() {
    InputField* field = focused_.Get();
    if (!field || field->text.empty()) return;
    std::string t = field->text;
    // Walks back over continuation bytes to the lead byte: for the bytes 61 C3 A9, end goes from 2
    // to 1 and "a" remains.
    size_t end = t.size() - 1;
    while (end > 0 && (static_cast<unsigned char>(t[end]) & 0xC0) == 0x80) --end;
    t.resize(end);
    field->SetText(std::move(t));
}

void TextInput::Submit() {
    InputField* field = focused_.Get();
    if (!field) return;
    // Focus goes before the event, so a listener can focus a field and keep it.
    focused_.Reset();
    field->onEndEdit.Invoke(field->text);
}

}  // namespace sl
