/*
 * Checks that colliders of equal world size share one physics shape while each keeps its own
 * identity in ray casts, overlap queries and trigger calls. The tests add colliders, change their
 * size, scale, rotation or active state, then compare shape count, bounds and query results.
 * SetSize and SetActive show in the shape count straight after the call, whereas transform changes
 * and Destroy are given one frame first. Each test builds its own Stage, so counts from one cannot
 * leak into another.
 */
#include <gtest/gtest.h>

#include "PhysicsStage.h"

using namespace physics_test;

namespace {

// Colliders set up before they enter the world, as a scene load does.
sl::GameObject& Inactive(Stage& s, const std::string& name, const Vec3& at, sl::Transform* parent = nullptr) {
    sl::GameObject& o = s.Object(name, at, parent);
    // Switched off before any collider is added, so later components wait for SetActive(true) to
    // enter the world.
    o.SetActive(false);
    return o;
}

sl::BoxCollider& AddBox(sl::GameObject& o, const Vec3& size, bool trigger = false) {
    auto& c = o.AddComponent<sl::BoxCollider>();
    c.SetSize(size);
    c.SetIsTrigger(trigger);
    return c;
}

// Maximum minus minimum corner of the bounds: transform scale is included, position is lost.
Vec3 Extent(const sl::Collider& c) {
    Vec3 mn, mx;
    c.GetBounds(mn, mx);
    return mx - mn;
}

// Bounds carry Bullet's small margin around boxes; sizes here differ by far more.
void ExpectExtent(const sl::Collider& c, const Vec3& size) {
    const Vec3 e = Extent(c);
    EXPECT_NEAR(e.x, size.x, 0.1f);
    EXPECT_NEAR(e.y, size.y, 0.1f);
    EXPECT_NEAR(e.z, size.z, 0.1f);
}

}  // namespace

TEST(PhysicsShapes, IdenticalCollidersShareOneShapeAndAResizedOneGetsItsOwn) {
    Stage s;
    // The counts below are absolute, so they hold only if the stage starts with no shapes.
    ASSERT_EQ(s.physics().shapeCount(), 0u);
    sl::GameObject& a = Inactive(s, "a", Vec3(0, 0, 0));
    sl::GameObject& b = Inactive(s, "b", Vec3(5, 0, 0));
    sl::GameObject& c = Inactive(s, "c", Vec3(10, 0, 0));
    sl::GameObject& d = Inactive(s, "d", Vec3(15, 0, 0));
    sl::BoxCollider& boxA = AddBox(a, Vec3(2, 1, 1));
    sl::BoxCollider& boxB = AddBox(b, Vec3(2, 1, 1), true);  // a trigger of the same size: the same shape
    AddBox(c, Vec3(1, 1, 1));
    d.transform().SetLocalScale(Vec3(2, 1, 1));  // the size of a and b, through its scale
    sl::BoxCollider& boxD = AddBox(d, Vec3(1, 1, 1));
    for (sl::GameObject* o : {&a, &b, &c, &d}) o->SetActive(true);
    // One 2x1x1 shape serves a, b and d, and c holds the 1x1x1.
    EXPECT_EQ(s.physics().shapeCount(), 2u);

    // Resizing one gives it a shape of its own; the others keep theirs.
    boxA.SetSize(Vec3(3, 1, 1));
    EXPECT_EQ(s.physics().shapeCount(), 3u);
    ExpectExtent(boxA, Vec3(3, 1, 1));
    ExpectExtent(boxB, Vec3(2, 1, 1));
    ExpectExtent(boxD, Vec3(2, 1, 1));

    // So does scaling one through its transform; the last holder of a shape makes it its own.
    b.transform().SetLocalScale(Vec3(1, 2, 1));
    s.Frames(1);
    ExpectExtent(boxB, Vec3(2, 2, 1));
    ExpectExtent(boxD, Vec3(2, 1, 1));
    // The four are a's 3x1x1, b's 2x2x1, d's 2x1x1 and c's 1x1x1.
    EXPECT_EQ(s.physics().shapeCount(), 4u);
    d.transform().SetLocalScale(Vec3(1, 1, 3));
    s.Frames(1);
    ExpectExtent(boxD, Vec3(1, 1, 3));
    // d was the last user of 2x1x1, so that shape goes as 1x1x3 arrives and the total stays the
    // same.
    EXPECT_EQ(s.physics().shapeCount(), 4u);

    // Triggers still tell which collider met them.
    Recorder& rec = s.Rec(b);
    sl::GameObject& runner = s.Object("runner", Vec3(5, 0, -5));
    s.Body(runner, true);
    s.Sphere(runner, 0.25f, true);
    // The 0.25 step is much shorter than the overlap, which lasts while z is within about 0.75 of
    // b, so the runner cannot jump across.
    for (float z = -5; z <= 5; z += 0.25f) {
        runner.transform().SetPosition(Vec3(5, 0, z));
        s.Frames(1);
    }
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"enter runner", "exit runner"}));
}

