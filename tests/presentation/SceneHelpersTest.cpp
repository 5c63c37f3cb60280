#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "platform/camera/Camera.h"
#include "platform/object/GameObject.h"
#include "platform/object/Scene.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/tween/TweenManager.h"
#include "presentation/ObjectRotateControl.h"
#include "presentation/ObjectRotateHelper.h"
#include "presentation/UILookAtHandler.h"
#include "tests/core/CoreTestWorld.h"

namespace {

using coretest::CoreWorldTest;

class SceneHelpersTest : public CoreWorldTest {};

// Angle about the up axis of a transform turned from identity about that axis only.
float Yaw(const sl::Transform& t) {
    const sl::Vec3 f = t.forward();
    return std::atan2(f.x, f.z) * 180.0f / 3.14159265f;
}

TEST_F(SceneHelpersTest, TheSpinFollowsTheTimeScale) {
    struct Case {
        float timeScale;
        float degreesAfterHalfSecondOfFrames;
    };
    for (const Case c : {Case{1.0f, 5.0f}, Case{0.5f, 2.5f}, Case{0.0f, 0.0f}}) {
        world.time().SetTimeScale(c.timeScale);
        auto& o = scene->CreateGameObject("Coin");
        o.AddComponent<ObjectRotateHelper>();  // defaults: 10 degrees a second about its own up axis
        Frame(30);
        EXPECT_NEAR(Yaw(o.transform()), c.degreesAfterHalfSecondOfFrames, 0.2f) << "time scale " << c.timeScale;
        world.DestroyImmediate(&o);
    }
    world.time().SetTimeScale(1.0f);
}

TEST_F(SceneHelpersTest, ATurnWithoutLoopRunsOnceAndStopsWhileALoopedOneGoesOn) {
    auto& once = scene->CreateGameObject("Once");
    auto& looped = scene->CreateGameObject("Looped");
    // Fields before the component wakes: as a scene file would set them.
    for (auto [o, loop] : {std::pair{&once, false}, std::pair{&looped, true}}) {
        auto c = std::make_unique<ObjectRotateControl>();
        c->_isLoop = loop;
        c->_rotateValue = sl::Vec3(0, 90, 0);
        c->_rotateSpeed = 0.5f;
        o->AddComponent(std::move(c));
    }
    Frame(15);
    EXPECT_NEAR(Yaw(once.transform()), 45.0f, 3.0f);
    Frame(30);  // 0.75 s
    EXPECT_NEAR(Yaw(once.transform()), 90.0f, 0.1f);
    EXPECT_NEAR(Yaw(looped.transform()), 135.0f, 3.0f);
    Frame(30);
    EXPECT_NEAR(Yaw(once.transform()), 90.0f, 0.1f);
    EXPECT_NEAR(std::fmod(Yaw(looped.transform()) + 360.0f, 360.0f), 225.0f, 3.0f);
}

TEST_F(SceneHelpersTest, TheTurnAddsToOtherRotationsOfTheObject) {
    auto& o = scene->CreateGameObject("Item");
    auto c = std::make_unique<ObjectRotateControl>();
    c->_rotateValue = sl::Vec3(0, 60, 0);
    c->_rotateSpeed = 0.5f;
    o.AddComponent(std::move(c));
    auto& spin = o.AddComponent<ObjectRotateHelper>();
    spin.rotationSpeed = 20;
    Frame(60);  // 60 from the turn, 20 from the spin
    EXPECT_NEAR(Yaw(o.transform()), 80.0f, 0.5f);
}

TEST_F(SceneHelpersTest, ALabelTiltsTowardsTheCameraWithoutTurningAboutTheVertical) {
    auto& cam = scene->CreateGameObject("Camera");
    cam.AddComponent<sl::Camera>();
    cam.transform().SetPosition({3, 10, -10});
    auto& label = scene->CreateGameObject("Label");
    label.AddComponent<UILookAtHandler>();
    Frame(2);
    const sl::Vec3 e = label.transform().eulerAngles();
    EXPECT_NEAR(e.y, 0.0f, 1e-3f);
    EXPECT_GT(std::abs(e.x), 10.0f) << "tilted up or down towards the camera above";
}

// One thing 1,000 units down the track and a runner at the start; with far on, the physics
// world follows the runner, so the thing counts as far until the runner comes near.
struct FarStage {
    sl::World world;
    sl::Transform* runner = nullptr;
    sl::Transform* gfx = nullptr;
    FarStage(bool far, const std::function<void(sl::GameObject&)>& add) {
        world.scenes().SetBuildList({{"s", "", [](sl::Scene&) {}}});
        sl::Scene* scene = world.scenes().LoadScene(0);
        runner = &scene->CreateGameObject("runner").transform();
        sl::GameObject& thing = scene->CreateGameObject("thing");
        thing.transform().SetPosition(sl::Vec3(0, 0, 1000));
        if (far) world.System<sl::PhysicsWorld>().AddFocus(*runner);
        add(thing);
        gfx = &thing.transform();
    }
};

TEST(SceneHelpersFar, AFarTurningItemCatchesUpItsWholeTurnsWhenItComesNear) {
    // Quarter turns, so the whole turns passed while far show in the angle.
    const auto add = [](sl::GameObject& item) {
        auto rotate = std::make_unique<ObjectRotateControl>();
        rotate->_isLoop = true;
        rotate->_rotateValue = sl::Vec3(0, 90, 0);
        rotate->_rotateSpeed = 0.65f;
        item.AddComponent(std::move(rotate));
    };
    FarStage all(false, add), far(true, add);
    for (int f = 0; f < 1000; ++f) {
        if (f == 900) {
            all.runner->SetPosition(sl::Vec3(0, 0, 950));
            far.runner->SetPosition(sl::Vec3(0, 0, 950));
        }
        all.world.Tick(1.0 / 60.0);
        far.world.Tick(1.0 / 60.0);
        if (f == 800) {
            ASSERT_EQ(sl::TweenManager::Of(far.world).parkedCount(), 1u);
            EXPECT_FALSE(far.gfx->localRotation() == all.gfx->localRotation());
        }
    }
    EXPECT_EQ(sl::TweenManager::Of(far.world).parkedCount(), 0u);
    // The same turn, summed in other steps.
    const sl::Quat a = all.gfx->localRotation(), b = far.gfx->localRotation();
    EXPECT_NEAR(std::abs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w), 1.0f, 1e-5f);
}

