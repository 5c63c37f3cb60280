#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "tests/ui/ScreensFixture.h"
#include "ui/MetaUI.h"
#include "ui/TutorialUI.h"
#include "ui/TutorialHints.h"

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
    bool Playing(const char* hint) const { return Find(std::string("Hints/") + hint)->activeSelf(); }
};

TEST_F(Hints, EachLevelPlaysItsHintAndTheFirstTouchStopsIt) {
    StartRun();
    ASSERT_TRUE(RunUntilPlaying());
    EXPECT_TRUE(Playing("DragToMove"));
    EXPECT_FALSE(Playing("HoldToMove"));
    TutorialController& c = Controller();
    c.HideTutorial();  // what the touch-down does
    EXPECT_FALSE(Playing("DragToMove"));
    c.ShowTutorial(3);
    EXPECT_TRUE(Playing("TypeText"));
    c.ShowTutorial(0);  // the entry for no level is empty: nothing plays, nothing breaks
    EXPECT_EQ(c.currentTutorialNumber, 0);
    c.ShowTutorial(40);  // beyond the list: no hint, and the last one stays current
    EXPECT_EQ(c.currentTutorialNumber, 0);
    c.HideTutorial();
    c.ShowTutorial(2);
    EXPECT_TRUE(Playing("HoldToMove"));
    EXPECT_FALSE(Playing("TypeText"));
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
    auto& typed = *Find("Hints/TypeText")->GetComponent<Tutorial_TypeText>();
    typed.time = 2.0f;
    typed.timeType = Tutorial_TypeText::TimeType::FullTime;
    typed.text->SetText("ABCDEFGHIJ");
    Controller().ShowTutorial(3);
    EXPECT_EQ(typed.text->text, "");
    Seconds(0.21);
    EXPECT_EQ(typed.text->text, "A");
    Seconds(0.4);
    EXPECT_EQ(typed.text->text, "ABC");
    Seconds(1.5);
    EXPECT_EQ(typed.text->text, "ABCDEFGHIJ");
    // Stopped half-way and played again: the whole text is typed, not the half.
    Controller().HideTutorial();
    Controller().ShowTutorial(3);
    Seconds(0.5);
    Controller().HideTutorial();
    Controller().ShowTutorial(3);
    Seconds(2.1);
    EXPECT_EQ(typed.text->text, "ABCDEFGHIJ");
}

TEST_F(Hints, HoldSwipeAndTapMoveTheirHands) {
    StartRun();
    ASSERT_TRUE(RunUntilPlaying());
    Controller().ShowTutorial(2);
    auto& hold = *Find("Hints/HoldToMove/Hand")->GetComponent<sl::RectTransform>();
    Seconds(0.25 + 0.6);  // pressed, then half-way from the left end back across
    EXPECT_NEAR(hold.transform().localScale().x, 0.8f, 1e-3f);
    EXPECT_NEAR(hold.pivot.x, 0.0f, 0.05f);
    Controller().ShowTutorial(5);
    auto& swipe = *Find("Hints/Swipe/Hand")->GetComponent<sl::Image>();
    Seconds(0.35);  // the middle of the first half: slid a quarter, half faded
    EXPECT_NEAR(swipe.rectTransform()->pivot.x, 0.25f, 0.05f);
    EXPECT_NEAR(swipe.alpha(), 0.5f, 0.1f);
    Controller().ShowTutorial(4);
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
