#pragma once
#include <string>

#include "platform/object/Math.h"
#include "platform/object/Object.h"

namespace sl {
class InputField;
class World;
}  // namespace sl

namespace stompline {

// Between the game's text boxes and a text box of the front end's own (the web page's hidden
// input, whose focus raises a phone's on-screen keyboard): which game field has the typing, the
// text the front end's box should start from, and the box's typing handed to the field.
class KeyboardBridge {
public:
    enum class Change { None, Show, Hide };

    // The field that a tap released at this screen point (pixels from the bottom-left) will give
    // the typing to, or null. Phones' browsers raise the keyboard only from inside the tap's own
    // event handler, before the game has seen the tap: the front end asks here and shows its box.
    static sl::InputField* FieldAt(sl::World& world, const sl::Vec2& screen);

    // The front end showed its box for this field ahead of the game (from a tap's handler).
    void ShownFor(sl::InputField* field);
    // After a frame: Show when a game field has the typing and the box does not (yet, or for
    // another field; showText is the field's text to start from), Hide when no field has it.
    Change Sync(sl::World& world, std::string& showText);

    // The box's whole text as the player left it (typing, erasing, a phone's word suggestions):
    // the field with the typing takes it, cut to its limit. Returns the field's text, which the
    // box must show when it differs; the box's text when no field has the typing.
    std::string Take(sl::World& world, const std::string& boxText);
    // Enter, Escape or the box given up by the player (a phone's keyboard closed): the field lets
    // the typing go, as it does for Enter in the window; the next Sync hides the box.
    void Leave(sl::World& world);

    bool shown() const { return shown_; }

private:
    sl::Ref<sl::InputField> field_;
    bool shown_ = false;
};

}  // namespace stompline
