// Colliders with Bullet objects of their own stay where their transforms put them, whatever
// happened to the others beside them in the world's list, and whatever happened while they were
// away from every focus.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "PhysicsStage.h"

using namespace physics_test;

namespace {

// The world box a box collider of the given size should have: its transform's pose and scale,
// the center offset scaled and turned with it (rotations about y only).
void ExpectPlaced(const sl::BoxCollider& box, const Vec3& size, const std::string& what) {
    // The expected box is worked out from the transform alone and compared with what GetBounds
    // reports, so a pose, scale or center the collider failed to pick up shows as a difference on
    // some axis.
    const sl::Transform& t = box.transform();
    const Vec3 scale = t.lossyScale();
    const sl::Quat r = t.rotation();
    const Vec3 center = t.position() + r * (scale * box.center());
    const Vec3 half = scale * size * 0.5f;
    // The turned half edges are added up by absolute value to get the box around the turned one. A
    // 1 x 1 x 3 box has halves 0.5, 0.5 and 1.5; after a quarter turn about y its x edge points
    // along z and its z edge along x, so the extent is 1.5, 0.5, 0.5. Height stays half.y, which
    // holds only while nothing tilts the box about x or z.
    const Vec3 x = r * Vec3(half.x, 0, 0), z = r * Vec3(0, 0, half.z);
    const Vec3 extent(std::fabs(x.x) + std::fabs(z.x), half.y, std::fabs(x.z) + std::fabs(z.z));
    Vec3 mn, mx;
    box.GetBounds(mn, mx);
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(mn[k], center[k] - extent[k], 1e-3f) << what << " min[" << k << "]";
        EXPECT_NEAR(mx[k], center[k] + extent[k], 1e-3f) << what << " max[" << k << "]";
    }
}

sl::Quat TurnY(float degrees) { return sl::QuatFromEuler(Vec3(0, degrees, 0)); }

}  // namespace

// Nine boxes stand three apart along x. Five of them are disabled, destroyed, deactivated,
// reparented or switched between solid and trigger, and the others must go on following their
// transforms. Each item has its own place and width, so a box moved by another item's transform
// would show.
TEST(PhysicsPlacement, CollidersLeavingFromAnywhereInTheListLeaveTheRestFollowingTheirTransforms) {
    Stage s;
    sl::GameObject& holder = s.Object("holder", Vec3(0, 10, 0));
    struct Item {
        sl::GameObject* object;
        sl::BoxCollider* box;
        Vec3 size;
    };
    std::vector<Item> items;
    for (int i = 0; i < 9; ++i) {
        sl::GameObject& o = s.Object("item" + std::to_string(i), Vec3(3.0f * static_cast<float>(i), 0, 0));
        // Scenery, triggers riding kinematic bodies, and offset volumes, mixed along the list.
        if (i % 3 == 1) s.Body(o, true);
        const Vec3 size(1.0f + 0.1f * static_cast<float>(i), 1, 2);
        sl::BoxCollider& box = s.Box(o, size, i % 3 != 0);
        if (i % 4 == 2) box.SetCenter(Vec3(0, 0.5f, 0.25f));
        items.push_back({&o, &box, size});
    }
    s.Frames(1);

    // Every way out of the list (or out and back at its end), from its front, middle and back.
    items[4].box->SetEnabled(false);
    s.world.Destroy(items[0].object);
    items[8].object->SetActive(false);
    items[2].object->transform().SetParent(&holder.transform());
    items[6].box->SetIsTrigger(!items[6].box->isTrigger());
    s.Frames(1);
    // Nine less the disabled item 4, the destroyed item 0 and the inactive item 8. Items 2 and 6
    // changed parent or trigger flag and still count.
    EXPECT_EQ(s.physics().colliderCount(), 6u);

    auto moveAll = [&](float step) {
        holder.transform().SetPosition(Vec3(step, 10, -step));
        // Starts at 1, since item 0 was destroyed and its pointers must not be followed.
        for (size_t i = 1; i < items.size(); ++i) {
            sl::Transform& t = items[i].object->transform();
            if (t.parent()) continue;  // carried by the holder
            // Position, turn and scale all change: item 3 at step 1 goes to (9, 1, 2), turned by
            // 90 degrees and scaled by 1.25. Items 4 and 8 are moved even while they are out of
            // the world.
            t.SetPosition(Vec3(3.0f * static_cast<float>(i), step, 2.0f * step));
            t.SetRotation(TurnY(30.0f * step * static_cast<float>(i)));
            t.SetLocalScale(Vec3(1.0f + 0.25f * step));
        }
        s.Frames(1);
    };
    auto expectAll = [&](const std::string& when) {
        for (size_t i = 1; i < items.size(); ++i) {
            // Items out of the world are passed over, so it is the colliderCount checks that prove
            // the right number is in it.
            if (!items[i].box->inWorld()) continue;
            ExpectPlaced(*items[i].box, items[i].size, when + " item" + std::to_string(i));
        }
    };
    moveAll(1);
    expectAll("after leaving");
    items[4].box->SetEnabled(true);
    items[8].object->SetActive(true);
    items[5].box->SetCenter(Vec3(0.5f, 0, 0));
    items[2].box->SetCenter(Vec3(0));
    moveAll(2);
    expectAll("after coming back");
    EXPECT_EQ(s.physics().colliderCount(), 8u);
    moveAll(3);
    expectAll("moved again");
}

