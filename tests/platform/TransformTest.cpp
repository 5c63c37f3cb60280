#include <gtest/gtest.h>

#include "EngineProbes.h"
#include "platform/object/GameObject.h"
#include "platform/object/Scene.h"
#include "platform/object/Transform.h"

namespace {

// A parent's move reaches its children however often they came and went, whether its world
// pose had been read in between or not.
TEST(TransformTree, ChildrenFollowTheirParentAfterLeavingAndComingBack) {
    probes::CodeScene s;
    sl::Transform& parent = s.scene->CreateGameObject("parent").transform();
    sl::Transform& a = s.scene->CreateGameObject("a").transform();
    sl::Transform& b = s.scene->CreateGameObject("b").transform();
    a.SetParent(&parent);
    b.SetParent(&parent);
    a.SetLocalPosition(sl::Vec3(1, 0, 0));
    b.SetLocalPosition(sl::Vec3(0, 1, 0));

    struct Step {
        sl::Transform* leaves;  // leaves the parent, then the parent moves
        sl::Transform* returns;
        bool readFirst;  // every world pose read (so clean) before the move
    };
    float x = 0;
    for (const Step& step : {Step{&a, nullptr, true}, Step{&b, nullptr, true}, Step{nullptr, &a, true},
                             Step{nullptr, &b, false}, Step{&a, nullptr, false}, Step{&b, &a, true}}) {
        if (step.leaves) step.leaves->SetParent(nullptr, false);
        if (step.returns) step.returns->SetParent(&parent, false);
        if (step.readFirst) {
            (void)parent.position();
            (void)a.position();
            (void)b.position();
        }
        x += 10;
        parent.SetPosition(sl::Vec3(x, 0, 0));
        for (sl::Transform* t : {&a, &b}) {
            const sl::Vec3 expected = t->parent() ? parent.position() + t->localPosition() : t->localPosition();
            EXPECT_EQ(t->position(), expected) << t->gameObject().name() << " at x " << x;
        }
    }
    // A child of a child still follows the top.
    sl::Transform& c = s.scene->CreateGameObject("c").transform();
    c.SetParent(&a, false);
    c.SetLocalPosition(sl::Vec3(0, 0, 1));
    (void)c.position();
    parent.SetPosition(sl::Vec3(-5, 0, 0));
    EXPECT_EQ(c.position(), sl::Vec3(-4, 0, 1));
}

}  // namespace
