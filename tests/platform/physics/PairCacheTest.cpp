// Removing an object through the cache's own partner lists must leave Bullet's pairs and
// contact manifolds in the order Bullet's walk over every pair would: the solver's order, and so
// every simulation, depends on it.
#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "platform/physics/PairCache.h"

namespace {

// Pairs and manifolds by the objects they join (their user indices), in their arrays' order.
std::vector<std::pair<int, int>> PairOrder(btBroadphaseInterface& broadphase, btCollisionDispatcher& dispatcher) {
    std::vector<std::pair<int, int>> out;
    btOverlappingPairCache* pairs = broadphase.getOverlappingPairCache();
    for (int i = 0; i < pairs->getNumOverlappingPairs(); ++i) {
        const btBroadphasePair& p = pairs->getOverlappingPairArrayPtr()[i];
        out.emplace_back(static_cast<btCollisionObject*>(p.m_pProxy0->m_clientObject)->getUserIndex(),
                         static_cast<btCollisionObject*>(p.m_pProxy1->m_clientObject)->getUserIndex());
    }
    out.emplace_back(-1, -1);
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        out.emplace_back(m->getBody0()->getUserIndex(), m->getBody1()->getUserIndex());
    }
    return out;
}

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
    std::vector<std::pair<int, int>> Order() { return PairOrder(*broadphase, dispatcher); }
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

// The cache's table of partner lists under churn: more proxies than its first table holds, and
// most of them taken out and put back, while Bullet's pairs and manifolds stay in Bullet's order.
struct Crowd {
    std::unique_ptr<sl::physics_detail::PairCache> cache;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btCollisionWorld> world;
    btSphereShape shape{0.7f};
    std::vector<std::unique_ptr<btCollisionObject>> objects;

    Crowd(bool ours, int count) {
        if (ours) cache = std::make_unique<sl::physics_detail::PairCache>();
        broadphase = std::make_unique<btDbvtBroadphase>(cache.get());
        world = std::make_unique<btCollisionWorld>(&dispatcher, broadphase.get(), &config);
        for (int i = 0; i < count; ++i) {
            auto o = std::make_unique<btCollisionObject>();
            o->setCollisionShape(&shape);
            o->setUserIndex(i);
            Place(*o, i, 0);
            world->addCollisionObject(o.get());
            objects.push_back(std::move(o));
        }
    }
    ~Crowd() {
        for (auto& o : objects) {
            if (o->getBroadphaseHandle()) world->removeCollisionObject(o.get());
        }
    }
    // A grid whose neighbours overlap, every sphere circling its point so pairs come and go.
    static void Place(btCollisionObject& o, int i, int step) {
        const float a = 0.3f * static_cast<float>(step) + 2.4f * static_cast<float>(i);
        o.setWorldTransform(
            btTransform(btQuaternion::getIdentity(), btVector3(static_cast<float>(i % 40) + 0.5f * std::cos(a), 0,
                                                               static_cast<float>(i / 40) + 0.5f * std::sin(a))));
    }
    void Step(int step) {
        for (size_t i = 0; i < objects.size(); ++i) {
            if (objects[i]->getBroadphaseHandle()) Place(*objects[i], static_cast<int>(i), step);
        }
        world->performDiscreteCollisionDetection();
    }
    std::vector<std::pair<int, int>> Order() { return PairOrder(*broadphase, dispatcher); }
};

TEST(PairCache, ManyProxiesComingAndGoingKeepBulletsOrder) {
    constexpr int kCount = 1600;
    Crowd bullet(false, kCount), ours(true, kCount);
    std::mt19937 rng(11);
    for (int step = 1; step <= 40; ++step) {
        bullet.Step(step);
        ours.Step(step);
        ASSERT_EQ(ours.Order(), bullet.Order()) << "step " << step;
        // A tenth of the crowd leaves or comes back, the same in both.
        for (int k = 0; k < kCount / 10; ++k) {
            const size_t i = rng() % kCount;
            for (Crowd* c : {&bullet, &ours}) {
                btCollisionObject* o = c->objects[i].get();
                if (o->getBroadphaseHandle()) {
                    c->world->removeCollisionObject(o);
                } else {
                    Crowd::Place(*o, static_cast<int>(i), step);
                    c->world->addCollisionObject(o);
                }
            }
        }
        ASSERT_EQ(ours.Order(), bullet.Order()) << "after the removals of step " << step;
    }
    EXPECT_GT(bullet.broadphase->getOverlappingPairCache()->getNumOverlappingPairs(), 1000);
}

// A filter whose answer changes from step to step: a pair it now refuses stays while it exists, and
// one it refused forms once the answer turns, in Bullet's cache and in ours alike.
struct FickleFilter : btOverlapFilterCallback {
    int step = 0;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        return (p0->getUid() + p1->getUid() + step) % 3 != 0;
    }
};

TEST(PairCache, AFilterThatChangesItsAnswerLeavesTheSamePairsAsBullets) {
    constexpr int kCount = 400;
    Crowd bullet(false, kCount), ours(true, kCount);
    FickleFilter filter;
    for (Crowd* c : {&bullet, &ours}) c->broadphase->getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    for (int step = 1; step <= 30; ++step) {
        filter.step = step;
        bullet.Step(step);
        ours.Step(step);
        ASSERT_EQ(ours.Order(), bullet.Order()) << "step " << step;
    }
    EXPECT_GT(bullet.broadphase->getOverlappingPairCache()->getNumOverlappingPairs(), 200);
}

}  // namespace
