// Pick-ups on the real level scenes: the track's items grow the titan, its coins fill the saved
// balance.
#include <gtest/gtest.h>

#include <string>

#include "platform/device/Prefs.h"
#include "player/PlayerController.h"
#include "player/PlayerStateHandler.h"
#include "save/SaveLoadSystem.h"
#include "tests/flow/LevelTestWorld.h"
#include "transformation/TransformationController.h"
#include "transformation/TransformationProgressBar.h"
#include "transformation/TransformationSettings.h"

namespace leveltest {
namespace {

// Plays shipped levels with a running titan and checks pick-ups through the event trace, the form
// controller and the saved data. Start loads a level and finds the player's components, and has to
// succeed before the other helpers or pointers are used. After a Tap sets the runner going,
// RunUntil advances frames until enough events have been traced, and the tests then compare the
// events with the live state. Expected amounts such as the bar's requirement and the save delay
// are read from the game, so the tests follow its settings.
class LevelPickups : public LevelWorld {
protected:
    bool Start(int level) {
        if (!StartLevel(level)) return false;
        sl::GameObject* player = Find("Player");
        controller = player ? player->GetComponent<PlayerController>() : nullptr;
        forms = controller ? controller->TransformationController() : nullptr;
        return forms != nullptr;
    }
    // Needs a successful Start and a form that the settings contain, as both pointers are used
    // directly.
    int Required(int form) const { return forms->Settings()->Find(form)->RequiredCollectedNumber; }
    // Runs until the trace holds n events of this name, at most maxFrames; false when it does not.
    bool RunUntil(const std::string& event, size_t n, int maxFrames = 1200) {
        // n is the total since the trace began, not the number of new events, so a caller waiting
        // for one more passes the current size plus 1. With enough events already there, no frame
        // runs.
        for (int i = 0; i < maxFrames && Trace(event).size() < n; ++i) Frame();
        return Trace(event).size() >= n;
    }
    std::string Stored() const { return world_->prefs().GetString(SaveLoadSystem::DataKey); }
    // The closing brace is part of the text, so a search for 1 does not match a balance of 10 or
    // 12.
    static std::string CoinsText(int n) { return "\"Coins\":{\"Value\":" + std::to_string(n) + "}"; }