// Each case changes two objects near the focus, carries them off, changes them again there and
// brings them back, when they must stand by their latest transform and center. The near change
// runs again in round two, so a case that scales to 2 and then to 1 makes both changes twice.
TEST(PhysicsPlacement, WhatChangedWhileAwayShowsWhenItComesBack) {
    struct Case {
        const char* name;
        std::function<void(sl::GameObject&, sl::BoxCollider&)> near, away;
    };
    // Longer in z than in x, so that a quarter turn changes the bounds: the half extents 0.5 and
    // 1.5 trade places.
    const Vec3 size(1, 1, 3);
    const std::vector<Case> cases = {
        {"scaled, then unscaled while away",
         [](sl::GameObject& o, sl::BoxCollider&) { o.transform().SetLocalScale(Vec3(2)); },
         [](sl::GameObject& o, sl::BoxCollider&) { o.transform().SetLocalScale(Vec3(1)); }},
        {"unscaled, then scaled while away",
         [](sl::GameObject& o, sl::BoxCollider&) { o.transform().SetLocalScale(Vec3(1)); },
         [](sl::GameObject& o, sl::BoxCollider&) { o.transform().SetLocalScale(Vec3(2)); }},
        {"turned, then straightened while away",
         [](sl::GameObject& o, sl::BoxCollider&) { o.transform().SetRotation(TurnY(90)); },
         [](sl::GameObject& o, sl::BoxCollider&) { o.transform().SetRotation(TurnY(0)); }},
        {"straight, then turned while away",
         [](sl::GameObject& o, sl::BoxCollider&) { o.transform().SetRotation(TurnY(0)); },
         [](sl::GameObject& o, sl::BoxCollider&) { o.transform().SetRotation(TurnY(90)); }},
        {"offset while away", [](sl::GameObject&, sl::BoxCollider&) {},
         [](sl::GameObject&, sl::BoxCollider& b) { b.SetCenter(Vec3(0, 1, 0.5f)); }},
        {"offset, then centred while away", [](sl::GameObject&, sl::BoxCollider& b) { b.SetCenter(Vec3(1, 0, 0)); },
         [](sl::GameObject&, sl::BoxCollider& b) { b.SetCenter(Vec3(0)); }},
    };
    for (const Case& c : cases) {
        Stage s;
        sl::GameObject& runner = s.Object("runner", Vec3(0));
        // The objects stand 5 and about 6.4 from the runner, nearer than both distances; 200
        // further along z they are beyond both.
        s.physics().SetFarDistances(10, 20);
        s.physics().AddFocus(runner.transform());
        sl::GameObject& scenery = s.Object("scenery", Vec3(0, 0, 5));
        sl::BoxCollider& sceneryBox = s.Box(scenery, size);
        sl::GameObject& rider = s.Object("rider", Vec3(4, 0, 5));
        s.Body(rider, true);
        sl::BoxCollider& riderBox = s.Box(rider, size, true);
        struct Thing {
            sl::GameObject& object;
            sl::BoxCollider& box;
        };
        const std::vector<Thing> things = {{scenery, sceneryBox}, {rider, riderBox}};
        s.Frames(1);
        // Twice round: what the first trip left behind must not stand in for the second.
        for (int round = 0; round < 2; ++round) {
            const std::string what = std::string(c.name) + ", round " + std::to_string(round);
            for (const Thing& t : things) c.near(t.object, t.box);
            s.Frames(1);
            for (const Thing& t : things) ExpectPlaced(t.box, size, what + ", near " + t.object.name());
            for (const Thing& t : things)
                t.object.transform().SetPosition(t.object.transform().position() + Vec3(0, 0, 200));
            s.Frames(1);
            // Without this check a case could pass with neither object ever having gone away.
            ASSERT_EQ(s.physics().awayCount(), 2u) << what;
            for (const Thing& t : things) c.away(t.object, t.box);
            s.Frames(2);
            for (const Thing& t : things)
                t.object.transform().SetPosition(t.object.transform().position() - Vec3(0, 0, 200));
            s.Frames(1);
            ASSERT_EQ(s.physics().awayCount(), 0u) << what;
            for (const Thing& t : things) ExpectPlaced(t.box, size, what + ", back " + t.object.name());
            sl::RaycastHit hit;
            // Bounds alone would not show that queries find the box again. The ray starts 5 above
            // the scenery's position, and in each case the box still covers that spot, even with
            // its center at (0, 1, 0.5).
            EXPECT_TRUE(s.physics().Raycast(scenery.transform().position() + Vec3(0, 5, 0), Vec3(0, -1, 0), hit, 10,
                                            ~0u, sl::QueryTriggerInteraction::Collide) &&
                        hit.collider == &sceneryBox)
                << what;
        }
    }
}

