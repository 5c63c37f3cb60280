/*
 * Drives a text box through the world's text input system and compares the box's text with the
 * label that displays it. MakeField builds the box and its label and runs a frame, and each test
 * then gives the box the keyboard with Focus before typing. Submitting or hiding the box must
 * release the keyboard again.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/object/GameObject.h"
#include "platform/object/Scene.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "tests/core/CoreTestWorld.h"

namespace {

using coretest::CoreWorldTest;

class InputFieldTest : public CoreWorldTest {
protected:
    sl::InputField& MakeField(int limit) {
        auto& o = scene->CreateGameObject("Box");
        label = &scene->CreateGameObject("Text", &o.transform()).AddComponent<sl::Text>();
        auto f = std::make_unique<sl::InputField>();
        f->characterLimit = limit;
        f->placeholder = "Level number";
        f->textComponent.Reset(label);
        // The object takes ownership here and f is left empty, so the tests go on with the
        // returned reference. The limit, placeholder and label are set before the component joins
        // its object.
        auto& field = static_cast<sl::InputField&>(o.AddComponent(std::move(f)));
        Frame();
        return field;
    }
    sl::TextInput& Keyboard() { return world.System<sl::TextInput>(); }
    sl::Text* label = nullptr;
};

TEST_F(InputFieldTest, TypedTextReachesOnlyTheFocusedBoxWithinItsLimitAndTheLabelFollows) {
    sl::InputField& field = MakeField(4);
    EXPECT_EQ(label->text, "Level number");
    Keyboard().Type("12");
    EXPECT_EQ(field.text, "") << "no box has the keyboard yet";
    Keyboard().Focus(&field);
    EXPECT_TRUE(Keyboard().wantsText());
    struct Step {
        const char* type;  // nullptr: erase one character
        const char* expect;
    };
    // The limit of 4 counts characters, not UTF-8 bytes: after "12x", the two-byte é fills the
    // last place and the 9 is dropped. Erase likewise removes a whole character, even the
    // three-byte €.
    for (const Step s : {Step{"1", "1"}, Step{"2x", "12x"}, Step{"é9", "12xé"}, Step{nullptr, "12x"}, Step{"€", "12x€"},
                         Step{nullptr, "12x"}, Step{nullptr, "12"}}) {
        if (s.type) {
            Keyboard().Type(s.type);
        } else {
            Keyboard().Erase();
        }
        EXPECT_EQ(field.text, s.expect) << (s.type ? s.type : "(erase)");
        EXPECT_EQ(label->text, s.expect);
    }
    std::vector<std::string> ended;
    field.onEndEdit.Subscribe(this, [&](std::string t) { ended.push_back(t); });
    Keyboard().Submit();
    EXPECT_EQ(ended, std::vector<std::string>{"12"});
    EXPECT_FALSE(Keyboard().wantsText());
    field.SetText("");
    EXPECT_EQ(label->text, "Level number");
}

TEST_F(InputFieldTest, AHiddenBoxLetsGoOfTheKeyboard) {
    sl::InputField& field = MakeField(0);
    Keyboard().Focus(&field);
    // No frame runs after this, so the keyboard must be released by the deactivation itself.
    field.gameObject().SetActive(false);
    EXPECT_FALSE(Keyboard().wantsText());
    Keyboard().Type("3");
    EXPECT_EQ(field.text, "");
}

}  // namespace
