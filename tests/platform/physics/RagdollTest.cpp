/*
 * Checks ragdolls through their whole life: kinematic bones that follow their transforms, a
 * jointed fall once switched on, and a standstill when switched off again. The first two tests
 * build a two-bone character in code and step frames between changes. The last one loads
 * colliders, bodies and a ragdoll from a scene file and reads each setting back, then loads a
 * faulty scene to see the error it gives.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "PhysicsStage.h"
#include "platform/physics/Ragdoll.h"

using namespace physics_test;

namespace {

// A character: root (no body) > hips (body) > leg (body), the leg box overlapping the hips box.
struct Dummy {
    sl::GameObject* root;
    sl::GameObject* hips;
    sl::GameObject* leg;
    sl::Ragdoll* ragdoll;
    sl::Rigidbody* hipsBody;
    sl::Rigidbody* legBody;
};

// The hips box spans y from 1.7 to 2.3 above the root and the leg box from 0.6 to 1.8, so they
// overlap by 0.1. Both bodies are asked for as non-kinematic; it is the ragdoll, added last, that
// has to make them kinematic.
Dummy MakeDummy(Stage& s, const Vec3& at) {
    Dummy d;
    d.root = &s.Object("dummy", at);
    d.hips = &s.Object("hips", Vec3(0, 2, 0), &d.root->transform());
    s.Box(*d.hips, Vec3(0.6f, 0.6f, 0.4f));
    d.leg = &s.Object("leg", Vec3(0, -0.8f, 0), &d.hips->transform());
    s.Box(*d.leg, Vec3(0.3f, 1.2f, 0.3f));
    // The child's body first: poses must still go back parents first.
    d.legBody = &s.Body(*d.leg, false);
    d.hipsBody = &s.Body(*d.hips, false);
    d.ragdoll = &d.root->AddComponent<sl::Ragdoll>();
    return d;
}

}  // namespace

TEST(PhysicsRagdoll, FollowsItsTransformsUntilSwitchedOnThenFallsInOnePiece) {
    sl::LogCapture log;
    Stage s;
    s.Ground();
    Dummy d = MakeDummy(s, Vec3(0));
    Recorder& legRec = s.Rec(*d.leg);
    s.Frames(20);
    // Inactive: kinematic bones that stay where the (animated) transforms put them.
    EXPECT_TRUE(d.hipsBody->isKinematic());
    EXPECT_TRUE(d.legBody->isKinematic());
    EXPECT_NEAR(d.hips->transform().position().y, 2.0f, 1e-5f);
    d.root->transform().SetPosition(Vec3(3, 0, 0));
    s.Frames(1);
    // Only the root was moved, so the bones must follow through the hierarchy. The leg's height is
    // 2 - 0.8 = 1.2.
    EXPECT_NEAR(d.legBody->position().x, 3.0f, 1e-5f);
    EXPECT_NEAR(d.legBody->position().y, 1.2f, 1e-5f);

    d.ragdoll->SetRagdollActive(true, Vec3(0, 0, 3));
    EXPECT_TRUE(d.ragdoll->ragdollActive());
    EXPECT_FALSE(d.hipsBody->isKinematic());
    // Checked before a frame is stepped, so the push has to be in the velocity as soon as the call
    // returns.
    EXPECT_GT(d.hipsBody->velocity().z, 1.0f);  // pushed
    s.Frames(150);
    // Down on the ground, moved along by the push, and the joint kept the leg at the hips.
    EXPECT_LT(d.hips->transform().position().y, 1.0f);
    EXPECT_GT(d.hips->transform().position().z, 0.5f);
    // The leg was built 0.8 below the hips, and the joint should hold that distance, give or take
    // 0.1, however the character lands.
    const float reach = glm::length(d.leg->transform().position() - d.hips->transform().position());
    EXPECT_NEAR(reach, 0.8f, 0.1f);
    EXPECT_EQ(legRec.Count("collide hips"), 0);  // the bones overlap but never meet

    d.ragdoll->SetRagdollActive(false);
    EXPECT_TRUE(d.legBody->isKinematic());
    const Vec3 legAt = d.leg->transform().position();
    s.Frames(20);
    // Once switched off, the bones stay where they fell: they neither go on falling nor return to
    // the standing pose.
    EXPECT_NEAR(glm::length(d.leg->transform().position() - legAt), 0.0f, 1e-5f);
    EXPECT_EQ(log.Count(sl::LogLevel::Error), 0u);
}

TEST(PhysicsRagdoll, DestroyingABoneOfAnActiveRagdollIsSafe) {
    Stage s;
    s.Ground();
    Dummy d = MakeDummy(s, Vec3(0));
    d.ragdoll->SetRagdollActive(true);
    s.Frames(5);
    // The leg goes while it is still jointed to the hips. From here on d.leg and d.legBody must
    // not be used.
    s.world.Destroy(d.leg);
    s.Frames(5);
    // Switching off and on again makes the ragdoll go through its bones once more, now with only
    // the hips left.
    d.ragdoll->SetRagdollActive(false);
    d.ragdoll->SetRagdollActive(true);
    s.Frames(5);
    EXPECT_EQ(d.ragdoll->Bodies().size(), 1u);
    s.world.Destroy(d.root);
    s.Frames(2);
    EXPECT_EQ(s.physics().bodyCount(), 0u);
}

TEST(PhysicsSceneFile, CollidersBodiesAndRagdollsLoadFromAScene) {
    const auto dir = std::filesystem::temp_directory_path() / ("stompline_physics_scene_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    {
        std::ofstream out(dir / "level.json");
        // The hips body does not say that it is kinematic, so the check further down shows the
        // ragdoll's doing. The coin's settings are meant to differ from a plain body's, so that a
        // field that was not read would show.
        out << R"({"objects": [
          {"name": "wall", "position": [0, 1, 5], "components": [
            {"type": "BoxCollider", "size": [4, 2, 1], "center": [0, 0.5, 0], "isTrigger": true}]},
          {"name": "coin", "components": [
            {"type": "SphereCollider", "radius": 0.2},
            {"type": "Rigidbody", "mass": 0.5, "drag": 0.1, "angularDrag": 0.2, "useGravity": false,
             "isKinematic": true, "detectCollisions": false, "constraints": 14}]},
          {"name": "villager", "components": [{"type": "Ragdoll", "hips": "hips", "jointed": false}],
           "children": [{"id": "hips", "name": "hips", "components": [
             {"type": "CapsuleCollider", "radius": 0.25, "height": 1.5, "direction": "Z"},
             {"type": "Rigidbody"}]}]}
        ]})";
    }
    {
        // The block closes the stream, so the whole file is on disk before the scene is loaded.
        std::ofstream out(dir / "bad.json");
        out << R"({"objects": [{"name": "pole", "components": [{"type": "CapsuleCollider", "direction": "W"}]}]})";
    }
    sl::LogCapture log;
    sl::World world;
    world.scenes().SetBuildList(
        {{"level", (dir / "level.json").string(), nullptr}, {"bad", (dir / "bad.json").string(), nullptr}});
    sl::Scene* scene = world.scenes().LoadScene(0);
    ASSERT_NE(scene, nullptr);
    auto* wall = scene->Find("wall")->GetComponent<sl::BoxCollider>();
    EXPECT_EQ(wall->size(), Vec3(4, 2, 1));
    EXPECT_EQ(wall->center(), Vec3(0, 0.5f, 0));
    EXPECT_TRUE(wall->isTrigger());
    auto* coin = scene->Find("coin")->GetComponent<sl::Rigidbody>();
    EXPECT_FLOAT_EQ(coin->mass(), 0.5f);
    EXPECT_FLOAT_EQ(coin->drag(), 0.1f);
    EXPECT_FLOAT_EQ(coin->angularDrag(), 0.2f);
    EXPECT_FALSE(coin->useGravity());
    EXPECT_TRUE(coin->isKinematic());
    EXPECT_FALSE(coin->detectCollisions());
    EXPECT_EQ(coin->constraints(), unsigned(sl::kFreezePosition));
    EXPECT_FLOAT_EQ(scene->Find("coin")->GetComponent<sl::SphereCollider>()->radius(), 0.2f);
    auto* capsule = scene->Find("villager/hips")->GetComponent<sl::CapsuleCollider>();
    EXPECT_EQ(capsule->direction(), sl::CapsuleCollider::Direction::Z);
    EXPECT_FLOAT_EQ(capsule->height(), 1.5f);
    auto* ragdoll = scene->Find("villager")->GetComponent<sl::Ragdoll>();
    EXPECT_EQ(ragdoll->hipsBody(), scene->Find("villager/hips")->GetComponent<sl::Rigidbody>());
    EXPECT_TRUE(ragdoll->hipsBody()->isKinematic());
    // The trigger wall spans x in [-2, 2], y in [0.5, 2.5] (centre raised by 0.5).
    sl::RaycastHit hit;
    // At x = 1.9 the ray passes 0.1 inside the wall's edge, so it hits only if the width of 4 was
    // applied. The wall is a trigger, so the query has to ask for triggers.
    ASSERT_TRUE(world.System<sl::PhysicsWorld>().Raycast(Vec3(1.9f, 10, 5), Vec3(0, -1, 0), hit, 20, ~0u,
                                                         sl::QueryTriggerInteraction::Collide));
    EXPECT_NEAR(hit.point.y, 2.5f, 1e-3f);

    std::string error;
    // A bad value fails the whole load: no scene comes back, and the error must name both the
    // component's field and the value it could not read.
    EXPECT_EQ(world.scenes().LoadScene(1, &error), nullptr);
    EXPECT_NE(error.find("CapsuleCollider.direction"), std::string::npos) << error;
    EXPECT_NE(error.find("unknown value \"W\""), std::string::npos) << error;
    std::filesystem::remove_all(dir);
}
