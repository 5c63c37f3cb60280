// The cache's table of partner lists under churn: more proxies than its first table holds, and
// most of them taken out and put back, while Bullet's pairs and manifolds stay in Bullet's order.
#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <random>
#include <vector>

#include "platform/physics/PairCache.h"

namespace {

// A complete Bullet collision world, using either the project's pair cache or Bullet's own.
// Members are destroyed in reverse order, so the cache must stay declared before the broadphase
// and world that point to it.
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
        // Without a cache the pointer is null, and Bullet's broadphase then makes its own, which
        // serves as the reference.
        broadphase = std::make_unique<btDbvtBroadphase>(cache.get());
        world = std::make_unique<btCollisionWorld>(&dispatcher, broadphase.get(), &config);
        for (int i = 0; i < count; ++i) {
            auto o = std::make_unique<btCollisionObject>();
            o->setCollisionShape(&shape);
            // The index names an object in both crowds, where its address would differ.
            o->setUserIndex(i);
            Place(*o, i, 0);
            world->addCollisionObject(o.get());
            objects.push_back(std::move(o));
        }
    }
    // Takes out the objects that are still in the world while world, broadphase and dispatcher
    // exist. An object without a broadphase handle has been removed already.
    ~Crowd() {
        for (auto& o : objects) {
            if (o->getBroadphaseHandle()) world->removeCollisionObject(o.get());
        }
    }
    // A grid whose neighbours overlap, every sphere circling its point so pairs come and go.
    static void Place(btCollisionObject& o, int i, int step) {
        // Object 85 belongs to column 5, row 2. Grid points are 1 apart and the spheres are 1.4
        // wide, so neighbours at rest overlap. Circling 0.5 around their points, each at a
        // different phase, pulls them apart and together again.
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
    // Flattens the pairs and then the contact manifolds into one list that two crowds can compare.
    // A pair becomes first * 10000 + second, so 12 and 53 give 120053. That is unique while
    // indices stay below 10000, and with 1600 objects it fits an int.
    std::vector<int> Order() {
        std::vector<int> out;
        btOverlappingPairCache* pairs = broadphase->getOverlappingPairCache();
        for (int i = 0; i < pairs->getNumOverlappingPairs(); ++i) {
            const btBroadphasePair& p = pairs->getOverlappingPairArrayPtr()[i];
            out.push_back(static_cast<btCollisionObject*>(p.m_pProxy0->m_clientObject)->getUserIndex() * 10000 +
                          static_cast<btCollisionObject*>(p.m_pProxy1->m_clientObject)->getUserIndex());
        }
        // Marks the end of the pairs, so an entry missing from one part cannot be made up for by
        // one in the other.
        out.push_back(-1);
        for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
            const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            out.push_back(m->getBody0()->getUserIndex() * 10000 + m->getBody1()->getUserIndex());
        }
        return out;
    }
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
            // Drawn once for both crowds, which keeps them in step. An index may come up twice in
            // a round; that object then leaves and returns, or the other way round.
            const size_t i = rng() % kCount;
            for (Crowd* c : {&bullet, &ours}) {
                btCollisionObject* o = c->objects[i].get();
                if (o->getBroadphaseHandle()) {
                    c->world->removeCollisionObject(o);
                } else {
                    // Step skips objects that are out, so this one still has an old position. It
                    // is placed first because adding it uses its transform for the broadphase box.
                    Crowd::Place(*o, static_cast<int>(i), step);
                    c->world->addCollisionObject(o);
                }
            }
        }
        // Compared again before the next step, so a difference made by the removals alone is not
        // hidden by new collision detection.
        ASSERT_EQ(ours.Order(), bullet.Order()) << "after the removals of step " << step;
    }
    // Makes sure that there were plenty of pairs to put in order; two empty lists would match as
    // well.
    EXPECT_GT(bullet.broadphase->getOverlappingPairCache()->getNumOverlappingPairs(), 1000);
}

}  // namespace
