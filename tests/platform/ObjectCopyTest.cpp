/*
 * Builds a three-level tree with components, an inactive branch and references pointing both
 * inside and outside it, then copies it with SceneLoader::Instantiate. The copy is compared piece
 * by piece with the values set on the original. Finally the original is destroyed, to show that
 * the copy does not lean on it.
 */
#include <gtest/gtest.h>

#include "platform/data/SceneLoader.h"
#include "platform/object/GameObject.h"
#include "platform/object/Scene.h"
#include "presentation/ObjectRotateHelper.h"
#include "presentation/UILookAtHandler.h"
#include "tests/core/CoreTestWorld.h"

namespace {

using coretest::CoreWorldTest;

class ObjectCopyTest : public CoreWorldTest {};

TEST_F(ObjectCopyTest, ACopyHasTheFieldsTreeAndPoseAndItsReferencesInsideTheTreeLeadToTheCopy) {
    auto& outside = scene->CreateGameObject("Camera");
    auto& root = scene->CreateGameObject("Sign");
    root.SetTag("Player");
    root.SetLayer(5);
    root.transform().SetLocalPosition({1, 2, 3});
    auto& spin = root.AddComponent<ObjectRotateHelper>();
    spin.rotationSpeed = 42;
    spin.rotateDirection = {1, 0, 0};
    auto& board = scene->CreateGameObject("Board", &root.transform());
    // The inactive Board and, further down, the disabled component on Face are there to show that
    // both switches are copied as they stand, not reset to on.
    board.SetActive(false);
    auto& inner = board.AddComponent<UILookAtHandler>();
    auto& face = scene->CreateGameObject("Face", &board.transform());
    auto& outer = face.AddComponent<UILookAtHandler>();
    outer.SetEnabled(false);
    // Targets set after Start took the (absent) camera.
    Frame();
    // One target is the root of the copied tree and the other lies outside it: the first must be
    // redirected to the copy, the second kept.
    inner.target.Reset(&root.transform());
    outer.target.Reset(&outside.transform());

    const uint64_t before = world.gameObjectsMade();
    sl::GameObject* copy = sl::SceneLoader(world).Instantiate(root);
    ASSERT_NE(copy, nullptr);
    // Sign, Board and Face make three new objects; Camera, though referenced, must not be copied
    // along.
    EXPECT_EQ(world.gameObjectsMade(), before + 3);
    EXPECT_NE(copy, &root);
    EXPECT_NE(copy->GetInstanceID(), root.GetInstanceID());
    EXPECT_EQ(copy->name(), "Sign");
    EXPECT_EQ(copy->tag(), "Player");
    EXPECT_EQ(copy->layer(), 5);
    EXPECT_EQ(copy->transform().localPosition(), sl::Vec3(1, 2, 3));
    auto* copiedSpin = copy->GetComponent<ObjectRotateHelper>();
    ASSERT_NE(copiedSpin, nullptr);
    EXPECT_FLOAT_EQ(copiedSpin->rotationSpeed, 42);
    EXPECT_EQ(copiedSpin->rotateDirection, sl::Vec3(1, 0, 0));

    sl::Transform* copiedBoard = copy->transform().Find("Board");
    ASSERT_NE(copiedBoard, nullptr);
    EXPECT_FALSE(copiedBoard->gameObject().activeSelf());
    auto* copiedInner = copiedBoard->gameObject().GetComponent<UILookAtHandler>();
    ASSERT_NE(copiedInner, nullptr);
    EXPECT_EQ(copiedInner->target.Get(), &copy->transform()) << "inside the tree: the copy's own root";
    sl::Transform* copiedFace = copy->transform().Find("Board/Face");
    ASSERT_NE(copiedFace, nullptr);
    auto* copiedOuter = copiedFace->gameObject().GetComponent<UILookAtHandler>();
    ASSERT_NE(copiedOuter, nullptr);
    EXPECT_EQ(copiedOuter->target.Get(), &outside.transform()) << "outside the tree: the same object";
    EXPECT_FALSE(copiedOuter->enabled());

    // The copy lives on its own: the original's going leaves it whole.
    world.DestroyImmediate(&root);
    Frame();
    // Destroying the original at once and running a frame would expose any link the copy still had
    // to the old tree.
    EXPECT_TRUE(copiedSpin->isActiveAndEnabled());
}

}  // namespace
