// Slow motion belongs to the level that started it: a new level always starts at normal speed.
#include <vector>

#include "flow/TimeManager.h"
#include "tests/flow/GameLoopFixture.h"

namespace {

// Stands in for a duel behaviour that starts moments.
class TimeScaleOwnerProbe : public sl::Component {
public:
    void Fields(sl::FieldSet&) override {}
};

class LevelTimeScale : public GameLoopFixture {
protected:
    // Sets the content after the base SetUp: a TimeManager is part of the level, so a moment's
    // manager goes away when its level is unloaded.
    void SetUp() override {
        GameLoopFixture::SetUp();
        levelContent_ = [](sl::Scene& s) { s.CreateGameObject("Time").AddComponent<TimeManager>(); };
    }
    float Scale() const { return world_->time().timeScale(); }
    // Lowest scale seen over n frames.
    float LowestOver(int n) {
        // Starts from the present scale, so a dip that is already there counts even when n is 0.
        float lowest = Scale();
        for (int i = 0; i < n; ++i) {
            Frames(1);
            lowest = std::min(lowest, Scale());
        }
        return lowest;
    }
};

TEST_F(LevelTimeScale, AMomentJustBeforeALevelIsLeftDoesNotReachTheNextLevel) {
    struct Case {
        const char* name;
        void (GameC::*leave)();
    };
    for (const Case& c : {Case{"restart", &GameC::RestartLevel}, Case{"next", &GameC::NextLevel}}) {
        SCOPED_TRACE(c.name);
        StartRun();
        ASSERT_TRUE(RunUntilLoaded(1));
        // Three frames in, the ease is under way and the scale is still falling, so the level is
        // left in the middle of a running moment. No owner is passed here.
        TimeManager::Instance()->ScaleTime(0.2f, 0.5f);
        Frames(3);
        ASSERT_LT(Scale(), 1.0f);
        (Game()->*c.leave)();
        // No frame has run since the leave call, so the call itself has to put the scale back.
        EXPECT_FLOAT_EQ(Scale(), 1.0f);
        const int expected = c.leave == &GameC::NextLevel ? 2 : 1;
        // A restart loads level 1 again, so the level number cannot tell the new load from the old
        // one. A rise in the count of level_loaded events can.
        const int loads = static_cast<int>(TraceEvents("level_loaded").size());
        ASSERT_TRUE(RunUntilLoaded(expected));
        for (int i = 0; i < 300 && static_cast<int>(TraceEvents("level_loaded").size()) == loads; ++i) Frames(1);
        EXPECT_FLOAT_EQ(Scale(), 1.0f) << "the new level starts at normal speed";
        // 180 frames outlast the whole moment, so a leftover routine that still wrote the scale
        // would show up as a dip.
        EXPECT_FLOAT_EQ(LowestOver(180), 1.0f) << "and stays there";
    }
}

TEST_F(LevelTimeScale, ALevelLoadedAfterSlowMotionFromElsewhereStartsAtNormalSpeed) {
    // Walls and the bonus duel write the scale directly; the next level must not inherit it.
    StartRun();
    ASSERT_TRUE(RunUntilLoaded(1));
    Game()->RestartLevel();
    world_->time().SetTimeScale(0.3f);  // written after the level was left, before its unload
    const int loads = static_cast<int>(TraceEvents("level_loaded").size());
    for (int i = 0; i < 300 && static_cast<int>(TraceEvents("level_loaded").size()) == loads; ++i) Frames(1);
    EXPECT_FLOAT_EQ(Scale(), 1.0f);
}

TEST_F(LevelTimeScale, AMomentEndsWithTheObjectThatStartedIt) {
    StartRun();
    ASSERT_TRUE(RunUntilLoaded(1));
    sl::Scene* level = world_->scenes().GetSceneAt(1);
    sl::GameObject& fighter = level->CreateGameObject("Fighter");
    sl::GameObject& other = level->CreateGameObject("Other");
    TimeManager* moments = TimeManager::Instance();
    // The third argument is the owner. The moment is tied to this component, so destroying the
    // fighter later ends it early.
    moments->ScaleTime(0.2f, 1.0f, &fighter.AddComponent<TimeScaleOwnerProbe>());
    Frames(18);
    ASSERT_NEAR(Scale(), 0.2f, 1e-4f);
    // This moment starts while the scale is 0.2, so 0.2 is what it must restore. The scale goes 1,
    // 0.2, 0.5, then back to 0.2 and 1 as the owners are destroyed in reverse order.
    moments->ScaleTime(0.5f, 1.0f, &other.AddComponent<TimeScaleOwnerProbe>());
    Frames(20);
    ASSERT_EQ(moments->RunningMoments(), 2);
    ASSERT_NEAR(Scale(), 0.5f, 1e-4f) << "the second moment holds its own target";
    world_->Destroy(&other);
    Frames(2);
    EXPECT_EQ(moments->RunningMoments(), 1);
    EXPECT_NEAR(Scale(), 0.2f, 1e-4f) << "the ended moment put back the scale it found";
    world_->Destroy(&fighter);
    Frames(2);
    EXPECT_EQ(moments->RunningMoments(), 0);
    EXPECT_FLOAT_EQ(Scale(), 1.0f);
    EXPECT_FLOAT_EQ(LowestOver(120), 1.0f) << "no dead moment writes again";
}

}  // namespace
