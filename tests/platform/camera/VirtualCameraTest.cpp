/*
 * Steps a world frame by frame and checks which virtual camera is live and what position, rotation
 * and lens the brain gives the real camera. The fixture loads an empty scene holding one camera
 * with its brain; tests add virtual cameras, run frames and compare numbers. The live choice
 * changes at once when a camera is switched or reprioritised, but the real camera moves only in a
 * tick, so a test must tick before it reads a pose. The noise tests that compare seeds build their
 * own worlds, since the seed is given when a world is made.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/camera/Camera.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/CameraNoise.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/loop/World.h"
#include "platform/object/GameObject.h"
#include "platform/object/Scene.h"

namespace {

// Sixty of these make one second, so frame counts below read as sixtieths: 30 frames are half of a
// 1 s blend.
constexpr double kFrame = 1.0 / 60.0;

// gtest builds a new fixture for each test, so no live camera or blend carries over from one test
// to the next. The three pointers refer to things inside `world` and hold only while its scene
// stays loaded.
class VirtualCameraTest : public ::testing::Test {
protected:
    explicit VirtualCameraTest(unsigned long long seed = 1) : world(MakeOptions(seed)) {
        // The build list has to be set before LoadScene(0), because the 0 is an index into it. The
        // empty lambda stands in for a scene file, so the scene starts with no objects.
        world.scenes().SetBuildList({{"s", "", [](sl::Scene&) {}}});
        scene = world.scenes().LoadScene(0);
        sl::GameObject& cam = scene->CreateGameObject("Main Camera");
        camera = &cam.AddComponent<sl::Camera>();
        brain = &cam.AddComponent<sl::CameraBrain>();
    }
    static sl::WorldOptions MakeOptions(unsigned long long seed) {
        sl::WorldOptions o;
        o.seed = seed;
        return o;
    }
    // Gives the camera a 1 s ease-in-out blend. The blend used is that of the camera being moved
    // to, so a test that wants another style or time must change it on the arriving camera before
    // the next tick.
    sl::VirtualCamera& AddVcam(const char* name, sl::Vec3 pos, bool active = true) {
        sl::GameObject& o = scene->CreateGameObject(name);
        o.transform().SetPosition(pos);
        auto& v = o.AddComponent<sl::VirtualCamera>();
        v.blend.style = sl::CameraBlendStyle::EaseInOut;
        v.blend.time = 1.0f;
        o.SetActive(active);
        return v;
    }
    sl::Vec3 camPos() const { return camera->transform().position(); }

    sl::World world;
    sl::Scene* scene = nullptr;
    sl::Camera* camera = nullptr;
    sl::CameraBrain* brain = nullptr;
};

TEST_F(VirtualCameraTest, ActivatingMakesLiveAndBrainArrivesAfterTheBlendTime) {
    auto& a = AddVcam("A", {0, 0, 0});
    a.lens.fieldOfView = 60;
    auto& b = AddVcam("B", {10, 0, 0}, false);
    b.lens.fieldOfView = 40;
    world.Tick(kFrame);
    EXPECT_EQ(brain->ActiveVirtualCamera(), &a);
    EXPECT_EQ(camPos(), sl::Vec3(0, 0, 0));  // the first live camera is cut to

    // Nothing ticks between here and RunFrames: the choice of live camera must already have
    // changed, while the brain, which has not run yet, cannot report a blend.
    b.gameObject().SetActive(true);
    EXPECT_TRUE(b.isLive());
    EXPECT_FALSE(a.isLive());
    EXPECT_EQ(brain->ActiveVirtualCamera(), &b);  // at once, before the brain has moved
    EXPECT_FALSE(brain->IsBlending());
    world.RunFrames(30);  // half the blend
    EXPECT_EQ(brain->ActiveVirtualCamera(), &b);
    EXPECT_TRUE(brain->IsBlending());
    EXPECT_GT(camPos().x, 0.5f);
    EXPECT_LT(camPos().x, 9.5f);
    EXPECT_NEAR(camPos().x, 5.0f, 0.01f);  // ease in-out is half way at half time
    // The lens takes the same weight as the position: half way from 60 to 40 is 50.
    EXPECT_NEAR(camera->fieldOfView, 50.0f, 0.01f);

    world.RunFrames(30);
    EXPECT_FALSE(brain->IsBlending());
    EXPECT_NEAR(camPos().x, 10.0f, 1e-5f);
    EXPECT_FLOAT_EQ(camera->fieldOfView, 40.0f);
}

// Fifteen frames are a quarter of the 1 s blend, so t = 0.25. The weights are t for Linear, t^2 =
// 0.0625 for EaseIn, 1 - (1 - t)^2 = 0.4375 for EaseOut and 3t^2 - 2t^3 = 0.15625 for EaseInOut. B
// stands at x = 8, so the last one puts the camera at 1.25.
TEST_F(VirtualCameraTest, BlendCurvesShapeTheWayThere) {
    struct Case {
        sl::CameraBlendStyle style;
        float weightAtQuarter;
    };
    const std::vector<Case> cases = {{sl::CameraBlendStyle::Cut, 1.0f},
                                     {sl::CameraBlendStyle::Linear, 0.25f},
                                     {sl::CameraBlendStyle::EaseIn, 0.0625f},
                                     {sl::CameraBlendStyle::EaseOut, 0.4375f},
                                     {sl::CameraBlendStyle::EaseInOut, 0.15625f}};
    auto& a = AddVcam("A", {0, 0, 0});
    world.Tick(kFrame);
    for (const Case& c : cases) {
        // B is made inactive so that its style is in place before it becomes live.
        auto& b = AddVcam("B", {8, 0, 0}, false);
        b.blend.style = c.style;
        b.gameObject().SetActive(true);
        world.RunFrames(15);
        EXPECT_NEAR(camPos().x, 8.0f * c.weightAtQuarter, 1e-3f) << static_cast<int>(c.style);
        // Back to A at once, ready for the next case.
        world.DestroyImmediate(&b.gameObject());
        // A is now the arriving camera, so its own style decides the way back. With the
        // ease-in-out from AddVcam it would take a second to return and the next case would start
        // from the wrong place.
        a.blend.style = sl::CameraBlendStyle::Cut;
        world.Tick(kFrame);
        // An ASSERT, because each case measures its distance from the origin; a camera left
        // elsewhere would spoil the cases after it.
        ASSERT_EQ(camPos(), sl::Vec3(0, 0, 0));
    }
}

TEST_F(VirtualCameraTest, DeactivatingTheLiveCameraHandsOverToThePreviousActiveOne) {
    auto& a = AddVcam("A", {0, 0, 0});
    auto& b = AddVcam("B", {0, 5, 0});
    auto& c = AddVcam("C", {0, 0, 9});
    // All three were added before the first tick, so the brain starts directly at C and has
    // nothing to blend from.
    world.RunFrames(2);
    EXPECT_EQ(brain->ActiveVirtualCamera(), &c);  // activated last

    c.gameObject().SetActive(false);
    EXPECT_EQ(sl::VirtualCamera::Live(world), &b);
    world.Tick(kFrame);
    EXPECT_TRUE(brain->IsBlending());
    // With the tick above this makes 61 frames, one more than the 1 s blend needs, so rounding in
    // the summed frame times cannot leave it unfinished.
    world.RunFrames(60);
    EXPECT_FALSE(brain->IsBlending());
    EXPECT_NEAR(glm::distance(camPos(), sl::Vec3(0, 5, 0)), 0.0f, 1e-4f);

    b.gameObject().SetActive(false);
    world.RunFrames(61);
    EXPECT_EQ(brain->ActiveVirtualCamera(), &a);
    EXPECT_NEAR(glm::distance(camPos(), sl::Vec3(0, 0, 0)), 0.0f, 1e-4f);
}

// No tick is needed here: Live reflects a changed priority at the next call. Low keeps its default
// priority, which loses to 20 but not to 10, and Prioritize then brings High back without a change
// to the field.
TEST_F(VirtualCameraTest, PriorityWinsOverActivationOrder) {
    auto& high = AddVcam("High", {1, 0, 0});
    high.priority = 20;
    auto& low = AddVcam("Low", {2, 0, 0});
    EXPECT_EQ(sl::VirtualCamera::Live(world), &high);
    high.priority = 10;
    EXPECT_EQ(sl::VirtualCamera::Live(world), &low);
    high.Prioritize();
    EXPECT_EQ(sl::VirtualCamera::Live(world), &high);
}

TEST_F(VirtualCameraTest, ABlendInterruptedHalfWayContinuesFromWhereTheCameraIs) {
    AddVcam("A", {0, 0, 0});
    world.Tick(kFrame);
    auto& b = AddVcam("B", {10, 0, 0});
    world.RunFrames(30);
    // Taken by value before C exists, as the expected start of the new blend. It is about (5, 0,
    // 0); a blend that restarted from B would begin at x = 10 instead.
    const sl::Vec3 mid = camPos();
    auto& c = AddVcam("C", {0, 10, 0});
    // Linear makes the first frame easy to predict: from (5, 0, 0) towards (0, 10, 0) by 1/60
    // gives about (4.917, 0.167, 0). An eased start would hardly move in one frame.
    c.blend.style = sl::CameraBlendStyle::Linear;
    world.Tick(kFrame);
    // One frame into a linear 1 s blend: 1/60 of the way from the mid point, no jump.
    EXPECT_NEAR(glm::distance(camPos(), mid + (sl::Vec3(0, 10, 0) - mid) / 60.0f), 0.0f, 1e-3f);
    (void)b;
}

TEST_F(VirtualCameraTest, FollowOffsetInWorldOrTargetSpaceAndLookAt) {
    sl::GameObject& target = scene->CreateGameObject("Runner");
    target.transform().SetPosition({5, 0, 20});
    auto& v = AddVcam("Follow", {0, 0, 0});
    // With a follow target the camera's own position no longer counts: (5, 0, 20) plus the offset
    // (0, 3, -6) gives (5, 3, 14).
    v.follow.Reset(&target.transform());
    v.followOffset = {0, 3, -6};
    v.lookAt.Reset(&target.transform());
    world.Tick(kFrame);
    EXPECT_NEAR(glm::distance(camPos(), sl::Vec3(5, 3, 14)), 0.0f, 1e-5f);
    const sl::Vec3 toTarget = glm::normalize(sl::Vec3(5, 0, 20) - camPos());
    // Both vectors have length 1, so a dot product of 1 means that they point the same way.
    EXPECT_NEAR(glm::dot(camera->transform().forward(), toTarget), 1.0f, 1e-5f);

    target.transform().SetPosition({5, 0, 30});
    // One tick is enough to catch up with a jump of 10, as the follow has no lag.
    world.Tick(kFrame);
    EXPECT_NEAR(glm::distance(camPos(), sl::Vec3(5, 3, 24)), 0.0f, 1e-5f);

    v.offsetSpace = sl::FollowOffsetSpace::Target;
    // The quarter turn takes the target's +z to world +x, so the -6 along z becomes -6 along x: 5
    // - 6 = -1, while y stays 3 and z is the target's 30.
    target.transform().SetEulerAngles({0, 90, 0});  // facing +x: behind is -x
    world.Tick(kFrame);
    EXPECT_NEAR(glm::distance(camPos(), sl::Vec3(-1, 3, 30)), 0.0f, 1e-4f);
}

TEST_F(VirtualCameraTest, OrthographicSizeIsBlendedToo) {
    camera->orthographic = true;
    auto& a = AddVcam("A", {0, 0, 0});
    a.lens.orthographicSize = 4;
    world.Tick(kFrame);
    auto& b = AddVcam("B", {0, 0, 0});
    // Both cameras stand at the same point, so only the size changes during the blend: 4 to 8,
    // half way 6.
    b.lens.orthographicSize = 8;
    b.blend.style = sl::CameraBlendStyle::Linear;
    world.RunFrames(30);
    EXPECT_NEAR(camera->orthographicSize, 6.0f, 1e-3f);
    world.RunFrames(31);
    EXPECT_FLOAT_EQ(camera->orthographicSize, 8.0f);
    EXPECT_TRUE(camera->orthographic);
}

struct Pose {
    sl::Vec3 position;
    sl::Quat rotation;
    // Compares exactly, without a tolerance, because runs with the same seed have to repeat bit
    // for bit.
    bool operator==(const Pose& o) const { return position == o.position && rotation == o.rotation; }
};

// Builds a whole world for each call, so two runs have only the arguments in common. The gain is
// set before the first tick, and one pose is kept after each tick, so index i is the pose after i
// + 1 frames.
std::vector<Pose> NoisyPoses(unsigned long long seed, float amplitude, int frames) {
    sl::World world([&] {
        sl::WorldOptions o;
        o.seed = seed;
        return o;
    }());
    world.scenes().SetBuildList({{"s", "", [](sl::Scene&) {}}});
    sl::Scene* scene = world.scenes().LoadScene(0);
    sl::GameObject& cam = scene->CreateGameObject("Main Camera");
    cam.AddComponent<sl::Camera>();
    cam.AddComponent<sl::CameraBrain>();
    sl::GameObject& v = scene->CreateGameObject("V");
    v.transform().SetPosition({1, 2, 3});
    v.AddComponent<sl::VirtualCamera>();
    v.AddComponent<sl::CameraNoise>().amplitudeGain = amplitude;
    std::vector<Pose> out;
    for (int i = 0; i < frames; ++i) {
        world.Tick(kFrame);
        out.push_back({cam.transform().position(), cam.transform().rotation()});
    }
    return out;
}

TEST(CameraNoise, AmplitudeZeroAddsNothing) {
    for (const Pose& p : NoisyPoses(7, 0.0f, 40)) {
        // Exact on purpose: at gain 0 not even a rounding error may reach the pose. The quaternion
        // is the identity, written with w first.
        EXPECT_EQ(p.position, sl::Vec3(1, 2, 3));
        EXPECT_EQ(p.rotation, sl::Quat(1, 0, 0, 0));
    }
}

TEST(CameraNoise, AmplitudeMovesTheCameraTheSameWayForTheSameSeed) {
    const auto a = NoisyPoses(7, 2.0f, 40);
    const auto b = NoisyPoses(7, 2.0f, 40);
    EXPECT_EQ(a, b);
    // The largest deviation over the run is used because noise passes through zero, and a single
    // frame might show almost none.
    float moved = 0, turned = 0;
    for (const Pose& p : a) {
        moved = std::max(moved, glm::distance(p.position, sl::Vec3(1, 2, 3)));
        turned = std::max(turned, glm::degrees(glm::angle(p.rotation)));
    }
    EXPECT_GT(moved, 0.05f);
    EXPECT_LT(moved, 2.0f * 0.3f);  // bounded by the profile's amplitude times the gain
    EXPECT_GT(turned, 0.1f);
    // The turn is in degrees, so gain 2 allows up to 2.6, just as it allows up to 0.6 units of
    // movement above.
    EXPECT_LT(turned, 2.0f * 1.3f);
    EXPECT_FALSE(a[10] == a[20]);  // it wobbles, not a fixed offset
    EXPECT_FALSE(a == NoisyPoses(8, 2.0f, 40));
}

TEST_F(VirtualCameraTest, NoiseFollowsGameTime) {
    auto& v = AddVcam("V", {0, 0, 0});
    auto& noise = v.gameObject().AddComponent<sl::CameraNoise>();
    noise.amplitudeGain = 1;
    world.RunFrames(5);
    world.time().SetTimeScale(0);
    const sl::Vec3 frozen = camPos();
    // These frames still tick the brain, but game time stands still, so the pose must come out
    // exactly the same. Noise driven by a frame count or by real time would fail here.
    world.RunFrames(5);
    EXPECT_EQ(camPos(), frozen);
    world.time().SetTimeScale(1);
    world.RunFrames(5);
    EXPECT_NE(camPos(), frozen);
}

// Samples from 0 to 19.99 in steps of 0.01, crossing the whole numbers on the way, so a jump where
// one noise cell meets the next would break the 0.1 limit.
TEST(CameraNoisePerlin, IsSmoothAndBounded) {
    float prev = sl::CameraNoise::Perlin(0, 3);
    for (int i = 1; i < 2000; ++i) {
        const float v = sl::CameraNoise::Perlin(i * 0.01, 3);
        EXPECT_LE(std::abs(v), 1.0f);
        EXPECT_LT(std::abs(v - prev), 0.1f);
        prev = v;
    }
}

}  // namespace

namespace {

// A start view in front of the runner, then the running view from behind it: the blend swings
// round the runner instead of through it, and the runner stays in the picture all the way.
TEST_F(VirtualCameraTest, ABlendBetweenCamerasLookingAtATargetKeepsItInView) {
    // A portrait screen is the harder case: the narrow width leaves the runner less room sideways
    // while the camera swings round.
    world.time().SetScreenSize(540, 960);
    sl::GameObject& runner = scene->CreateGameObject("Runner");
    auto& front = AddVcam("Front", {0, 0, 0});
    front.follow.Reset(&runner.transform());
    front.followOffset = {1.6f, 2.4f, 4.2f};
    front.lookAt.Reset(&runner.transform());
    front.lookAtOffset = {0, 1.3f, 0};
    auto& behind = AddVcam("Behind", {0, 0, 0}, false);
    behind.follow.Reset(&runner.transform());
    behind.followOffset = {0, 5.5f, -7.5f};
    behind.lookAt.Reset(&runner.transform());
    behind.lookAtOffset = {0, 1.0f, 5.0f};
    // 1.2 s are 72 frames, so the 80 frames of the loop finish the blend and leave 8 frames in
    // plain follow.
    behind.blend.time = 1.2f;
    world.Tick(kFrame);
    behind.gameObject().SetActive(true);
    float nearest = 1e9f;
    for (int frame = 0; frame < 80; ++frame) {
        // The runner moves on while the camera blends.
        runner.transform().SetPosition(runner.transform().position() +
                                       sl::Vec3(0, 0, 9.0f * static_cast<float>(kFrame)));
        // The runner is moved before the tick, so the brain aims at the place where this frame's
        // checks look for it.
        world.Tick(kFrame);
        const sl::Vec3 body = runner.transform().position() + sl::Vec3(0, 1.0f, 0);
        const sl::Vec3 p = camera->WorldToScreenPoint(body);
        EXPECT_GT(p.z, 0.5f) << "frame " << frame << ": the runner is behind the camera";
        EXPECT_TRUE(p.x > 0 && p.x < 540 && p.y > 0 && p.y < 960)
            << "frame " << frame << ": off screen at " << p.x << ", " << p.y;
        nearest = std::min(nearest, glm::length(camPos() - body));
    }
    // The front view starts about 4.7 from the body point and the rear view ends about 8.7 from
    // it, so the limit lets the path come closer in between, but not through the runner.
    EXPECT_GT(nearest, 2.5f) << "the camera keeps its distance instead of passing through the runner";
    EXPECT_FALSE(brain->IsBlending());
    // Taken from where the runner is now, 12 units on from its start, since the blend has to end
    // at a moving goal.
    const sl::Vec3 end = runner.transform().position() + behind.followOffset;
    EXPECT_NEAR(glm::length(camPos() - end), 0.0f, 1e-3f) << "and ends exactly at the live camera";
}

}  // namespace
