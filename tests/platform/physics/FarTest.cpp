// What lies far along z from every focus leaves the step and comes back before the focus nears.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PhysicsStage.h"

using namespace physics_test;

namespace {

// A runner (kinematic body with a trigger) moving down a track of gates, with a crate resting
// on a slab far ahead; each frame's calls of everything, in order.
struct Track {
    Stage s;
    sl::GameObject* runner;
    sl::GameObject* crate;
    std::vector<Recorder*> recs;
    std::vector<std::string> log;
    size_t mostAway = 0;

    explicit Track(bool far) {
        runner = &s.Object("runner", Vec3(0, 0.5f, 0));
        s.Body(*runner, true);
        s.Sphere(*runner, 0.5f, true);
        recs.push_back(&s.Rec(*runner));
        for (int i = 1; i <= 6; ++i) {
            sl::GameObject& gate = s.Object("gate" + std::to_string(i), Vec3(0, 0.5f, 30.0f * static_cast<float>(i)));
            s.Box(gate, Vec3(2, 1, 1), true);
            recs.push_back(&s.Rec(gate));
        }
        sl::GameObject& slab = s.Object("slab", Vec3(0, -0.25f, 150));
        s.Box(slab, Vec3(4, 0.5f, 4));
        crate = &s.Object("crate", Vec3(0, 0.5f, 150));
        s.Box(*crate, Vec3(1));
        s.Body(*crate, false);
        recs.push_back(&s.Rec(*crate));
        if (far) {
            s.physics().SetFarDistances(10, 20);
            s.physics().AddFocus(runner->transform());
        }
    }
    void Play(int frames) {
        for (int f = 0; f < frames; ++f) {
            runner->transform().SetPosition(Vec3(0, 0.5f, 0.1f * static_cast<float>(f)));
            s.Frames(1);
            mostAway = std::max(mostAway, s.physics().awayCount());
            for (Recorder* r : recs) {
                // Exits are left out: Bullet drops a pair that has drifted apart at a step that
                // depends on how many pairs the world holds, so an exit may come a step sooner.
                for (const std::string& c : r->calls) {
                    if (c.rfind("exit ", 0) != 0) log.push_back(std::to_string(f) + " " + r->name() + ": " + c);
                }
                r->calls.clear();
            }
        }
    }
};

TEST(PhysicsFar, FarThingsGoAwayAndEverythingHappensAsWithAllIn) {
    Track all(false), far(true);
    all.Play(1900);
    far.Play(1900);
    EXPECT_EQ(all.mostAway, 0u);
    EXPECT_GT(far.mostAway, 4u);  // the gates ahead and the crate at first, the gates behind later
    EXPECT_EQ(far.log, all.log);
    // The runner went through every gate; the crate rested where it was, asleep.
    EXPECT_EQ(std::count_if(all.log.begin(), all.log.end(),
                            [](const std::string& l) { return l.find("runner: enter gate") != std::string::npos; }),
              6);
    EXPECT_EQ(far.crate->transform().position(), all.crate->transform().position());
    EXPECT_TRUE(far.crate->GetComponent<sl::Rigidbody>()->IsSleeping());
}

TEST(PhysicsFar, APushWakesAFarBodyAndNothingGoesAwayWithoutAFocus) {
    Track t(true);
    t.Play(200);
    sl::Rigidbody& crate = *t.crate->GetComponent<sl::Rigidbody>();
    ASSERT_GT(t.s.physics().awayCount(), 0u);
    crate.AddForce(Vec3(0, 5, 0), sl::ForceMode::VelocityChange);
    t.s.Frames(10);
    EXPECT_GT(t.crate->transform().position().y, 1.0f);  // flew though far from the runner
    t.s.physics().RemoveFocus(t.runner->transform());
    t.s.Frames(1);
    EXPECT_EQ(t.s.physics().awayCount(), 0u);
}

}  // namespace
