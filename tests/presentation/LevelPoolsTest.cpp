/*
 * Runs the game content until a level is up, smashes one house and follows its dust. The dust must
 * come from the level's shared pool, appear above the house, and return to the pool inactive, with
 * no game object created on the way.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <glm/geometric.hpp>
#include <vector>

#include "platform/object/Scene.h"
#include "presentation/PoolManager.h"
#include "tests/ui/ScreensFixture.h"
#include "world/destructibles/DestructableHouse.h"

namespace {

class LevelPoolsTest : public ScreensWorld {};

TEST_F(LevelPoolsTest, SmashedHousesShareTheLevelsPooledDustAndItGoesBackWhenDone) {
    StartContentRun("never");
    ASSERT_TRUE(RunUntil([this] { return LevelScene() == 1 && !Find("Loading/Cover")->activeSelf(); }));
    sl::Scene* level = world_->scenes().GetSceneAt(1);
    ASSERT_NE(level, nullptr);
    sl::GameObject* holder = level->Find("Pools/SmashDust pool");
    ASSERT_NE(holder, nullptr);
    std::vector<DestructableHouse*> houses;
    for (sl::GameObject* root : level->GetRootGameObjects()) {
        for (auto* h : root->GetComponentsInChildren<DestructableHouse>()) houses.push_back(h);
    }
    ASSERT_GE(houses.size(), 1u);
    // The pool holds one dust per house, up to three: two houses give two, five give three.
    EXPECT_EQ(holder->transform().childCount(), std::min<int>(static_cast<int>(houses.size()), 3));
    EXPECT_EQ(houses[0]->gameObject().transform().Find("Dust"), nullptr) << "no dust of its own";

    // Read before the smash, so the comparison at the end covers both taking the dust and giving
    // it back.
    const uint64_t made = world_->gameObjectsMade();
    houses[0]->PlayEffects();
    Frames(1);
    std::vector<sl::Transform*> playing;
    // Active children are the dust in use; idle ones stay inactive under the same holder.
    for (sl::Transform* c : holder->transform().children()) {
        if (c->gameObject().activeSelf()) playing.push_back(c);
    }
    ASSERT_EQ(playing.size(), 1u);
    const sl::Vec3 expected = houses[0]->transform().position() + sl::Vec3(0, 1, 0);
    EXPECT_LT(glm::length(playing[0]->position() - expected), 1e-4f);
    Seconds(1.1);
    EXPECT_FALSE(playing[0]->gameObject().activeSelf());
    EXPECT_EQ(playing[0]->parent(), &holder->transform());
    EXPECT_EQ(world_->gameObjectsMade(), made) << "a smash makes no objects";
}

}  // namespace
