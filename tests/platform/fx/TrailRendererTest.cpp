/*
 * Checks which points a trail holds as its object moves, stands still or is switched off. The
 * fixture builds a live world with one object carrying the trail, and each test moves that object,
 * ticks the world and reads the points back. Results hang on two values set in the fixture: points
 * live 0.5 s and are laid at least 0.1 apart.
 */
#include <gtest/gtest.h>

#include "platform/fx/Renderables.h"
#include "platform/fx/TrailRenderer.h"
#include "platform/loop/World.h"
#include "platform/object/GameObject.h"
#include "platform/object/Scene.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

class TrailRendererTest : public ::testing::Test {
protected:
    TrailRendererTest() {
        world.scenes().SetBuildList({{"s", "", [](sl::Scene&) {}}});
        object = &world.scenes().LoadScene(0)->CreateGameObject("Ball");
        trail = &object->AddComponent<sl::TrailRenderer>();
        trail->time = 0.5f;
        trail->minVertexDistance = 0.1f;
    }
    void MoveFrames(int frames, sl::Vec3 step) {
        for (int i = 0; i < frames; ++i) {
            // The move comes before the tick, so the trail sees the new position in that same
            // frame.
            object->transform().Translate(step);
            world.Tick(kFrame);
        }
    }
    sl::World world;
    sl::GameObject* object = nullptr;
    sl::TrailRenderer* trail = nullptr;
};

TEST_F(TrailRendererTest, StandingStillLaysOnePoint) {
    world.RunFrames(20);
    EXPECT_EQ(trail->positionCount(), 1);
}

TEST_F(TrailRendererTest, MovementLaysPointsOldestFirstThatFadeAndGo) {
    world.Tick(kFrame);
    MoveFrames(10, {0, 0, 1});
    // One point from the first tick plus one for each of the ten moves: a step of 1 is above the
    // 0.1 spacing, and ten frames take about 0.17 s, so none has expired yet.
    ASSERT_EQ(trail->positionCount(), 11);
    const auto& pts = trail->points();
    EXPECT_EQ(pts.front().position, sl::Vec3(0, 0, 0));
    EXPECT_EQ(pts.back().position, sl::Vec3(0, 0, 10));
    EXPECT_GT(pts.front().age, pts.back().age);
    EXPECT_LT(pts.front().color.a, pts.back().color.a);
    EXPECT_LT(pts.front().width, pts.back().width);
    EXPECT_FLOAT_EQ(pts.back().color.a, 1.0f);

    world.RunFrames(60);  // longer than the trail's time
    EXPECT_LE(trail->positionCount(), 1);
}

TEST_F(TrailRendererTest, SmallStepsMoveTheHeadWithoutLayingPoints) {
    world.Tick(kFrame);
    MoveFrames(3, {0, 0, 0.02f});
    ASSERT_EQ(trail->positionCount(), 2);  // the laid start and the moving head
    EXPECT_NEAR(trail->points().back().position.z, 0.06f, 1e-5f);
    MoveFrames(3, {0, 0, 0.02f});
    EXPECT_EQ(trail->positionCount(), 2);  // 0.12 from the start: laid, no separate head
    EXPECT_NEAR(trail->points().back().position.z, 0.12f, 1e-5f);
}

TEST_F(TrailRendererTest, NotEmittingLaysNothingNewAndClearEmpties) {
    MoveFrames(5, {1, 0, 0});
    const int laid = trail->positionCount();
    trail->emitting = false;
    MoveFrames(5, {1, 0, 0});
    // At most, not equal: points laid earlier may run out while no new ones come.
    EXPECT_LE(trail->positionCount(), laid);
    trail->emitting = true;
    MoveFrames(2, {1, 0, 0});
    trail->Clear();
    EXPECT_EQ(trail->positionCount(), 0);
}

TEST_F(TrailRendererTest, SwitchingOffForgetsThePathAndLeavesTheDrawList) {
    MoveFrames(5, {1, 0, 0});
    auto& list = world.System<sl::Renderables>().trails;
    EXPECT_EQ(list.size(), 1u);
    trail->SetEnabled(false);
    // Checked without a tick in between, so the renderer must leave the list inside SetEnabled
    // itself.
    EXPECT_TRUE(list.empty());
    object->transform().SetPosition({100, 0, 0});
    trail->SetEnabled(true);
    world.Tick(kFrame);
    ASSERT_EQ(trail->positionCount(), 1);  // no streak from the old place
    EXPECT_EQ(trail->points()[0].position, sl::Vec3(100, 0, 0));
}

}  // namespace
