// Moving trigger bodies through our frame (World::Tick: FixedUpdate, physics step, contact
// callbacks, Update, LateUpdate) next to a bare Bullet world stepping the same bodies.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/loop/World.h"
#include "platform/object/Component.h"
#include "platform/object/GameObject.h"
#include "platform/object/Scene.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr float kSpacing = 1.6f;
constexpr float kRadius = 0.5f;
constexpr float kSwing = 0.6f;  // neighbours' spheres come within reach of each other and part again

int SideOf(int n) { return static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n)))); }

// Where body i is at step s: circling its grid point, out of step with its neighbours (2.4 rad
// is near the golden angle), so pairs keep meeting and parting.
sl::Vec3 PathPoint(int i, int side, long s) {
    const float a = static_cast<float>(s) * kDt * 2.0f + static_cast<float>(i) * 2.4f;
    return sl::Vec3(static_cast<float>(i % side) * kSpacing + kSwing * std::cos(a), 0.0f,
                    static_cast<float>(i / side) * kSpacing + kSwing * std::sin(a));
}

// Moves its object along its path every fixed step, like a runner moved by its transform.
class Mover : public sl::Component {
public:
    int index = 0;
    int side = 1;
    long step = 0;
    long enters = 0;
    void FixedUpdate() override { transform().SetPosition(PathPoint(index, side, ++step)); }
    void OnTriggerEnter(sl::Collider&) override { ++enters; }
};

struct OurScene {
    sl::World world;
    std::vector<Mover*> movers;

    explicit OurScene(int n) {
        world.time().SetFixedDeltaTime(kDt);
        world.scenes().SetBuildList({{"bench", "", [](sl::Scene&) {}}});
        sl::Scene* scene = world.scenes().LoadScene(0);
        const int side = SideOf(n);
        std::vector<sl::GameObject*> objects;
        for (int i = 0; i < n; ++i) {
            sl::GameObject& o = scene->CreateGameObject("body");
            o.SetActive(false);  // built first and woken together, as a scene load does
            o.transform().SetPosition(PathPoint(i, side, 0));
            o.AddComponent<sl::Rigidbody>().SetIsKinematic(true);
            auto& sphere = o.AddComponent<sl::SphereCollider>();
            sphere.SetRadius(kRadius);
            sphere.SetIsTrigger(true);
            Mover& m = o.AddComponent<Mover>();
            m.index = i;
            m.side = side;
            movers.push_back(&m);
            objects.push_back(&o);
        }
        for (sl::GameObject* o : objects) o->SetActive(true);
    }
    void Frame() { world.Tick(kDt); }
    long Enters() const {
        long e = 0;
        for (const Mover* m : movers) e += m->enters;
        return e;
    }
};

// The same bodies straight on Bullet: kinematic trigger spheres placed by hand every step.
struct BareScene {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btSphereShape shape{kRadius};
    std::vector<std::unique_ptr<btCollisionObject>> bodies;
    int side;
    long step = 0;

    explicit BareScene(int n) : side(SideOf(n)) {
        for (int i = 0; i < n; ++i) {
            auto o = std::make_unique<btCollisionObject>();
            o->setCollisionShape(&shape);
            o->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
            const sl::Vec3 p = PathPoint(i, side, 0);
            o->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
            // Groups that let the bodies meet each other (the dynamics world's default keeps
            // plain collision objects apart).
            world.addCollisionObject(o.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
            o->forceActivationState(DISABLE_DEACTIVATION);
            bodies.push_back(std::move(o));
        }
    }
    ~BareScene() {
        for (auto& o : bodies) world.removeCollisionObject(o.get());
    }
    void Step() {
        ++step;
        for (size_t i = 0; i < bodies.size(); ++i) {
            const sl::Vec3 p = PathPoint(static_cast<int>(i), side, step);
            bodies[i]->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
        }
        world.stepSimulation(kDt, 0, kDt);
    }
};

constexpr int kWarmup = 30;

void BM_PhysicsFrame(benchmark::State& state) {
    OurScene ours(static_cast<int>(state.range(0)));
    for (int i = 0; i < kWarmup; ++i) ours.Frame();
    for (auto _ : state) ours.Frame();
    state.counters["bodies"] = static_cast<double>(state.range(0));
    state.counters["contacts"] = static_cast<double>(ours.world.System<sl::PhysicsWorld>().contactCount());
    state.counters["pairs"] = static_cast<double>(
        ours.world.System<sl::PhysicsWorld>().bulletWorld().getPairCache()->getNumOverlappingPairs());
    state.counters["manifolds"] = static_cast<double>(
        ours.world.System<sl::PhysicsWorld>().bulletWorld().getDispatcher()->getNumManifolds());
    state.counters["enters_per_frame"] =
        static_cast<double>(ours.Enters()) / static_cast<double>(state.iterations() + kWarmup);
}

void BM_BareBulletStep(benchmark::State& state) {
    BareScene bare(static_cast<int>(state.range(0)));
    for (int i = 0; i < kWarmup; ++i) bare.Step();
    for (auto _ : state) bare.Step();
    state.counters["bodies"] = static_cast<double>(state.range(0));
    state.counters["pairs"] = static_cast<double>(bare.world.getPairCache()->getNumOverlappingPairs());
    state.counters["manifolds"] = static_cast<double>(bare.world.getDispatcher()->getNumManifolds());
}

// Both side by side in one loop, so the ratio compares the same machine state.
void BM_PhysicsFrameVsBareStep(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    OurScene ours(n);
    BareScene bare(n);
    for (int i = 0; i < kWarmup; ++i) {
        ours.Frame();
        bare.Step();
    }
    using Clock = std::chrono::steady_clock;
    Clock::duration oursTime{}, bareTime{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        ours.Frame();
        const auto t1 = Clock::now();
        bare.Step();
        const auto t2 = Clock::now();
        oursTime += t1 - t0;
        bareTime += t2 - t1;
    }
    const double oursUs = std::chrono::duration<double, std::micro>(oursTime).count() / state.iterations();
    const double bareUs = std::chrono::duration<double, std::micro>(bareTime).count() / state.iterations();
    state.counters["ours_us"] = oursUs;
    state.counters["bare_us"] = bareUs;
    state.counters["ratio"] = oursUs / bareUs;
}

}  // namespace

BENCHMARK(BM_PhysicsFrame)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareBulletStep)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsFrameVsBareStep)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
