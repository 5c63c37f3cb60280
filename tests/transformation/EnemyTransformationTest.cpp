/*
 * Checks how an enemy picks its visible form and size, at the start of a level and when a combat
 * begins. EnemyRig builds a small Enemy/Gfx tree with a human and a titan below it, wires the
 * component to them and runs one tick, so each test begins with a started enemy. The tests then
 * read active flags and the local scale of Gfx.
 */
#include <gtest/gtest.h>

#include "platform/loop/World.h"
#include "platform/object/GameObject.h"
#include "platform/object/Scene.h"
#include "transformation/EnemyTransformation.h"

namespace {

struct EnemyRig {
    sl::World world;
    sl::Scene* scene = nullptr;
    EnemyTransformation* enemy = nullptr;
    sl::GameObject* human = nullptr;
    sl::GameObject* titan = nullptr;
    sl::GameObject* gfx = nullptr;

    EnemyRig(bool humanGameplay, bool hideTitanOnStart) {
        world.scenes().SetBuildList({{"enemy", "", [](sl::Scene& s) {
                                          auto& root = s.CreateGameObject("Enemy");
                                          auto& gfx = s.CreateGameObject("Gfx", &root.transform());
                                          s.CreateGameObject("Human", &gfx.transform());
                                          s.CreateGameObject("Titan", &gfx.transform());
                                      }}});
        scene = world.scenes().LoadScene(0);
        gfx = scene->Find("Enemy/Gfx");
        human = scene->Find("Enemy/Gfx/Human");
        titan = scene->Find("Enemy/Gfx/Titan");
        // A scale of 3 differs from the 2 that human levels set, so the tests can tell a changed
        // size from an untouched one.
        gfx->transform().SetLocalScale(sl::Vec3(3.0f));
        enemy = &scene->Find("Enemy")->AddComponent<EnemyTransformation>();
        // The flags and references must be set before the tick below, in which the component acts
        // on them.
        enemy->humanGameplay = humanGameplay;
        enemy->hideTitanOnStart = hideTitanOnStart;
        enemy->humanForm.Reset(&human->transform());
        enemy->titanForm.Reset(&titan->transform());
        enemy->gfx.Reset(&gfx->transform());
        world.Tick(1.0 / 60.0);
    }
};

TEST(EnemyTransformation, HumanLevelsStartSmallWithTheTitanHidden) {
    EnemyRig rig(true, true);
    EXPECT_FALSE(rig.titan->activeSelf());
    EXPECT_TRUE(rig.human->activeSelf());
    EXPECT_FLOAT_EQ(rig.gfx->transform().localScale().x, 2.0f);
}

TEST(EnemyTransformation, TitanLevelsKeepTheSceneSize) {
    EnemyRig rig(false, false);
    EXPECT_TRUE(rig.titan->activeSelf());
    EXPECT_FLOAT_EQ(rig.gfx->transform().localScale().x, 3.0f);
}

TEST(EnemyTransformation, ACombatMatchesThePlayersSizeUnlessTheEnemyIsSetToWin) {
    for (bool enemyWin : {false, true}) {
        EnemyRig rig(true, true);
        rig.enemy->SetTitanForm(sl::Vec3(4.5f, 4.5f, 4.5f), enemyWin);
        EXPECT_FALSE(rig.human->activeSelf());
        EXPECT_TRUE(rig.titan->activeSelf());
        // With enemyWin the graphics keep the 2 set at the start; otherwise they take the 4.5
        // passed in.
        EXPECT_FLOAT_EQ(rig.gfx->transform().localScale().y, enemyWin ? 2.0f : 4.5f) << enemyWin;
    }
}

}  // namespace
