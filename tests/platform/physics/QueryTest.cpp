/*
 * Checks what rays and overlap spheres report: which collider, at what distance, and how length,
 * layer mask and trigger setting narrow the answer. Three tests share one small scene whose
 * distances can be worked out by hand, and the others build their own on a plain Stage. Queries
 * mostly run straight after objects are made or moved, with no frame stepped by the test, so they
 * must see the current transforms by themselves. The last test takes its layer rules from a file
 * written to a temporary directory.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "PhysicsStage.h"

using namespace physics_test;
using sl::QueryTriggerInteraction;

namespace {

// The floor and the wall get layers of their own so that a mask can pick out or leave out either
// one. The cloud is given none, and the case with mask 1u << 0 counts on finding it on layer 0.
constexpr int kGroundLayer = 3;
constexpr int kWallLayer = 4;

// Floor on its own layer (top at y = 0), a trigger volume floating from y = 1.5 to 2.5 and a wall.
struct RayStage : Stage {
    sl::GameObject* ground;
    sl::GameObject* cloud;
    sl::GameObject* wall;
    RayStage() {
        ground = &Ground();
        ground->SetLayer(kGroundLayer);
        cloud = &Object("cloud", Vec3(0, 2, 0));
        Box(*cloud, Vec3(1), true);
        // The wall spans x from 2.5 to 3.5, y from 0 to 1 and z from -2 to 2, so it stands on the
        // floor and clear of the rays cast down at x = 0.
        wall = &Object("wall", Vec3(3, 0.5f, 0));
        wall->SetLayer(kWallLayer);
        Box(*wall, Vec3(1, 1, 4));
    }
};

}  // namespace

TEST(PhysicsQuery, RaycastHonoursLengthLayerMaskAndTriggers) {
    // The ray starts at y = 5, so the cloud's top at 2.5 is 2.5 away and the floor 5 away. A
    // length of 4 therefore reaches the cloud but not the floor, and 6 reaches both.
    struct Case {
        const char* name;
        float length;
        unsigned mask;
        QueryTriggerInteraction triggers;
        bool globalHitsTriggers;
        const char* expected;  // nullptr: no hit
        float distance;
    };
    const unsigned all = ~0u;
    const Case cases[] = {
        {"trigger first when triggers count", 4, all, QueryTriggerInteraction::Collide, true, "cloud", 2.5f},
        {"ignored trigger, ground beyond reach", 4, all, QueryTriggerInteraction::Ignore, true, nullptr, 0},
        {"ignored trigger, ground in reach", 6, all, QueryTriggerInteraction::Ignore, true, "ground", 5},
        {"just short of the ground", 4.99f, all, QueryTriggerInteraction::Ignore, true, nullptr, 0},
        {"just long enough", 5.01f, all, QueryTriggerInteraction::Ignore, true, "ground", 5},
        {"mask of the ground only", 6, 1u << kGroundLayer, QueryTriggerInteraction::Collide, true, "ground", 5},
        {"mask of the trigger's layer only", 6, 1u << 0, QueryTriggerInteraction::Collide, true, "cloud", 2.5f},
        {"mask of nothing there", 6, 1u << 7, QueryTriggerInteraction::Collide, true, nullptr, 0},
        {"global setting on", 6, all, QueryTriggerInteraction::UseGlobal, true, "cloud", 2.5f},
        {"global setting off", 6, all, QueryTriggerInteraction::UseGlobal, false, "ground", 5},
    };
    RayStage s;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s.physics().SetQueriesHitTriggers(c.globalHitsTriggers);
        sl::RaycastHit hit;
        // The direction has length 2 on purpose: length and hit.distance must still be in world
        // units. Counted in multiples of the direction, the cloud would be at 1.25, and a length
        // of 4 would reach the floor.
        const bool got = s.physics().Raycast(Vec3(0, 5, 0), Vec3(0, -2, 0), hit, c.length, c.mask, c.triggers);
        if (!c.expected) {
            EXPECT_FALSE(got);
            continue;
        }
        ASSERT_TRUE(got);
        ASSERT_NE(hit.collider, nullptr);
        EXPECT_EQ(hit.collider->name(), c.expected);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        EXPECT_NEAR(hit.point.y, 5 - c.distance, 1e-3f);
        EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
        EXPECT_EQ(hit.transform(), &hit.collider->transform());
        EXPECT_EQ(hit.rigidbody(), nullptr);
    }
}

TEST(PhysicsQuery, SideRayStopsAtTheWallAndRaysStartingInsideMissIt) {
    RayStage s;
    sl::RaycastHit hit;
    // At y = 0.5 the ray runs above the floor and below the cloud and meets the wall's near face
    // at x = 2.5. A length of 2.4 stops 0.1 short of it.
    ASSERT_TRUE(s.physics().Raycast(Vec3(0, 0.5f, 0), Vec3(1, 0, 0), hit, 10, ~0u));
    EXPECT_EQ(hit.collider->name(), "wall");
    EXPECT_NEAR(hit.distance, 2.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-3f);
    EXPECT_FALSE(s.physics().Raycast(Vec3(0, 0.5f, 0), Vec3(1, 0, 0), hit, 2.4f, ~0u));
    EXPECT_FALSE(s.physics().Raycast(Vec3(0, 0.5f, 0), Vec3(1, 0, 0), hit, 10, ~(1u << kWallLayer)));
    EXPECT_FALSE(s.physics().Raycast(Vec3(0, 0.5f, 0), Vec3(0, 0, 0), hit, 10, ~0u));  // no direction
    // From inside the floor, looking down: the floor is not hit.
    EXPECT_FALSE(s.physics().Raycast(Vec3(0, -0.5f, 0), Vec3(0, -1, 0), hit, 10, ~0u));
}

TEST(PhysicsQuery, RaycastAllAndOverlapSphereSeeWhatTheyShould) {
    RayStage s;
    std::vector<sl::RaycastHit> hits;
    ASSERT_EQ(s.physics().RaycastAll(Vec3(0, 5, 0), Vec3(0, -1, 0), hits, 10, ~0u, QueryTriggerInteraction::Collide),
              2);
    // Hits are expected nearest first: the cloud at 2.5, then the floor at 5.
    EXPECT_EQ(hits[0].collider->name(), "cloud");
    EXPECT_EQ(hits[1].collider->name(), "ground");
    EXPECT_EQ(s.physics().RaycastAll(Vec3(0, 5, 0), Vec3(0, -1, 0), hits, 10, ~0u, QueryTriggerInteraction::Ignore), 1);

    std::vector<sl::Collider*> found;
    ASSERT_EQ(s.physics().OverlapSphere(Vec3(0, 2, 0), 0.3f, found, ~0u, QueryTriggerInteraction::Collide), 1);
    EXPECT_EQ(found[0]->name(), "cloud");
    EXPECT_EQ(s.physics().OverlapSphere(Vec3(0, 2, 0), 0.3f, found, ~0u, QueryTriggerInteraction::Ignore), 0);
    // Touching the floor and the wall at once, filtered by layer.
    EXPECT_EQ(s.physics().OverlapSphere(Vec3(2.3f, 0.2f, 0), 0.4f, found, ~0u), 2);
    ASSERT_EQ(s.physics().OverlapSphere(Vec3(2.3f, 0.2f, 0), 0.4f, found, 1u << kWallLayer), 1);
    EXPECT_EQ(found[0]->name(), "wall");
    // The sphere spans y from 0.6 to 1.4, clear of the floor at 0 and of the cloud's underside at
    // 1.5.
    EXPECT_EQ(s.physics().OverlapSphere(Vec3(0, 1.0f, 0), 0.4f, found, ~0u), 0);
}

// Two colliders on different layers ride one body, so a hit must name the collider that was struck
// and the mask must be applied to each collider by itself. With layer 5 masked out, the ray passes
// through the sphere and stops on the box below, at 0.5.
TEST(PhysicsQuery, RayNamesTheColliderOfABodyItHits) {
    Stage s;
    sl::GameObject& body = s.Object("body", Vec3(10, 0, 0));
    sl::Rigidbody& rb = s.Body(body, true);
    sl::GameObject& low = s.Object("low", Vec3(0), &body.transform());
    s.Box(low, Vec3(1));
    sl::GameObject& high = s.Object("high", Vec3(0, 3, 0), &body.transform());
    high.SetLayer(5);
    s.Sphere(high, 0.5f);
    sl::RaycastHit hit;
    ASSERT_TRUE(s.physics().Raycast(Vec3(10, 10, 0), Vec3(0, -1, 0), hit, 20, ~0u));
    EXPECT_EQ(hit.collider->name(), "high");
    EXPECT_NEAR(hit.point.y, 3.5f, 1e-3f);
    EXPECT_EQ(hit.rigidbody(), &rb);
    ASSERT_TRUE(s.physics().Raycast(Vec3(10, 10, 0), Vec3(0, -1, 0), hit, 20, ~(1u << 5)));
    EXPECT_EQ(hit.collider->name(), "low");
    EXPECT_NEAR(hit.point.y, 0.5f, 1e-3f);
    // The body moves; its colliders with it, also for queries in the same frame.
    body.transform().SetPosition(Vec3(20, 0, 0));
    EXPECT_FALSE(s.physics().Raycast(Vec3(10, 10, 0), Vec3(0, -1, 0), hit, 20, ~0u));
    ASSERT_TRUE(s.physics().Raycast(Vec3(20, 10, 0), Vec3(0, -1, 0), hit, 20, ~0u));
    EXPECT_EQ(hit.collider->name(), "high");
}

TEST(PhysicsQuery, StaticCollidersFollowTheirTransformsAndScale) {
    Stage s;
    sl::GameObject& parent = s.Object("parent", Vec3(0, 0, 0));
    sl::GameObject& box = s.Object("box", Vec3(0), &parent.transform());
    s.Box(box, Vec3(1));
    sl::GameObject& ball = s.Object("ball", Vec3(0, 0, 10));
    s.Sphere(ball, 0.5f);
    sl::RaycastHit hit;
    // Gives the height of the first surface under (x, z), or -100 for a miss, a height nothing in
    // this scene has.
    auto down = [&](float x, float z) {
        return s.physics().Raycast(Vec3(x, 10, z), Vec3(0, -1, 0), hit, 20, ~0u) ? hit.point.y : -100.0f;
    };
    EXPECT_NEAR(down(0.4f, 0), 0.5f, 1e-3f);
    EXPECT_EQ(down(0.9f, 0), -100.0f);
    parent.transform().SetLocalScale(Vec3(2, 3, 2));  // the box spans 2 x 3 x 2 now
    // Half the width is now 1 and half the height 1.5, so x = 0.9, a miss before, lands on the top
    // at 1.5.
    EXPECT_NEAR(down(0.9f, 0), 1.5f, 1e-3f);
    parent.transform().SetPosition(Vec3(5, 0, 0));
    EXPECT_EQ(down(0.9f, 0), -100.0f);
    EXPECT_NEAR(down(5.9f, 0), 1.5f, 1e-3f);
    ball.transform().SetLocalScale(Vec3(1, 3, 1));  // a sphere grows with its largest axis
    EXPECT_NEAR(down(0, 10), 1.5f, 1e-3f);
    box.GetComponent<sl::BoxCollider>()->SetCenter(Vec3(0, 1, 0));  // centre is scaled too: up by 3
    // The offset of 1 becomes 3 under the parent's scale, and half the height adds 1.5.
    EXPECT_NEAR(down(5.0f, 0), 4.5f, 1e-3f);
    s.Frames(3);  // the step agrees with the queries
    EXPECT_NEAR(down(5.0f, 0), 4.5f, 1e-3f);
}

TEST(PhysicsQuery, DefaultRayLayersAndIgnoredPairsComeFromTheLayersFile) {
    // The process id keeps test runs going on at the same time out of each other's files.
    const auto dir = std::filesystem::temp_directory_path() / ("stompline_physics_layers_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    {
        std::ofstream out(dir / "layers.json");
        // A layer's number is its place in the list, so Player is 4 and Ground 3. Of the three
        // pairs one is good, one names an unknown layer and one is no pair; the bad ones must be
        // logged by index without losing the good one.
        out << R"({"layers": ["Default", "TransparentFX", "Ignore Raycast", "Ground", "Player"],
                   "ignoreCollisions": [["Player", "Ground"], ["Player", "Nowhere"], "oops"]})";
    }
    // Starts before the stage, so that it catches the errors logged when the layers are read.
    sl::LogCapture log;
    sl::WorldOptions options;
    options.contentDir = dir.string();
    Stage s(options);
    EXPECT_TRUE(s.physics().GetIgnoreLayerCollision(4, 3));
    EXPECT_FALSE(s.physics().GetIgnoreLayerCollision(4, 0));
    EXPECT_EQ(s.physics().defaultRaycastLayers(), ~(1u << 2));
    EXPECT_TRUE(log.Contains(sl::LogLevel::Error, "ignoreCollisions[1]: unknown layer \"Nowhere\""));
    EXPECT_TRUE(log.Contains(sl::LogLevel::Error, "ignoreCollisions[2]: expected [\"LayerA\", \"LayerB\"]"));

    sl::GameObject& hidden = s.Object("hidden", Vec3(0, 0, 0));
    hidden.SetLayer(2);
    s.Box(hidden, Vec3(1));
    sl::RaycastHit hit;
    // With no mask given, the default layers apply and leave out layer 2, so the box is missed;
    // asking for all layers finds it.
    EXPECT_FALSE(sl::Physics::Raycast(s.world, Vec3(0, 5, 0), Vec3(0, -1, 0), hit));
    EXPECT_TRUE(sl::Physics::Raycast(s.world, Vec3(0, 5, 0), Vec3(0, -1, 0), hit, 10, sl::Physics::kAllLayers));
    std::filesystem::remove_all(dir);
}
