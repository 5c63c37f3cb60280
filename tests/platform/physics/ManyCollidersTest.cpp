// Many colliders on one body: loading them builds the body's shape once, not once per collider.
#include <gtest/gtest.h>

#include <string>

#include "platform/loop/World.h"
#include "platform/object/Scene.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "tests/platform/TempDir.h"
#include "tests/platform/physics/PhysicsStage.h"

namespace {

using physics_test::Stage;
using sl::Vec3;

// One kinematic root with `count` small boxes in a row along x, 0.1 apart.
std::string RowOfBoxes(int count) {
    std::string text = R"({"objects":[{"name":"Root","components":[{"type":"Rigidbody","isKinematic":true})";
    for (int i = 0; i < count; ++i) {
        text += R"(,{"type":"BoxCollider","size":[0.05,0.05,0.05],"center":[)" + std::to_string(i * 0.1) + ",0,0]}";
    }
    return text + "]}]}";
}

struct Loaded {
    sl::World world;
    sl::Scene* scene = nullptr;
};

void LoadRow(Loaded& l, const probes::TempDir& dir, int count) {
    const std::string path = dir.File("row.json");
    probes::WriteFile(path, RowOfBoxes(count));
    l.world.scenes().SetBuildList({{"row", path, nullptr}});
    std::string error;
    l.scene = l.world.scenes().LoadScene(0, &error);
    ASSERT_NE(l.scene, nullptr) << error;
    l.world.Tick(1.0 / 60.0);
}

class ManyColliders : public ::testing::TestWithParam<int> {};

TEST_P(ManyColliders, LoadingBuildsTheBodysShapeOnce) {
    const int count = GetParam();
    probes::TempDir dir;
    Loaded l;
    LoadRow(l, dir, count);
    sl::PhysicsWorld& physics = l.world.System<sl::PhysicsWorld>();
    EXPECT_EQ(physics.colliderCount(), static_cast<size_t>(count));
    // The last box of the row is really part of the body.
    sl::RaycastHit hit;
    const float lastX = static_cast<float>((count - 1) * 0.1);
    ASSERT_TRUE(sl::Physics::Raycast(l.world, Vec3(lastX, 5, 0), Vec3(0, -1, 0), hit, 10.0f));
    EXPECT_EQ(hit.collider->gameObject().name(), "Root");
    EXPECT_EQ(hit.rigidbody(), l.scene->objects().front()->GetComponent<sl::Rigidbody>());
    EXPECT_NEAR(hit.point.y, 0.025f, 1e-3f);
    // Each collider went into the compound once; a rebuild per added collider would be count^2/2.
    EXPECT_EQ(physics.compoundPartsBuilt(), static_cast<size_t>(count));
}

INSTANTIATE_TEST_SUITE_P(Sizes, ManyColliders, ::testing::Values(3, 300, 10000));

TEST(ManyColliders, LeavingInAnyOrderKeepsTheRestInPlace) {
    Stage s;
    sl::GameObject& root = s.Object("root", Vec3(0));
    s.Body(root, true, false);
    std::vector<sl::BoxCollider*> boxes;
    for (int i = 0; i < 5; ++i) {
        sl::GameObject& part =
            s.Object("part" + std::to_string(i), Vec3(static_cast<float>(i), 0, 0), &root.transform());
        boxes.push_back(&s.Box(part, Vec3(0.5f)));
    }
    s.Frames(1);
    const size_t before = s.physics().compoundPartsBuilt();
    boxes[1]->SetEnabled(false);
    boxes[3]->SetEnabled(false);
    s.Frames(1);
    // Outside a load each change rebuilds at once: four parts, then three.
    EXPECT_EQ(s.physics().compoundPartsBuilt() - before, 4u + 3u);
    for (int i = 0; i < 5; ++i) {
        sl::RaycastHit hit;
        const bool hits = sl::Physics::Raycast(s.world, Vec3(static_cast<float>(i), 5, 0), Vec3(0, -1, 0), hit, 10.0f);
        EXPECT_EQ(hits, i != 1 && i != 3) << "part " << i;
        if (hits) {
            EXPECT_EQ(hit.collider, boxes[static_cast<size_t>(i)]);
        }
    }
    // A box that comes back is found again.
    boxes[3]->SetEnabled(true);
    sl::RaycastHit hit;
    ASSERT_TRUE(sl::Physics::Raycast(s.world, Vec3(3, 5, 0), Vec3(0, -1, 0), hit, 10.0f));
    EXPECT_EQ(hit.collider, boxes[3]);
}

}  // namespace
