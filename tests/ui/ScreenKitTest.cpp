// The small widgets of the screen kit and where the services scene uses them.
#include <string>
#include <vector>

#include "platform/sdk/BrisvaleManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "tests/core/CoreTestWorld.h"
#include "tests/ui/ScreensFixture.h"
#include "ui/LevelUI.h"
#include "ui/ProgressBar.h"
#include "ui/StageProgress.h"
#include "ui/StarsUI.h"

namespace {

class ScreenKit : public coretest::CoreWorldTest {
protected:
    sl::Image& AddImage(const std::string& name) { return scene->CreateGameObject(name).AddComponent<sl::Image>(); }
};

TEST_F(ScreenKit, ProgressBarTweensItsFillAndWritesItsFormat) {
    auto& o = scene->CreateGameObject("Bar");
    auto& bar = o.AddComponent<Ondrel::UI::ProgressBar>();
    sl::Image& fill = AddImage("Fill");
    fill.fillAmount = 0;
    auto& label = scene->CreateGameObject("Label").AddComponent<sl::Text>();
    bar.bar.Reset(&fill);
    bar.text.Reset(&label);
    Frame();

    // The label changes at once, before a frame has run, while the fill follows by its tween. The
    // number is written as given: 0.5 reads "0.5 %", not 50.
    bar.SetProgress(0.5f);
    EXPECT_EQ(label.text, "0.5 %");
    Frame(6);  // 0.1 s of 0.25
    EXPECT_GT(fill.fillAmount, 0.0f);
    EXPECT_LT(fill.fillAmount, 0.5f);
    // With the six frames above this makes 26, about 0.43 s, which is past the end of the tween,
    // so the fill must sit on its target.
    Frame(20);
    EXPECT_FLOAT_EQ(fill.fillAmount, 0.5f);

    bar.format = "{0} of {1}";
    // The fill is the first number over the second, 3 / 4 = 0.75, and each number has its own
    // placeholder in the format.
    bar.SetProgress(3, 4);
    EXPECT_EQ(label.text, "3 of 4");
    Frame(20);
    EXPECT_FLOAT_EQ(fill.fillAmount, 0.75f);

    bar.SetProgress(2, 0);  // no count: an empty bar, not a division by zero
    EXPECT_EQ(label.text, "2 of 0");
    Frame(20);
    EXPECT_FLOAT_EQ(fill.fillAmount, 0.0f);

    bar.SetProgress(1.0f);
    // Three frames are 0.05 s, so the fill towards 1 is still running when the reset comes. If
    // that tween lived on, the bar would end full instead of empty.
    Frame(3);
    bar.ResetProgress();  // a new target takes over the running fill
    Frame(20);
    EXPECT_FLOAT_EQ(fill.fillAmount, 0.0f);
    // The format is still the two-number one set above, and the reset supplies a single 0, so {1}
    // stays as written.
    EXPECT_EQ(label.text, "0 of {1}") << "the format gets the one number it is given";
}

TEST_F(ScreenKit, StagesGoFromInactiveThroughInProgressToDone) {
    auto& stages = scene->CreateGameObject("Stages").AddComponent<Ondrel::UI::StageProgress>();
    for (int i = 0; i < 3; ++i) {
        Ondrel::UI::Stage s;
        s.image.Reset(&AddImage("Stage" + std::to_string(i)));
        s.inactiveSprite = "off";
        s.inProgressSprite = "now";
        s.doneSprite = "done";
        stages.stages.push_back(s);
    }
    auto sprites = [&] {
        std::vector<std::string> out;
        for (auto& s : stages.stages) out.push_back(s.image->sprite);
        return out;
    };
    stages.ResetStages();
    EXPECT_EQ(sprites(), (std::vector<std::string>{"now", "off", "off"}));
    // Stages are numbered from 1 here while the vector counts from 0: EndStage(1) marks stages[0]
    // done and moves "now" on to stages[1].
    stages.EndStage(1);
    EXPECT_EQ(sprites(), (std::vector<std::string>{"done", "now", "off"}));
    stages.EndStage(2);
    stages.EndStage(3);  // the last one: done, and none after it
    EXPECT_EQ(sprites(), (std::vector<std::string>{"done", "done", "done"}));
    // 0 and 4 lie just outside the valid 1 to 3, where an index of n - 1 would miss the vector.
    stages.EndStage(0);
    stages.EndStage(4);  // outside the row: nothing
    EXPECT_EQ(sprites(), (std::vector<std::string>{"done", "done", "done"}));
    stages.ResetStages();
    EXPECT_EQ(sprites(), (std::vector<std::string>{"now", "off", "off"}));
}

TEST_F(ScreenKit, StarsShowTheCountFullAndTheRestEmpty) {
    auto& stars = scene->CreateGameObject("Stars").AddComponent<Ondrel::UI::StarsUI>();
    stars.starIcon = "full";
    stars.starBackgroundIcon = "empty";
    for (int i = 0; i < 3; ++i) stars.stars.emplace_back(&AddImage("Star" + std::to_string(i)));
    auto sprites = [&] {
        std::vector<std::string> out;
        for (auto& s : stars.stars) out.push_back(s->sprite);
        return out;
    };
    // Counts outside 0 to 3 act like the nearest end: 7 fills all three stars and -1 none. The
    // cases share one widget in this order, so the last one also shows full stars turning empty
    // again.
    const std::vector<std::pair<int, std::vector<std::string>>> cases = {
        {0, {"empty", "empty", "empty"}}, {2, {"full", "full", "empty"}},    {3, {"full", "full", "full"}},
        {7, {"full", "full", "full"}},    {-1, {"empty", "empty", "empty"}},
    };
    for (const auto& [count, expected] : cases) {
        stars.SetCount(count);
        EXPECT_EQ(sprites(), expected) << count;
    }
}

// In the services scene.
class ServicesSceneKit : public ScreensWorld {};

TEST_F(ServicesSceneKit, TheLevelRowMarksTheLevelsOfItsGroup) {
    // Eight levels instead of the default four, since the test goes up to level 6 and each level
    // needs its entry in the build list.
    StartRun("always", "accept", 8);
    ASSERT_TRUE(RunUntilPlaying());
    auto sprites = [&] {
        std::vector<std::string> out;
        for (int i = 0; i < 5; ++i)
            out.push_back(Find("HUD/Level/Panel/Stages/Stage" + std::to_string(i))->GetComponent<sl::Image>()->sprite);
        return out;
    };
    const std::string todo = "ui/stage_todo", now = "ui/stage_current", done = "ui/stage_done";
    EXPECT_EQ(sprites(), (std::vector<std::string>{now, todo, todo, todo, todo}));
    // The level to load comes from the save data, so it is set before LoadLevel. The row holds
    // five levels and the current stage is (level - 1) % 5: level 6 gives 0, the first stage
    // again.
    for (int level : {4, 5, 6}) {
        SLS::Data().Game.Level.SetValue(level);
        Game()->LoadLevel();
        // Waits for the scene and the label alike, so the row is not read until both the level and
        // the HUD have caught up.
        ASSERT_TRUE(RunUntil([&] {
            return LevelScene() == level && Label("HUD/Level/Panel/LevelLabel") == "Level " + std::to_string(level);
        }));
    }
    EXPECT_EQ(sprites(), (std::vector<std::string>{now, todo, todo, todo, todo})) << "level 6 starts the second group";
    // Going back across the group border: (5 - 1) % 5 = 4, so the last stage is current and the
    // four before it are done.
    SLS::Data().Game.Level.SetValue(5);
    Game()->LoadLevel();
    ASSERT_TRUE(RunUntil([&] { return Label("HUD/Level/Panel/LevelLabel") == "Level 5"; }));
    EXPECT_EQ(sprites(), (std::vector<std::string>{done, done, done, done, now}));
}

TEST_F(ServicesSceneKit, TheLoadingBarFillsUntilTheCoverGoes) {
    StartRun();
    auto* fill = Find("Loading/Cover/Bar/Fill")->GetComponent<sl::Image>();
    EXPECT_FLOAT_EQ(fill->fillAmount, 0.0f);
    // About halfway through a fill of some two seconds, hence a range round 0.5.
    RunUntil([&] { return world_->time().time() > 1.0f; });
    EXPECT_GT(fill->fillAmount, 0.3f);
    EXPECT_LT(fill->fillAmount, 0.7f);
    RunUntil([&] { return world_->time().time() > 2.1f; });
    EXPECT_GT(fill->fillAmount, 0.95f) << "full once the level is there and the time is up";
}

TEST_F(ServicesSceneKit, TheLoadingBarWaitsShortOfFullForTheLevel) {
    StartRun("always", "pending");  // consent unanswered: no level loads
    // Well past the 2.1 s at which the test above finds the bar full, so it is not the time that
    // holds it at 0.9.
    RunUntil([&] { return world_->time().time() > 3.0f; });
    EXPECT_NEAR(Find("Loading/Cover/Bar/Fill")->GetComponent<sl::Image>()->fillAmount, 0.9f, 0.01f);
}

TEST_F(ServicesSceneKit, TheRatingPromptsStarsShowTheTappedRatingAndStartEmpty) {
    StartRun();
    ASSERT_TRUE(RunUntilPlaying());
    sl::BrisvaleManager* sdk = sl::BrisvaleManager::Instance();
    auto count = [&] {
        return Find("SdkDialogs/RatingPrompt/Panel/Box/Stars")->GetComponent<Ondrel::UI::StarsUI>()->count();
    };
    auto sprite = [&](int i) {
        return Find("SdkDialogs/RatingPrompt/Panel/Box/Stars/Star" + std::to_string(i))
            ->GetComponent<sl::Image>()
            ->sprite;
    };
    sdk->ForceShowRatingPrompt();
    Frames(2);
    EXPECT_EQ(count(), 0);
    // The stars are named from 1, so Star4 gives a rating of 4: it is the last full star and Star5
    // the first empty one.
    Tap("SdkDialogs/RatingPrompt/Panel/Box/Stars/Star4");
    EXPECT_EQ(count(), 4);
    EXPECT_EQ(sprite(4), "ui/star");
    EXPECT_EQ(sprite(5), "ui/star_empty");
    Tap("SdkDialogs/RatingPrompt/Panel/Box/Close");
    EXPECT_FALSE(Find("SdkDialogs/RatingPrompt/Panel")->activeSelf());
    sdk->ForceShowRatingPrompt();
    Frames(2);
    EXPECT_EQ(count(), 0) << "a new prompt asks afresh";
    // Checked apart from the count, since a count back at 0 would not prove that the star images
    // were reset.
    EXPECT_EQ(sprite(1), "ui/star_empty");
}

}  // namespace