TEST(PhysicsShapes, DestroyingEveryColliderOfAShapeFreesIt) {
    Stage s;
    sl::GameObject& a = Inactive(s, "a", Vec3(0, 0, 0));
    sl::GameObject& b = Inactive(s, "b", Vec3(5, 0, 0));
    sl::SphereCollider& sa = a.AddComponent<sl::SphereCollider>();
    sl::SphereCollider& sb = b.AddComponent<sl::SphereCollider>();
    sa.SetRadius(0.75f);
    sb.SetRadius(0.75f);
    a.SetActive(true);
    b.SetActive(true);
    EXPECT_EQ(s.physics().shapeCount(), 1u);
    s.world.Destroy(&a);
    s.Frames(1);
    // b still uses the shape, so losing a must not free it.
    EXPECT_EQ(s.physics().shapeCount(), 1u);
    // Radius 0.75 gives a diameter of 1.5 on each axis.
    ExpectExtent(sb, Vec3(1.5f));
    sl::RaycastHit hit;
    ASSERT_TRUE(s.physics().Raycast(Vec3(5, 10, 0), Vec3(0, -1, 0), hit, 20, ~0u));
    EXPECT_EQ(hit.collider, &sb);
    b.SetActive(false);  // leaving the world gives the shape back too
    EXPECT_EQ(s.physics().shapeCount(), 0u);
    b.SetActive(true);
    EXPECT_EQ(s.physics().shapeCount(), 1u);
    s.world.Destroy(&b);
    s.Frames(1);
    EXPECT_EQ(s.physics().shapeCount(), 0u);
}

TEST(PhysicsShapes, PartsOfABodyShareShapesYetEachIsItsOwnCollider) {
    Stage s;
    sl::GameObject& carrier = Inactive(s, "carrier", Vec3(0, 0, 0));
    // Children of an inactive carrier stay out of the world too, so both boxes enter together when
    // the carrier is activated.
    sl::GameObject& left = s.Object("left", Vec3(-2, 0, 0), &carrier.transform());
    sl::GameObject& right = s.Object("right", Vec3(2, 0, 0), &carrier.transform());
    sl::BoxCollider& leftBox = AddBox(left, Vec3(1));
    sl::BoxCollider& rightBox = AddBox(right, Vec3(1));
    carrier.AddComponent<sl::Rigidbody>().SetIsKinematic(true);
    Recorder& carried = s.Rec(carrier);
    carrier.SetActive(true);
    EXPECT_EQ(s.physics().shapeCount(), 1u);

    // At x = 2 the gate lies in the path of the right part only; the left one passes at x = -2. A
    // mix-up between parts sharing a shape would show as the wrong name.
    sl::GameObject& gate = s.Object("gate", Vec3(2, 0, 5));
    s.Box(gate, Vec3(1), true);
    Recorder& gateRec = s.Rec(gate);
    for (float z = 0; z <= 10; z += 0.25f) {
        carrier.transform().SetPosition(Vec3(0, 0, z));
        s.Frames(1);
    }
    EXPECT_EQ(gateRec.calls, (std::vector<std::string>{"enter right", "exit right"}));
    // The recorder sits on the carrier, which has no collider itself, and hears the contact
    // through its body.
    EXPECT_EQ(carried.calls, (std::vector<std::string>{"enter gate", "exit gate"}));

    sl::RaycastHit hit;
    // The loop ends with the carrier at z = 10, so the left part is now at (-2, 0, 10).
    ASSERT_TRUE(s.physics().Raycast(Vec3(-2, 10, 10), Vec3(0, -1, 0), hit, 20, ~0u));
    EXPECT_EQ(hit.collider, &leftBox);
    std::vector<sl::Collider*> found;
    s.physics().OverlapSphere(Vec3(2, 0, 10), 0.2f, found, ~0u);
    EXPECT_EQ(found, std::vector<sl::Collider*>{&rightBox});

    // One part resized: its own shape, the other part as it was.
    rightBox.SetSize(Vec3(3, 1, 1));
    // The left part and the gate still share the unit box; only the right part has a new shape.
    EXPECT_EQ(s.physics().shapeCount(), 2u);
    ExpectExtent(rightBox, Vec3(3, 1, 1));
    ExpectExtent(leftBox, Vec3(1));
    // x = 3.2 lies beyond the old edge at 2.5 but inside the new one at 2 + 1.5 = 3.5, so only the
    // resized box can be hit.
    ASSERT_TRUE(s.physics().Raycast(Vec3(3.2f, 10, 10), Vec3(0, -1, 0), hit, 20, ~0u));
    EXPECT_EQ(hit.collider, &rightBox);
}

