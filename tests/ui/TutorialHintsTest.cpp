#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "tests/ui/ScreensFixture.h"
#include "ui/MetaUI.h"
#include "ui/TutorialHints.h"
#include "ui/TutorialUI.h"

namespace {

using namespace Ondrel::UI;

TEST(FigureEight, SixtyThreePointsRoundTheCentreAsWideAsTheFoci) {
    const auto points = BernoulliLemniscate::GeneratePoint({10, 20, 5}, 100);
    ASSERT_EQ(points.size(), 63u);
    EXPECT_NEAR(points[0].x, 10 + 141.42135f, 1e-3f);
    EXPECT_NEAR(points[0].y, 20, 1e-4f);
    float minX = 1e9f, maxX = -1e9f;
    for (const auto& p : points) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        EXPECT_LE(std::abs(p.y - 20), 50.01f) << "a lemniscate's loops are a/2 high";
    }
    EXPECT_NEAR(minX, 10 - 141.42f, 0.5f);
    EXPECT_NEAR(maxX, 10 + 141.42f, 0.01f);
    // t = 6.2 is the last step: almost back to the start.
    const float t = 6.2f;
    const float d = 1 + std::sin(t) * std::sin(t);
    EXPECT_NEAR(points.back().x, 10 + 141.42135f * std::cos(t) / d, 0.05f);
}

// The hints of the real services scene, one level after another.
class Hints : public ScreensWorld {
protected:
    TutorialController& Controller() const { return *Find("Hints")->GetComponent<TutorialController>(); }
    bool Playing(const std::string& hint) const { return Find("Hints/" + hint)->activeSelf(); }
    // The first level whose entry is this hint; 0 when none.
    int LevelOf(const std::string& hint) const {
        const auto& items = Controller().tutorialItems;
        for (size_t n = 1; n < items.size(); ++n) {
            if (items[n] && items[n]->gameObject().name() == hint) return static_cast<int>(n);
        }
        ADD_FAILURE() << "no level plays " << hint;
        return 0;
    }
    // The first typed warning of the list.
    std::string FirstTyped() const {
        for (const auto& item : Controller().tutorialItems) {
            if (item && item->gameObject().GetComponent<Tutorial_TypeText>()) return item->gameObject().name();
        }
        ADD_FAILURE() << "no typed hint";
        return "";
    }
};

TEST_F(Hints, EachLevelPlaysItsHintAndTheFirstTouchStopsIt) {
    StartRun();
    ASSERT_TRUE(RunUntilPlaying());
    EXPECT_TRUE(Playing("DragToMove"));
    EXPECT_FALSE(Playing("HoldToMove"));
    TutorialController& c = Controller();
    EXPECT_EQ(LevelOf("DragToMove"), 1);
    // The swipe hand comes before the first dodge duel, on its level.
    EXPECT_EQ(LevelOf("Swipe"), 3);
    c.HideTutorial();  // what the touch-down does
    EXPECT_FALSE(Playing("DragToMove"));
    const std::string typed = FirstTyped();
    c.ShowTutorial(LevelOf(typed));
    EXPECT_TRUE(Playing(typed));
    c.ShowTutorial(0);  // the entry for no level is empty: nothing plays, nothing breaks
    EXPECT_EQ(c.currentTutorialNumber, 0);
    c.ShowTutorial(40);  // beyond the list: no hint, and the last one stays current
    EXPECT_EQ(c.currentTutorialNumber, 0);
    c.HideTutorial();
    c.ShowTutorial(LevelOf("HoldToMove"));
    EXPECT_TRUE(Playing("HoldToMove"));
    EXPECT_FALSE(Playing(typed));
}