TEST(SceneHelpersFar, AFarSpinIsSummedAndGivenInOneTurnWhenItComesNear) {
    const auto add = [](sl::GameObject& coin) { coin.AddComponent<ObjectRotateHelper>().rotationSpeed = 120; };
    FarStage all(false, add), far(true, add);
    float held = 0;
    for (int f = 0; f < 1000; ++f) {
        if (f == 900) {
            all.runner->SetPosition(sl::Vec3(0, 0, 950));
            far.runner->SetPosition(sl::Vec3(0, 0, 950));
        }
        // Slow motion now and then: the spin follows the game time while far too.
        all.world.time().SetTimeScale(f % 200 < 30 ? 0.25f : 1.0f);
        far.world.time().SetTimeScale(f % 200 < 30 ? 0.25f : 1.0f);
        all.world.Tick(1.0 / 60.0);
        far.world.Tick(1.0 / 60.0);
        if (f == 100) held = Yaw(*far.gfx);
        if (f == 800) {
            EXPECT_EQ(Yaw(*far.gfx), held);  // not turned while far
        }
    }
    EXPECT_NEAR(Yaw(*far.gfx), Yaw(*all.gfx), 0.01f);
    EXPECT_GT(std::abs(Yaw(*all.gfx)), 1.0f);
}

}  // namespace