    // Both point into the loaded scene, which owns them; they are null until Start finds the
    // player.
    PlayerController* controller = nullptr;
    TransformationController* forms = nullptr;
};

TEST_F(LevelPickups, RunningStraightFillsTheBarAndTheFullBarBringsTheSecondForm) {
    ASSERT_TRUE(Start(1));
    EXPECT_EQ(forms->CurrentTransformIndex(), 1);
    EXPECT_FALSE(forms->ProgressBar()->shown());
    Frame(30);
    EXPECT_TRUE(Trace("progress").empty()) << "the runner waits for the first press";
    Tap();
    EXPECT_TRUE(forms->ProgressBar()->shown());

    const int required = Required(1);
    ASSERT_TRUE(RunUntil("transformation", 1));
    const auto progress = Trace("progress");
    // Stops the test on a mismatch, which keeps the indexing below in range. The item that fills
    // the bar has its own progress event, so there are exactly as many events as the form
    // requires.
    ASSERT_EQ(progress.size(), static_cast<size_t>(required));
    for (int i = 0; i < required; ++i) {
        // The last event reports the full count, although the controller's own count is already
        // back at zero by the time it is read below.
        EXPECT_EQ(progress[i]["count"], i + 1);
        EXPECT_EQ(progress[i]["increase"], true);
    }
    EXPECT_EQ(Trace("transformation")[0]["index"], 2);
    EXPECT_EQ(forms->CurrentTransformIndex(), 2);
    EXPECT_EQ(forms->ProgressCount(), 0);
    EXPECT_FLOAT_EQ(forms->ProgressBar()->fillAmount(), 0.0f);

    // The next item counts from zero in the new form: nothing carried over.
    ASSERT_TRUE(RunUntil("progress", required + 1));
    // Events 0 to required - 1 belong to the first form, so this index is the first one after the
    // change.
    EXPECT_EQ(Trace("progress")[required]["count"], 1);
    // Gives the swap of the models time to finish before their active flags are read.
    Frame(60);
    EXPECT_EQ(forms->Settings()->Find(2)->TitanModel->activeSelf(), true);
    EXPECT_EQ(forms->Settings()->Find(1)->TitanModel->activeSelf(), false);
}

struct DropCase {
    int level;
    bool canDowngrade;
};

class LevelDrop : public LevelPickups, public ::testing::WithParamInterface<DropCase> {};

TEST_P(LevelDrop, NegativeItemAtZeroDropsAFormOnlyWhereTheLevelAllowsIt) {
    ASSERT_TRUE(Start(GetParam().level));
    // Checks the level's own setting first, so a changed level fails here and not as a puzzling
    // form mismatch further down.
    ASSERT_EQ(forms->canDowngrade, GetParam().canDowngrade);
    Tap();
    // A full bar brings the second form, whose count starts at zero.
    forms->SetProgressCount(Required(1));
    ASSERT_TRUE(RunUntil("transformation", 1));
    ASSERT_EQ(forms->ProgressCount(), 0);
    // On to the level's first negative item.
    sl::GameObject* negative = nullptr;
    for (sl::Transform* item : Find("TrackItems")->transform().children()) {
        // True when the name starts with "Negative": rfind from position 0 can match nowhere but
        // at the start.
        if (item->gameObject().name().rfind("Negative", 0) == 0) {
            negative = &item->gameObject();
            break;
        }
    }
    ASSERT_NE(negative, nullptr);
    const sl::Vec3 at = negative->transform().position();
    // In the item's lane and 1.5 m before it, so the runner meets it by running and skips the
    // items in between.
    controller->transform().SetPosition({at.x, 0, at.z - 1.5f});
    // Also the index of the next event, which is how the lines below pick out the one from the
    // negative item.
    const size_t before = Trace("progress").size();
    ASSERT_TRUE(RunUntil("progress", before + 1, 120));
    EXPECT_EQ(Trace("progress")[before]["count"], 0);
    EXPECT_EQ(Trace("progress")[before]["increase"], false);
    EXPECT_EQ(forms->CurrentTransformIndex(), GetParam().canDowngrade ? 1 : 2);
    // The filled bar accounts for one event; a drop back to form 1 adds the second.
    EXPECT_EQ(Trace("transformation").size(), GetParam().canDowngrade ? 2u : 1u);
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelDrop, ::testing::Values(DropCase{6, false}, DropCase{9, true}),
                         [](const ::testing::TestParamInfo<DropCase>& info) {
                             // Becomes part of the test's name, which must be unique, so two cases
                             // cannot share a level.
                             return "Level" + std::to_string(info.param.level);
                         });

TEST_F(LevelPickups, TrackCoinsGoIntoTheSavedBalanceWithTheQuietPeriod) {
    ASSERT_TRUE(Start(1));
    // Only the bonus coins: broken houses and caught villagers would add coins of their own.
    for (sl::Transform* item : Find("TrackItems")->transform().children()) {
        if (item->gameObject().name().rfind("Coin", 0) != 0) item->gameObject().SetActive(false);
    }
    Tap();
    ASSERT_TRUE(RunUntil("coins", 1));
    EXPECT_EQ(SLS::Data().Game.Coins.Value(), 1);
    EXPECT_NE(Stored().find(CoinsText(1)), std::string::npos) << "no quiet period was running: written at once";
    // The short limit makes the second coin arrive soon after the first, while the quiet period is
    // still running.
    ASSERT_TRUE(RunUntil("coins", 2, 60));
    EXPECT_EQ(SLS::Data().Game.Coins.Value(), 2);
    // The balance in memory is already 2 while the stored text still says 1.
    EXPECT_NE(Stored().find(CoinsText(1)), std::string::npos) << "held until the quiet period ends";
    ASSERT_TRUE(RunUntil("coins", 3, 60));
    SaveLoadSystem* save = SaveLoadSystem::InstanceOrNull();
    ASSERT_NE(save, nullptr);
    ASSERT_GT(save->delay(), 0.0f);
    // Turns the delay into frames at 60 a second, with two to spare for the truncation and the
    // write: a delay of 1 s gives 62.
    Frame(static_cast<int>(save->delay() * 60.0f) + 2);
    EXPECT_NE(Stored().find(CoinsText(3)), std::string::npos) << "both held changes written together";
    EXPECT_EQ(Trace("coins")[2]["balance"], 3);
}

}  // namespace
}  // namespace leveltest
