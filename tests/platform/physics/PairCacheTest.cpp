// Removing an object through the cache's own partner lists must leave Bullet's pairs and
// contact manifolds in the order Bullet's walk over every pair would: the solver's order, and so
// every simulation, depends on it.
#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <random>
#include <vector>

#include "platform/physics/PairCache.h"

namespace {

struct BareWorld {
    std::unique_ptr<sl::physics_detail::PairCache> cache;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    std::unique_ptr<btDbvtBroadphase> broadphase;
    btSequentialImpulseConstraintSolver solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    btSphereShape shape{0.6f};
    std::vector<std::unique_ptr<btRigidBody>> bodies;

    explicit BareWorld(bool ours) {
        if (ours) cache = std::make_unique<sl::physics_detail::PairCache>();
        broadphase = std::make_unique<btDbvtBroadphase>(cache.get());
        world = std::make_unique<btDiscreteDynamicsWorld>(&dispatcher, broadphase.get(), &solver, &config);
        for (int i = 0; i < 200; ++i) {
            btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, &shape, btVector3(0, 0, 0));
            auto b = std::make_unique<btRigidBody>(info);
            b->setWorldTransform(
                btTransform(btQuaternion::getIdentity(),
                            btVector3(static_cast<float>(i % 10), static_cast<float>(i / 10) * 0.9f, 0)));
            b->setUserIndex(i);
            world->addRigidBody(b.get());
            bodies.push_back(std::move(b));
        }
    }
    ~BareWorld() {
        for (auto& b : bodies) {
            if (b->getBroadphaseHandle()) world->removeRigidBody(b.get());
        }
    }
    // Pairs and manifolds by the objects they join, in their arrays' order.
    std::vector<int> Order() {
        std::vector<int> out;
        btOverlappingPairCache* pairs = broadphase->getOverlappingPairCache();
        for (int i = 0; i < pairs->getNumOverlappingPairs(); ++i) {
            const btBroadphasePair& p = pairs->getOverlappingPairArrayPtr()[i];
            out.push_back(static_cast<btCollisionObject*>(p.m_pProxy0->m_clientObject)->getUserIndex() * 1000 +
                          static_cast<btCollisionObject*>(p.m_pProxy1->m_clientObject)->getUserIndex());
        }
        out.push_back(-1);
        for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
            const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            out.push_back(m->getBody0()->getUserIndex() * 1000 + m->getBody1()->getUserIndex());
        }
        return out;
    }
};

TEST(PairCache, RemovalsKeepBulletsOrderOfPairsAndManifolds) {
    BareWorld bullet(false), ours(true);
    std::mt19937 rng(5);
    for (int round = 0; round < 60; ++round) {
        bullet.world->stepSimulation(1.0f / 60.0f, 0);
        ours.world->stepSimulation(1.0f / 60.0f, 0);
        ASSERT_EQ(ours.Order(), bullet.Order()) << "round " << round;
        // Take a few bodies out and put others back, the same in both.
        for (int k = 0; k < 5; ++k) {
            const size_t i = rng() % bullet.bodies.size();
            for (BareWorld* w : {&bullet, &ours}) {
                btRigidBody* b = w->bodies[i].get();
                if (b->getBroadphaseHandle()) {
                    w->world->removeRigidBody(b);
                } else {
                    w->world->addRigidBody(b);
                }
            }
        }
        ASSERT_EQ(ours.Order(), bullet.Order()) << "after the removals of round " << round;
    }
    EXPECT_GT(bullet.dispatcher.getNumManifolds(), 50);
}

}  // namespace
