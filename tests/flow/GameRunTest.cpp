// The game as shipped: the content's services scene with its screens, the generated level scenes,
// and the headless binary over them.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/physics/BoxCollider.h"
#include "platform/ui/CanvasGroup.h"
#include "player/PlayerStateHandler.h"
#include "tests/app/GameProcess.h"
#include "tests/flow/LevelTestWorld.h"
#include "ui/LoseUI.h"
#include "ui/MenuUI.h"
#include "ui/ReviveUI.h"

namespace leveltest {
namespace {

// Plays level 1 through the content's own services scene: a touch starts the run, trigger boxes
// put on the track kill the runner, and screen events in the trace and the revive screen's state
// show what the player was offered. SetUp must finish loading and see the loading cover gone
// before a test taps. The last test does without this fixture: it runs the headless binary as a
// process and judges it by exit code, log lines and trace file.
class GameRun : public LevelWorld {
protected:
    void SetUp() override {
        LevelWorld::SetUp();
        ASSERT_TRUE(StartLevel(1, true));
        ASSERT_TRUE(WaitForLoadingCover());
    }
    // Counts over the whole trace, not since the last call, so a repeated hide is proved by asking
    // for atLeast = 2.
    bool ScreenEvent(const std::string& name, bool shown, size_t atLeast = 1) const {
        size_t n = 0;
        for (const auto& e : Trace("screen")) n += e["name"] == name && e["shown"] == shown;
        return n >= atLeast;
    }
    // Looked up anew at each call, because a restart loads another level scene with another
    // player.
    PlayerStateHandler* States() const { return Get<PlayerStateHandler>("Player"); }
    // Height 2 around y = 1 spans 0 to 2, and x runs from -3 to 3, wider than the 5 m track.
    TestDeadlyObstacle* PlaceObstacle(float z) {
        sl::GameObject& o = level().CreateGameObject("TestObstacle");
        o.transform().SetPosition({0, 1, z});
        o.AddComponent<sl::BoxCollider>().SetSize({6, 2, 1});
        o.GetComponent<sl::BoxCollider>()->SetIsTrigger(true);
        return &o.AddComponent<TestDeadlyObstacle>();
    }
    // Returns at once if the state already holds, so waiting twice for Death needs another state
    // in between.
    bool RunUntilState(PlayerState state, int maxFrames = 900) {
        for (int i = 0; i < maxFrames && States()->CurrentState() != state; ++i) Frame();
        return States()->CurrentState() == state;
    }
    Ondrel::UI::ReviveUI* Revive() const { return MenuUI::Instance()->ReviveUI(); }
};

TEST_F(GameRun, FirstTouchRunsADeathOffersTheRevivalTheAdvertRevivesAndASecondDeathLoses) {
    EXPECT_TRUE(ScreenEvent("MetaUI", true)) << "the upgrade panel waits with the runner";
    EXPECT_TRUE(ScreenEvent("TutorialUI", true));
    Tap();
    ASSERT_EQ(States()->CurrentState(), PlayerState::Running);
    EXPECT_TRUE(ScreenEvent("MetaUI", false, 2));
    EXPECT_TRUE(ScreenEvent("TutorialUI", false));

    // The first box causes the death that gets revived, the second, 25 further on, the one that
    // loses.
    PlaceObstacle(20);
    PlaceObstacle(45);
    ASSERT_TRUE(RunUntilState(PlayerState::Death));
    EXPECT_FALSE(Revive()->IsShown());
    Frame(60);
    EXPECT_TRUE(Revive()->IsShown()) << "the revive screen a second after the death";
    EXPECT_TRUE(Revive()->AlreadyShown());

    Revive()->OnReviveButtonClicked();  // adverts are always ready and pay in this run
    ASSERT_TRUE(RunUntilState(PlayerState::Revive, 600)) << "the paid advert revives";
    EXPECT_FALSE(Revive()->IsShown());

    ASSERT_TRUE(RunUntilState(PlayerState::Death));
    // The end is due 60 frames after the death; the 61st is spare.
    Frame(61);
    const auto ends = Trace("level_end");
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0]["win"], false);
    EXPECT_TRUE(ScreenEvent("LoseUI", true)) << "a second death goes to the lose screen";
    EXPECT_FALSE(Revive()->AlreadyShown()) << "the level's end clears the offer";
}

TEST_F(GameRun, ARestartFromTheReviveScreenBringsAFreshRevivalOffer) {
    Tap();
    PlaceObstacle(15);
    ASSERT_TRUE(RunUntilState(PlayerState::Death));
    Frame(60);
    ASSERT_TRUE(Revive()->IsShown());
    // Nobody answers: the countdown runs out and restarts the level, past the referee's end.
    ASSERT_TRUE(RunUntilLevelLoaded(1, 900));
    EXPECT_TRUE(Trace("level_end").empty());
    // Under the cover the tap below would never reach the level.
    ASSERT_TRUE(WaitForLoadingCover());
    Frame(5);
    ASSERT_EQ(States()->CurrentState(), PlayerState::Tutorial);
    Tap();
    // The first box went into the previous level scene; level() is now the reloaded one.
    PlaceObstacle(15);
    ASSERT_TRUE(RunUntilState(PlayerState::Death));
    Frame(60);
    // The trace spans both attempts, hence two offers in total.
    EXPECT_EQ(Trace("revive_offered").size(), 2u) << "the restarted attempt gets its own offer";
    EXPECT_TRUE(Revive()->IsShown());
    EXPECT_TRUE(Trace("level_end").empty());
}

// The binary on the real content: every scene validates, the level loads, the first touch runs.
TEST(GameBinary, RealContentRunsCleanForSixHundredFrames) {
    probes::TempDir data;
    const std::string script = data.File("tap.txt");
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before the game starts.
    std::ofstream(script) << "150 down 0.5 0.4\n152 move 0.6 0.4\n154 up 0.6 0.4\n";
    const std::string trace = data.File("trace.jsonl");
    const probes::Result r = probes::RunGame(
        {"--headless", "--frames", "600", "--data-dir", data.path(), "--trace", trace, "--script", script});
    ASSERT_EQ(r.code, 0) << r.err;
    std::istringstream lines(r.err + r.out);
    for (std::string line; std::getline(lines, line);) {
        EXPECT_EQ(line.find("[error]"), std::string::npos) << line;
        EXPECT_EQ(line.find("[warning]"), std::string::npos) << line;
    }
    const std::string events = probes::ReadFile(trace);
    // Compared as raw text, so key order and spacing matter too.
    EXPECT_NE(events.find("\"event\":\"player_state\",\"state\":\"Running\""), std::string::npos);
    EXPECT_NE(events.find("\"event\":\"level_loaded\",\"level\":1,\"build_index\":1,\"name\":\"level01\""),
              std::string::npos);
    // Matches a prefix: 0.5 and 0.52 both pass, in any one position event.
    EXPECT_NE(events.find("\"event\":\"player_position\",\"x\":0.5"), std::string::npos) << "steered a little right";
}

}  // namespace
}  // namespace leveltest