TEST_F(Hints, TheFigureEightIsCentredOnTheHandAndStartsThereAgainNextTime) {
    StartRun();
    ASSERT_TRUE(RunUntilPlaying());
    sl::Transform& hand = Find("Hints/DragToMove/Hand")->transform();
    const sl::Vec3 home(0, 0, 0);
    float maxX = -1e9f, minX = 1e9f;
    for (int i = 0; i < 160; ++i) {
        Frames(1);
        maxX = std::max(maxX, hand.localPosition().x);
        minX = std::min(minX, hand.localPosition().x);
    }
    // Markers 300 apart: foci at 150, loops out to 150 * sqrt 2.
    EXPECT_NEAR(maxX, home.x + 212.1f, 8.0f);
    EXPECT_NEAR(minX, home.x - 212.1f, 8.0f);
    Controller().HideTutorial();
    Controller().ShowTutorial(1);
    EXPECT_NEAR(hand.localPosition().x, home.x, 1e-3f);
    EXPECT_NEAR(hand.localPosition().y, home.y, 1e-3f);
}

TEST_F(Hints, TextOfTenLettersInTwoSecondsTypesOneEveryFifthOfASecond) {
    StartRun();
    ASSERT_TRUE(RunUntilPlaying());
    const std::string name = FirstTyped();
    const int level = LevelOf(name);
    auto& typed = *Find("Hints/" + name)->GetComponent<Tutorial_TypeText>();
    typed.time = 2.0f;
    typed.timeType = Tutorial_TypeText::TimeType::FullTime;
    typed.text->SetText("ABCDEFGHIJ");
    Controller().ShowTutorial(level);
    EXPECT_EQ(typed.text->text, "");
    Seconds(0.21);
    EXPECT_EQ(typed.text->text, "A");
    Seconds(0.4);
    EXPECT_EQ(typed.text->text, "ABC");
    Seconds(1.5);
    EXPECT_EQ(typed.text->text, "ABCDEFGHIJ");
    // Stopped half-way and played again: the whole text is typed, not the half.
    Controller().HideTutorial();
    Controller().ShowTutorial(level);
    Seconds(0.5);
    Controller().HideTutorial();
    Controller().ShowTutorial(level);
    Seconds(2.1);
    EXPECT_EQ(typed.text->text, "ABCDEFGHIJ");
}

TEST_F(Hints, HoldSwipeAndTapMoveTheirHands) {
    StartRun();
    ASSERT_TRUE(RunUntilPlaying());
    Controller().ShowTutorial(LevelOf("HoldToMove"));
    auto& hold = *Find("Hints/HoldToMove/Hand")->GetComponent<sl::RectTransform>();
    Seconds(0.25 + 0.6);  // pressed, then half-way from the left end back across
    EXPECT_NEAR(hold.transform().localScale().x, 0.8f, 1e-3f);
    EXPECT_NEAR(hold.pivot.x, 0.0f, 0.05f);
    Controller().ShowTutorial(LevelOf("Swipe"));
    auto& swipe = *Find("Hints/Swipe/Hand")->GetComponent<sl::Image>();
    Seconds(0.35);  // the middle of the first half: slid a quarter, half faded
    EXPECT_NEAR(swipe.rectTransform()->pivot.x, 0.25f, 0.05f);
    EXPECT_NEAR(swipe.alpha(), 0.5f, 0.1f);
    Controller().ShowTutorial(LevelOf("TapToPlay"));
    auto& ring = *Find("Hints/TapToPlay/Ring")->GetComponent<sl::Image>();
    EXPECT_FLOAT_EQ(ring.alpha(), 0.0f);
    Seconds(0.4);  // the hand at its smallest, the ring at its brightest
    EXPECT_NEAR(Find("Hints/TapToPlay/Hand")->transform().localScale().x, 0.9f, 0.01f);
    EXPECT_NEAR(ring.alpha(), 1.0f, 0.05f);
}

TEST_F(Hints, TheShopCoversTheHintAndClosingItPlaysItAgain) {
    StartRun();
    ASSERT_TRUE(RunUntilPlaying());
    Menu()->TutorialUI()->Show();
    Menu()->MetaUI()->Show();
    Tap("HUD/Level/Panel/Shop");
    EXPECT_FALSE(Playing("DragToMove"));
    EXPECT_FALSE(Find("HUD/Tutorial/Panel")->activeSelf());
    Tap("ShopCanvas/Shop/Panel/Close");
    EXPECT_TRUE(Playing("DragToMove"));
    EXPECT_TRUE(Find("HUD/Tutorial/Panel")->activeSelf());
}

}  // namespace
