// The web page's hidden text box and the game's text boxes, on the developer panel's level box:
// which tap raises the keyboard, what the box is told after each frame, and the typing handed on.
#include <gtest/gtest.h>

#include <string>

#include "app/KeyboardBridge.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "tests/ui/ScreensFixture.h"
#include "ui/SettingsUI.h"

namespace {

constexpr const char* kQaPanel = "DeveloperTools/DeveloperPanel/QAPanel";

using stompline::KeyboardBridge;
using Change = KeyboardBridge::Change;

class KeyboardBridgeTest : public ScreensWorld {
protected:
    void SetUp() override {
        ScreensWorld::SetUp();
        StartRun();
        ASSERT_TRUE(RunUntilPlaying());
        Tap("HUD/Settings/Gear");
        Frames(15);
        ASSERT_TRUE(Find("HUD/Settings")->GetComponent<Ondrel::UI::SettingsUI>()->settingsOpened);
        const sl::Vec2 hold = Center("HUD/Settings/Vibration/DeveloperHold");
        world_->pointer().Queue({sl::PointerAction::Down, hold});
        Frames(301);
        world_->pointer().Queue({sl::PointerAction::Up, hold});
        Frames(1);
        Tap("DeveloperTools/DeveloperPanel/QAConsole");
        ASSERT_TRUE(Find(kQaPanel)->activeSelf());
    }
    sl::Vec2 Center(const std::string& path) const {
        return Find(path)->GetComponent<sl::RectTransform>()->ScreenCenter();
    }
    sl::InputField* Field() const {
        return Find(kQaPanel + std::string("/LevelInput"))->GetComponent<sl::InputField>();
    }
    sl::TextInput& Typing() const { return world_->System<sl::TextInput>(); }
    Change Sync(std::string* text = nullptr) {
        std::string shown = "(unchanged)";
        const Change c = bridge.Sync(*world_, shown);
        if (text) *text = shown;
        return c;
    }
    KeyboardBridge bridge;
};

TEST_F(KeyboardBridgeTest, OnlyATapOnALiveTextBoxRaisesTheKeyboard) {
    EXPECT_EQ(KeyboardBridge::FieldAt(*world_, Center(kQaPanel + std::string("/LevelInput"))), Field());
    EXPECT_EQ(KeyboardBridge::FieldAt(*world_, Center(kQaPanel + std::string("/Load"))), nullptr);
    EXPECT_EQ(KeyboardBridge::FieldAt(*world_, {5, 5}), nullptr);
    // The box's own label lies over it: the tap still reaches the box.
    EXPECT_EQ(KeyboardBridge::FieldAt(*world_, Center(kQaPanel + std::string("/LevelInput/Text"))), Field());
    Field()->interactable = false;
    EXPECT_EQ(KeyboardBridge::FieldAt(*world_, Center(kQaPanel + std::string("/LevelInput"))), nullptr);
    Field()->interactable = true;
    Tap("DeveloperTools/DeveloperPanel/QAConsole");  // the console closes
    EXPECT_EQ(KeyboardBridge::FieldAt(*world_, Center(kQaPanel + std::string("/LevelInput"))), nullptr);
}

TEST_F(KeyboardBridgeTest, TheBoxFollowsTheFieldThatHasTheTyping) {
    EXPECT_EQ(Sync(), Change::None);
    Field()->SetText("12");
    Tap(kQaPanel + std::string("/LevelInput"));
    ASSERT_TRUE(Field()->isFocused());
    std::string text;
    EXPECT_EQ(Sync(&text), Change::Show);
    EXPECT_EQ(text, "12") << "the box starts from the field's text";
    EXPECT_EQ(Sync(), Change::None) << "told once";
    Typing().Submit();
    EXPECT_EQ(Sync(), Change::Hide);
    EXPECT_EQ(Sync(), Change::None);
    // Shown from the tap's handler ahead of the frame: nothing more to do once the game agrees.
    bridge.ShownFor(Field());
    Tap(kQaPanel + std::string("/LevelInput"));
    EXPECT_EQ(Sync(), Change::None);
    // The field goes away with its panel: the box gives up the keyboard.
    Tap("DeveloperTools/DeveloperPanel/QAConsole");
    EXPECT_EQ(Sync(), Change::Hide);
}

TEST_F(KeyboardBridgeTest, ABoxShownForATapThatFocusedNothingIsHiddenAfterTheFrame) {
    bridge.ShownFor(Field());
    // Pressed on the box, released on it only after sliding off and back: the game saw no click.
    world_->pointer().Queue({sl::PointerAction::Down, Center(kQaPanel + std::string("/Load"))});
    Frames(1);
    world_->pointer().Queue({sl::PointerAction::Up, Center(kQaPanel + std::string("/LevelInput"))});
    Frames(1);
    ASSERT_FALSE(Field()->isFocused());
    EXPECT_EQ(Sync(), Change::Hide);
}

TEST_F(KeyboardBridgeTest, TheBoxTextReachesTheFieldCutToItsLimitAndLeavingEndsTheEdit) {
    Tap(kQaPanel + std::string("/LevelInput"));
    std::string text;
    ASSERT_EQ(Sync(&text), Change::Show);
    std::string ended = "(none)";
    Field()->onEndEdit.Subscribe(this, [&](std::string t) { ended = t; });
    EXPECT_EQ(bridge.Take(*world_, "3"), "3");
    EXPECT_EQ(bridge.Take(*world_, "31"), "31");
    EXPECT_EQ(bridge.Take(*world_, "3"), "3") << "erased";
    EXPECT_EQ(bridge.Take(*world_, "12345678"), "123456") << "the box takes six characters; the page is told";
    EXPECT_EQ(Field()->GetText(), "123456");
    bridge.Leave(*world_);
    EXPECT_FALSE(Field()->isFocused());
    EXPECT_EQ(ended, "123456");
    EXPECT_EQ(Sync(), Change::Hide) << "Enter leaves the typing, and the box gives up the focus";
    // With no field typing, the box's text goes nowhere.
    EXPECT_EQ(bridge.Take(*world_, "9"), "9");
    EXPECT_EQ(Field()->GetText(), "123456");
    Field()->onEndEdit.Unsubscribe(this);
}

}  // namespace
