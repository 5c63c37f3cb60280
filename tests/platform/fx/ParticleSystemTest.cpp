/*
 * Runs particle systems in a small world at a fixed frame time and checks how many particles live,
 * where they are and how they look. Most tests take a silent system from Make, set the fields in
 * question, start it with Play or Emit and advance the world. Emission, ageing and movement happen
 * in ticks, while Emit, Clear and a clearing Stop change the count at once. The determinism test
 * builds its own worlds, because it needs to choose the seed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/fx/ParticleSystem.h"
#include "platform/fx/Renderables.h"
#include "platform/loop/World.h"
#include "platform/object/GameObject.h"
#include "platform/object/Scene.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

class ParticleSystemTest : public ::testing::Test {
protected:
    ParticleSystemTest() {
        world.scenes().SetBuildList({{"s", "", [](sl::Scene&) {}}});
        scene = world.scenes().LoadScene(0);
    }
    // A quiet system: no rate, not playing; each test sets what it needs.
    sl::ParticleSystem& Make(sl::Vec3 at = {0, 0, 0}) {
        sl::GameObject& o = scene->CreateGameObject("Fx");
        o.transform().SetPosition(at);
        // Switched off before the component is added, so the fields are set before the system
        // wakes. On an active object it would start playing inside AddComponent, before
        // playOnAwake could be cleared.
        o.SetActive(false);
        auto& p = o.AddComponent<sl::ParticleSystem>();
        p.playOnAwake = false;
        p.rateOverTime = 0;
        p.startLifetime = 1.0f;
        o.SetActive(true);
        return p;
    }
    sl::World world;
    sl::Scene* scene = nullptr;
};

TEST_F(ParticleSystemTest, EmittedParticlesLiveForTheirLifetime) {
    auto& p = Make();
    p.Emit(12);
    EXPECT_EQ(p.particleCount(), 12);
    EXPECT_FALSE(p.isPlaying());  // Emit does not start the system
    world.RunFrames(54);          // 0.9 s
    EXPECT_EQ(p.particleCount(), 12);
    // 61 frames in all, just past the 1 s lifetime.
    world.RunFrames(7);
    EXPECT_EQ(p.particleCount(), 0);
}

TEST_F(ParticleSystemTest, BurstOnPlayThenTheCycleEndsAndStops) {
    auto& p = Make();
    p.looping = false;
    p.duration = 1.0f;
    p.startLifetime = 0.5f;
    p.bursts = {{0.0f, 20}, {0.5f, 5}};
    p.Play();
    world.Tick(kFrame);
    EXPECT_TRUE(p.isPlaying());
    EXPECT_EQ(p.particleCount(), 20);
    // 31 frames are about 0.517 s: the 20 from the start have outlived their 0.5 s, and the 5 from
    // the second burst have just appeared.
    world.RunFrames(30);  // the second burst at 0.5 s; the first ones are gone
    EXPECT_EQ(p.particleCount(), 5);
    // Now at about 1.52 s. The cycle ended at 1 s, and the last five died at about the same time.
    world.RunFrames(60);
    EXPECT_EQ(p.particleCount(), 0);
    EXPECT_FALSE(p.isPlaying());
}

TEST_F(ParticleSystemTest, RateEmitsPerSecondAndLoopsFireBurstsAgain) {
    auto& p = Make();
    // Long enough that none die during the test, so the count equals everything emitted so far.
    p.startLifetime = 100;
    p.rateOverTime = 30;
    p.duration = 1.0f;
    p.bursts = {{0.0f, 4}};
    p.Play();
    world.RunFrames(45);
    EXPECT_EQ(p.particleCount(), 4 + 22);  // 22.5 due by 0.75 s
    world.RunFrames(45);
    // After 1.5 s the burst has fired at 0 s and again at 1 s, which gives 8, and the rate has
    // given 30 * 1.5 = 45. The half particle left over at 0.75 s is carried on, not dropped.
    EXPECT_EQ(p.particleCount(), 8 + 45);  // the rate runs on across cycles
    EXPECT_TRUE(p.isEmitting());
}

TEST_F(ParticleSystemTest, StopEndsEmissionAndLetsParticlesDieOrClearsThem) {
    auto& p = Make();
    p.rateOverTime = 60;
    p.Play();
    world.RunFrames(30);
    const int alive = p.particleCount();
    EXPECT_GT(alive, 0);
    p.Stop();
    EXPECT_FALSE(p.isPlaying());
    // Only 40 frames have passed since Play, less than the 1 s lifetime, so particles must still
    // be there. The 60 frames after that outlast even the youngest.
    world.RunFrames(10);
    EXPECT_LE(p.particleCount(), alive);
    EXPECT_GT(p.particleCount(), 0);
    world.RunFrames(60);
    EXPECT_EQ(p.particleCount(), 0);

    p.Play();
    world.RunFrames(10);
    // The second argument clears the living particles at once, so no frame is run before the count
    // is read.
    p.Stop(true, true);
    EXPECT_EQ(p.particleCount(), 0);
}

TEST_F(ParticleSystemTest, PlayAndStopReachChildSystems) {
    auto& parent = Make();
    sl::GameObject& childObject = scene->CreateGameObject("Sparks", &parent.transform());
    auto& child = childObject.AddComponent<sl::ParticleSystem>();
    child.playOnAwake = false;
    parent.Play();
    EXPECT_TRUE(child.isPlaying());
    parent.Stop();
    EXPECT_FALSE(child.isPlaying());
    // Both systems are stopped at this point, so a child that stays stopped shows that false keeps
    // the call to the parent alone.
    parent.Play(false);
    EXPECT_FALSE(child.isPlaying());
}

TEST_F(ParticleSystemTest, MaxParticlesCaps) {
    auto& p = Make();
    p.maxParticles = 7;
    p.Emit(20);
    EXPECT_EQ(p.particleCount(), 7);
}

// The cap has to limit the work as well as the result: a loop over 2147483647 particles would
// hardly end. Emit and bursts are both tried.
TEST_F(ParticleSystemTest, AHugeCountFromAFileStopsAtTheCap) {
    auto& p = Make();
    p.maxParticles = 5;
    p.Emit(std::numeric_limits<int>::max());
    EXPECT_EQ(p.particleCount(), 5);
    // Empties the system first; otherwise the five from Emit would satisfy the last check even if
    // the burst did nothing.
    p.Clear();
    p.bursts = {{0.0f, std::numeric_limits<int>::max()}};
    p.Play();
    world.Tick(kFrame);
    EXPECT_EQ(p.particleCount(), 5);
}

TEST_F(ParticleSystemTest, DirectionsStayInTheSpreadCone) {
    auto& p = Make();
    p.startSpeed = 2;
    p.spreadAngle = 30;
    p.direction = {0, 0, 1};
    p.Emit(200);
    float widest = 0;
    for (const sl::Particle& q : p.particles()) {
        EXPECT_NEAR(glm::length(q.velocity), 2.0f, 1e-4f);
        // Rounding can push the dot product of two unit vectors slightly above 1, where acos gives
        // NaN, hence the clamp.
        widest = std::max(
            widest,
            glm::degrees(std::acos(std::clamp(glm::dot(glm::normalize(q.velocity), sl::kForward), -1.0f, 1.0f))));
    }
    EXPECT_LE(widest, 30.01f);
    EXPECT_GT(widest, 20.0f);  // spread, not a line
}

TEST_F(ParticleSystemTest, GravityAndSpeedMoveParticles) {
    auto& p = Make({0, 10, 0});
    p.startSpeed = 0;
    p.gravityModifier = 1;
    p.simulationSpace = sl::SimulationSpace::World;
    p.Emit(1);
    // 30 frames are 0.5 s, so the exact fall is 1.226. Stepping adds the new speed each frame and
    // falls about 0.04 further, within the 0.1 allowed.
    world.RunFrames(30);
    ASSERT_EQ(p.particleCount(), 1);
    // Semi-implicit steps land within a few centimetres of 10 - g t^2 / 2.
    EXPECT_NEAR(p.particles()[0].position.y, 10.0f - 0.5f * 9.81f * 0.25f, 0.1f);
}

TEST_F(ParticleSystemTest, WorldSpaceParticlesStayBehindLocalOnesMoveAlong) {
    auto& world_ = Make();
    world_.startSpeed = 0;
    world_.simulationSpace = sl::SimulationSpace::World;
    auto& local = Make();
    local.startSpeed = 0;
    world_.Emit(1);
    local.Emit(1);
    world_.transform().SetPosition({5, 0, 0});
    local.transform().SetPosition({5, 0, 0});
    world.Tick(kFrame);
    EXPECT_NEAR(world_.particles()[0].position.x, 0.0f, 1e-5f);
    // A local particle is also reported in world coordinates, so it shows the object's new x of 5
    // and not its offset of 0.
    EXPECT_NEAR(local.particles()[0].position.x, 5.0f, 1e-5f);
}

TEST_F(ParticleSystemTest, ColourAndSizeOverLifetime) {
    auto& p = Make();
    p.startColor = sl::Color(1, 0.5f, 0, 1);
    p.colorOverLifetime = true;
    p.endColor = sl::Color(1, 1, 1, 0);
    p.startSize = 2;
    p.endSize = 0.5f;
    p.Emit(1);
    EXPECT_FLOAT_EQ(p.particles()[0].color.a, 1.0f);
    world.RunFrames(30);
    const sl::Particle& q = p.particles()[0];
    EXPECT_NEAR(q.color.a, 0.5f, 0.02f);
    // The end colour multiplies the start colour: green stays at 0.5 * 1. A blend from 0.5 towards
    // 1 would give 0.75 here.
    EXPECT_FLOAT_EQ(q.color.g, 0.5f);
    EXPECT_NEAR(q.size, 1.5f, 0.02f);  // half way from 2 to 2 * 0.5
}

TEST_F(ParticleSystemTest, PlayOnAwakeRegistersAndDisablingClears) {
    sl::GameObject& o = scene->CreateGameObject("Dust");
    // Added to an active object, unlike in Make, so the default playOnAwake takes effect at once.
    auto& p = o.AddComponent<sl::ParticleSystem>();
    EXPECT_TRUE(p.isPlaying());
    // A reference to the list itself, so the second search below sees the removal.
    auto& list = world.System<sl::Renderables>().particles;
    EXPECT_NE(std::find(list.begin(), list.end(), &p), list.end());
    world.RunFrames(30);
    EXPECT_GT(p.particleCount(), 0);
    o.SetActive(false);
    EXPECT_EQ(p.particleCount(), 0);
    EXPECT_EQ(std::find(list.begin(), list.end(), &p), list.end());
}

TEST(ParticleDeterminism, SameSeedSameParticles) {
    auto run = [](unsigned long long seed) {
        sl::WorldOptions o;
        o.seed = seed;
        sl::World world(o);
        world.scenes().SetBuildList({{"s", "", [](sl::Scene&) {}}});
        auto& p = world.scenes().LoadScene(0)->CreateGameObject("Fx").AddComponent<sl::ParticleSystem>();
        // Spreads the starting points, so the positions depend on the random numbers and a
        // different seed can show.
        p.shapeRadius = 0.5f;
        world.RunFrames(40);
        std::vector<sl::Vec3> out;
        for (const sl::Particle& q : p.particles()) out.push_back(q.position);
        return out;
    };
    const auto a = run(3);
    // Two empty runs would also be equal, so this keeps the comparison below from passing for
    // nothing.
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(a, run(3));
    EXPECT_NE(a, run(4));
}

}  // namespace