TEST(PhysicsShapes, ResizingTheColliderOfABodyResizesItInTheWorld) {
    // Cases: the body's only collider, and one of two.
    for (bool twoParts : {false, true}) {
        SCOPED_TRACE(twoParts ? "one of two parts" : "only collider");
        Stage s;
        sl::GameObject& o = s.Object("body", Vec3(0, 0, 0));
        s.Body(o, true);
        sl::BoxCollider& box = s.Box(o, Vec3(1));
        if (twoParts) {
            // Five units up, this part is clear of the ray, which comes from below.
            sl::GameObject& other = s.Object("other", Vec3(0, 5, 0), &o.transform());
            s.Box(other, Vec3(1));
        }
        box.SetSize(Vec3(4, 1, 1));
        s.Frames(1);
        ExpectExtent(box, Vec3(4, 1, 1));
        sl::RaycastHit hit;
        // x = 1.5 is outside the original half-width of 0.5 and inside the new one of 2; the ray
        // meets the bottom face at y = -0.5.
        ASSERT_TRUE(s.physics().Raycast(Vec3(1.5f, -10, 0), Vec3(0, 1, 0), hit, 20, ~0u));
        EXPECT_EQ(hit.collider, &box);
        EXPECT_NEAR(hit.point.y, -0.5f, 0.05f);
    }
}

TEST(PhysicsShapes, AColliderTurnedByItsTransformIsTurnedInTheWorld) {
    Stage s;
    sl::GameObject& bar = s.Object("bar", Vec3(0));
    s.Box(bar, Vec3(4, 0.2f, 0.2f));  // long along x
    // Probes straight down at a point 1.5 from the centre: within the bar's half-length of 2, but
    // far outside its half-thickness of 0.1.
    auto hits = [&](float x, float z) {
        sl::RaycastHit hit;
        return s.physics().Raycast(Vec3(x, 5, z), Vec3(0, -1, 0), hit, 10, ~0u);
    };
    // Turned, straight, then turned again, so both applying and undoing a rotation are covered.
    const Vec3 turns[] = {Vec3(0, 90, 0), Vec3(0, 0, 0), Vec3(0, 90, 0)};
    for (const Vec3& turn : turns) {
        SCOPED_TRACE(turn.y);
        bar.transform().SetEulerAngles(turn);
        s.Frames(1);
        const bool alongZ = turn.y != 0;
        EXPECT_EQ(hits(1.5f, 0), !alongZ);
        EXPECT_EQ(hits(0, 1.5f), alongZ);
        // Back in the world on a fresh object: still turned.
        bar.SetActive(false);
        bar.SetActive(true);
        // No frame has run since reactivation, so the rotation must already be in place when the
        // collider enters the world.
        EXPECT_EQ(hits(1.5f, 0), !alongZ);
        EXPECT_EQ(hits(0, 1.5f), alongZ);
    }
}