// Layer 2 is ignored against both 1 and 3, so the runner meets a gate only while it is on 1 and
// the gate on 3. Its sphere reaches 0.5 ahead and a gate 0.5 to each side along z, so the gate at
// 5 is reached at about z = 4.
TEST(PhysicsPlacement, LayerChangesReachMovingCollidersAndThoseAway) {
    Stage s;
    s.physics().IgnoreLayerCollision(1, 2);
    s.physics().IgnoreLayerCollision(2, 3);
    sl::GameObject& runner = s.Object("runner", Vec3(0));
    runner.SetLayer(1);
    s.Body(runner, true);
    s.Sphere(runner, 0.5f, true);
    Recorder& rec = s.Rec(runner);
    s.physics().SetFarDistances(10, 20);
    s.physics().AddFocus(runner.transform());
    auto gate = [&](const std::string& name, float z) -> sl::GameObject& {
        sl::GameObject& g = s.Object(name, Vec3(0, 0, z));
        g.SetLayer(3);
        s.Box(g, Vec3(2, 2, 1), true);
        return g;
    };
    gate("first", 5);
    sl::GameObject& far = gate("far", 60);
    sl::GameObject& last = gate("last", 70);
    s.Frames(1);
    ASSERT_EQ(s.physics().awayCount(), 2u);
    // Away when its layer changes: it comes back on its new layer.
    far.SetLayer(2);
    float z = 0;
    auto runTo = [&](float to) {
        // The end is left out: runTo(3) last places the runner at 2.75, and the next call goes on
        // from 3. Steps of 0.25 are exact in a float, so the number of frames is certain.
        for (; z < to; z += 0.25f) {
            runner.transform().SetPosition(Vec3(0, 0, z));
            s.Frames(1);
        }
    };
    runTo(3);
    // The runner changes layer on the step it moves into the first gate.
    runner.SetLayer(2);
    runTo(5);
    EXPECT_EQ(rec.Count("enter first"), 0);
    runner.SetLayer(1);
    runTo(6);
    // The runner was already inside when its layer changed back, so the enter has to come without
    // its crossing the gate's edge.
    EXPECT_EQ(rec.Count("enter first"), 1);
    runTo(60);
    // The runner overlaps this gate from about z = 59, but the gate came back on layer 2, which
    // layer 1 ignores.
    EXPECT_EQ(rec.Count("enter far"), 0);
    // Near, with the runner inside it: its layer changes back.
    far.SetLayer(3);
    runTo(60.5f);
    EXPECT_EQ(rec.Count("enter far"), 1);
    last.SetLayer(2);
    runTo(75);
    EXPECT_EQ(rec.Count("enter last"), 0);
    EXPECT_EQ(rec.Count("enter far"), 1);
}
