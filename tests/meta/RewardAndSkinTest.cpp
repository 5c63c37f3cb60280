/*
 * Checks the coin reward for a win and the skin that fills by one step per win, in a small world
 * with a save object and the component under test. A test sets the saved values, calls ShowReward
 * or Show, and then runs frames to play the animation. The coins and the skin's new progress are
 * saved at the call, while the texts and the picture catch up over the following frames. The save
 * object is created first because the tests reach the saved state through SLS::Data().
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "meta/FillingSkin.h"
#include "meta/LevelRewardHandler.h"
#include "platform/loop/World.h"
#include "platform/object/GameObject.h"
#include "platform/object/Scene.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "save/SaveLoadSystem.h"

namespace {

// A scene with the saved state and one object carrying the component under test.
class MetaWorld : public ::testing::Test {
protected:
    void SetUp() override {
        world.scenes().SetBuildList({{"meta", "", [](sl::Scene&) {}}});
        scene = world.scenes().LoadScene(0);
        scene->CreateGameObject("Save").AddComponent<SaveLoadSystem>();
    }
    sl::Text& NewText(const char* name) { return scene->CreateGameObject(name).AddComponent<sl::Text>(); }
    // Adding 0.5 rounds to the nearest frame. Without it, a product that comes out just under a
    // whole number, such as 62.999 for 1.05 s, would lose a frame.
    void Seconds(double s) { world.RunFrames(static_cast<int>(s * 60 + 0.5)); }

    sl::World world;
    sl::Scene* scene = nullptr;
};

struct RewardCase {
    int level;
    float multiplier;
    int reward;
};
class RewardFormula : public MetaWorld, public ::testing::WithParamInterface<RewardCase> {};

// The reward is 10 * min(level, 7) * multiplier with the fraction cut off. Level 12 at 5.0 gives
// 70 * 5 = 350, and level 3 at 2.45 gives 73.5, so 73. The additional reward is twice the result
// after the cut.
TEST_P(RewardFormula, TenCoinsPerLevelUpToSevenTimesTheMultiplierTruncated) {
    auto& handler = scene->CreateGameObject("Win").AddComponent<LevelRewardHandler>();
    SLS::Data().Game.Level.SetValue(GetParam().level);
    handler.SetFinishMultipliersAmount(GetParam().multiplier);
    EXPECT_EQ(handler.GetRewardAmount(), GetParam().reward);
    EXPECT_EQ(handler.totalRewardAmount, GetParam().reward);
    EXPECT_EQ(handler.GetAdditionalRewardAmount(), 2 * GetParam().reward);
}

INSTANTIATE_TEST_SUITE_P(Cases, RewardFormula,
                         ::testing::Values(RewardCase{1, 1.0f, 10}, RewardCase{3, 2.4f, 72}, RewardCase{12, 5.0f, 350},
                                           RewardCase{7, 3.0f, 210}, RewardCase{8, 3.0f, 210}, RewardCase{3, 2.45f, 73},
                                           RewardCase{5, 0.0f, 0},
                                           // a damaged multiplier or level never takes coins away
                                           RewardCase{4, -2.0f, 0}, RewardCase{-3, 2.0f, 0}));

TEST_F(MetaWorld, RewardIsCreditedAtOnceAndCountedOnRealTime) {
    auto& handler = scene->CreateGameObject("Win").AddComponent<LevelRewardHandler>();
    handler.totalRewardText.Reset(&NewText("Total"));
    handler.multiplierText.Reset(&NewText("Multiplier"));
    SLS::Data().Game.Level.SetValue(2);
    // 10 * 2 * 1.5 = 30 is added to these 5 coins, which makes 35.
    SLS::Data().Game.Coins.SetValue(5);
    handler.SetFinishMultipliersAmount(1.5f);
    // At a quarter speed the game clock and the real clock drift apart, so the waits below show
    // which of them each phase follows.
    world.time().SetTimeScale(0.25f);
    handler.ShowReward();
    EXPECT_EQ(SLS::Data().Game.Coins.Value(), 35);
    EXPECT_EQ(handler.totalRewardText->text, "0");
    EXPECT_EQ(handler.multiplierText->text, "x1.5");
    Seconds(2.05);  // the 0.5 s delay runs on game time: 2 s at a quarter speed
    ASSERT_TRUE(handler.counting());
    // On game time this wait would be worth about a quarter of a second, and the text would not
    // have reached 30 yet.
    Seconds(1.05);  // the count itself runs on real time
    EXPECT_EQ(handler.totalRewardText->text, "30");
    // The end of the count changes the text alone; the coins are not credited a second time.
    EXPECT_EQ(SLS::Data().Game.Coins.Value(), 35);
}

class SkinWorld : public MetaWorld {
protected:
    void SetUp() override {
        MetaWorld::SetUp();
        sl::GameObject& host = scene->CreateGameObject("Win");
        skin = &host.AddComponent<FillingSkin>();
        view = &scene->CreateGameObject("View", &host.transform());
        skin->skinView.Reset(view);
        skin->skinImage.Reset(&scene->CreateGameObject("Front", &view->transform()).AddComponent<sl::Image>());
        skin->skinBackImage.Reset(&scene->CreateGameObject("Back", &view->transform()).AddComponent<sl::Image>());
        skin->skinProgressText.Reset(&scene->CreateGameObject("Percent", &view->transform()).AddComponent<sl::Text>());
        // Each entry holds the back sprite, the front sprite and, last, the step per win: 0.25
        // fills a skin in four wins, 0.5 in two. Entry 0 is the starting skin, which has no
        // sprites and no step.
        skin->skins = {{"", "", 0, 0}, {"a_locked", "a", 0, 0.25f}, {"b_locked", "b", 0, 0.5f}};
        skin->OnSkinFilled.Subscribe(this, [this](int index) { filled.push_back(index); });
    }
    std::string Percent() const { return skin->skinProgressText->text; }
    // Returns a reference into the saved state, so a test can also assign the list through it.
    std::vector<int>& Unlocked() { return SLS::Data().Game.UnlockedSkins; }

    FillingSkin* skin = nullptr;
    sl::GameObject* view = nullptr;
    std::vector<int> filled;
};

TEST_F(SkinWorld, NewPlayerFillsTheFirstSkinByOneStepAndSavesItAtOnce) {
    skin->Show();
    EXPECT_TRUE(view->activeSelf());
    EXPECT_EQ(skin->currentSkinIndex, 1);
    EXPECT_EQ(skin->skinImage->sprite, "a");
    EXPECT_EQ(skin->skinBackImage->sprite, "a_locked");
    EXPECT_EQ(Percent(), "0%");
    // Saved while the text still reads 0%, so closing the game during the animation does not lose
    // the step.
    EXPECT_FLOAT_EQ(SLS::Data().Game.FilledSkinProgress.Value(), 0.25f);
    Seconds(1.5);
    EXPECT_GT(skin->skinImage->fillAmount, 0.0f);
    EXPECT_LT(skin->skinImage->fillAmount, 0.25f);
    Seconds(1.1);
    EXPECT_EQ(Percent(), "25%");
    EXPECT_FLOAT_EQ(skin->skinImage->fillAmount, 0.25f);
    EXPECT_TRUE(filled.empty());
}

TEST_F(SkinWorld, FullSkinIsUnlockedAndTheNextWinStartsTheNextOne) {
    // 0.9 + 0.25 would be 1.15, which is cut to 1.
    SLS::Data().Game.FilledSkinProgress.SetValue(0.9f);
    skin->Show();
    EXPECT_FLOAT_EQ(skin->newProgressValue, 1.0f) << "never beyond 100%";
    Seconds(2.6);
    EXPECT_EQ(Percent(), "100%");
    EXPECT_EQ(filled, std::vector<int>{1});
    EXPECT_NE(std::find(Unlocked().begin(), Unlocked().end(), 1), Unlocked().end());
    // Progress returns to 0 on completion, so the next skin does not start with the old one's
    // value.
    EXPECT_FLOAT_EQ(SLS::Data().Game.FilledSkinProgress.Value(), 0.0f);
    skin->Hide();
    EXPECT_FALSE(view->activeSelf());

    skin->Show();
    EXPECT_EQ(skin->currentSkinIndex, 2);
    EXPECT_EQ(SLS::Data().Game.FilledSkinIndex.Value(), 2);
    EXPECT_EQ(Percent(), "0%");
    Seconds(2.6);
    EXPECT_EQ(Percent(), "50%");
}

TEST_F(SkinWorld, EverySkinCompleteHidesTheDisplay) {
    Unlocked() = {0, 1, 2};
    skin->Show();
    EXPECT_FALSE(view->activeSelf());
    // Index 0 stands for "nothing to fill" here, as the starting skin is not one that fills.
    EXPECT_EQ(skin->currentSkinIndex, 0);
    Seconds(3.0);
    EXPECT_TRUE(filled.empty());
}

TEST_F(SkinWorld, SavedIndexOutsideTheTableFallsBackToTheFirstOpenSkin) {
    Unlocked() = {0, 1};
    // 99 has no entry in the table. The search for a skin that is not unlocked skips 0 and 1 and
    // stops at 2.
    SLS::Data().Game.FilledSkinIndex.SetValue(99);
    skin->Show();
    EXPECT_EQ(skin->currentSkinIndex, 2);
    SLS::Data().Game.FilledSkinIndex.SetValue(0);
    skin->Show();
    EXPECT_EQ(skin->currentSkinIndex, 2) << "the starting skin is never filled";
}

TEST_F(SkinWorld, FullSkinLeftUncompletedIsCompletedOnTheNextWin) {
    // The step added by Show changes nothing at the limit, so completion has to depend on the
    // value being full and not on it having grown.
    SLS::Data().Game.FilledSkinProgress.SetValue(1.0f);  // the game stopped before the completion step
    skin->Show();
    Seconds(2.6);
    EXPECT_EQ(filled, std::vector<int>{1});
}

// 12.5 goes down to 12 and 37.5 goes up to 38. Both inputs are exact in binary, so these are true
// ties.
TEST(FillingSkinText, PercentRoundsHalvesToTheEvenNeighbour) {
    EXPECT_EQ(FillingSkin::PercentText(0.125f), "12%");
    EXPECT_EQ(FillingSkin::PercentText(0.375f), "38%");
    EXPECT_EQ(FillingSkin::PercentText(0.25f), "25%");
    EXPECT_EQ(FillingSkin::PercentText(1.0f), "100%");
}

}  // namespace
