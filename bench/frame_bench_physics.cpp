// Moving trigger bodies through our frame (World::Tick: FixedUpdate, physics step, contact
// callbacks, Update, LateUpdate) next to a bare Bullet world stepping the same bodies and
// deriving the same trigger enters and exits.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <numeric>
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
    long exits = 0;
    void FixedUpdate() override { transform().SetPosition(PathPoint(index, side, ++step)); }
    void OnTriggerEnter(sl::Collider&) override { ++enters; }
    void OnTriggerExit(sl::Collider&) override { ++exits; }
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
    // Calls heard, summed over both objects of each pair.
    long Enters() const {
        long e = 0;
        for (const Mover* m : movers) e += m->enters;
        return e;
    }
    long Exits() const {
        long e = 0;
        for (const Mover* m : movers) e += m->exits;
        return e;
    }
};

// The same bodies straight on Bullet: kinematic trigger spheres placed by hand every step, and
// the trigger enters and exits derived from the manifolds the way any game on bare Bullet has
// to: pairs whose nearest point overlaps (or that already touched and still have points), kept
// sorted, merged against the last step's list, and each side of a new or ended pair told.
struct BareScene {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btSphereShape shape{kRadius};
    std::vector<std::unique_ptr<btCollisionObject>> bodies;
    std::vector<long> enters, exits;  // per body, as our movers count them
    std::vector<uint64_t> touching, nowTouching;
    int side;
    long step = 0;

    explicit BareScene(int n) : side(SideOf(n)) {
        enters.assign(n, 0);
        exits.assign(n, 0);
        for (int i = 0; i < n; ++i) {
            auto o = std::make_unique<btCollisionObject>();
            o->setCollisionShape(&shape);
            o->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
            o->setUserIndex(i);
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
    bool WasTouching(uint64_t key) const { return std::binary_search(touching.begin(), touching.end(), key); }
    void Step() {
        ++step;
        for (size_t i = 0; i < bodies.size(); ++i) {
            const sl::Vec3 p = PathPoint(static_cast<int>(i), side, step);
            bodies[i]->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
        }
        world.stepSimulation(kDt, 0, kDt);

        nowTouching.clear();
        const int count = dispatcher.getNumManifolds();
        btPersistentManifold* const* manifolds = dispatcher.getInternalManifoldPointer();
        for (int i = 0; i < count; ++i) {
            const btPersistentManifold* m = manifolds[i];
            const int points = m->getNumContacts();
            if (points == 0) continue;
            btScalar nearest = m->getContactPoint(0).getDistance();
            for (int k = 1; k < points; ++k) nearest = std::min(nearest, m->getContactPoint(k).getDistance());
            const auto a = static_cast<uint32_t>(m->getBody0()->getUserIndex());
            const auto b = static_cast<uint32_t>(m->getBody1()->getUserIndex());
            const uint64_t key = (static_cast<uint64_t>(std::min(a, b)) << 32) | std::max(a, b);
            if (nearest > 0 && !WasTouching(key)) continue;
            nowTouching.push_back(key);
        }
        std::sort(nowTouching.begin(), nowTouching.end());
        nowTouching.erase(std::unique(nowTouching.begin(), nowTouching.end()), nowTouching.end());
        auto tell = [](std::vector<long>& to, uint64_t key) {
            ++to[key >> 32];
            ++to[key & 0xffffffffu];
        };
        size_t i = 0, j = 0;
        while (i < touching.size() || j < nowTouching.size()) {
            if (j == nowTouching.size() || (i < touching.size() && touching[i] < nowTouching[j])) {
                tell(exits, touching[i++]);
            } else if (i == touching.size() || nowTouching[j] < touching[i]) {
                tell(enters, nowTouching[j++]);
            } else {
                ++i;
                ++j;
            }
        }
        touching.swap(nowTouching);
    }
    long Enters() const { return std::accumulate(enters.begin(), enters.end(), 0L); }
    long Exits() const { return std::accumulate(exits.begin(), exits.end(), 0L); }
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
    state.counters["manifolds"] =
        static_cast<double>(ours.world.System<sl::PhysicsWorld>().bulletWorld().getDispatcher()->getNumManifolds());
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

// Warm alternating blocks: ours, bare, bare, ours, over and over (each side warmed up first), so
// a change in the machine's load falls on both sides alike. One iteration is one A B B A round.
// Both sides have stepped the same frames at the end of each round, so they must have heard
// the same trigger calls: same_events says whether they did. Run it pinned to one core
// (`taskset -c 3 build/frame_bench --benchmark_filter=BM_PhysicsFrameVsBareABBA`): a move to
// another core in the middle of a block costs that block its caches.
void BM_PhysicsFrameVsBareABBA(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    // About 200k body-steps per block: blocks of tens of milliseconds at every size.
    const int block = std::max(4, 200000 / n);
    OurScene ours(n);
    BareScene bare(n);
    for (int i = 0; i < kWarmup; ++i) ours.Frame();
    for (int i = 0; i < kWarmup; ++i) bare.Step();
    using Clock = std::chrono::steady_clock;
    auto timeOurs = [&] {
        const auto t0 = Clock::now();
        for (int f = 0; f < block; ++f) ours.Frame();
        return std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
    };
    auto timeBare = [&] {
        const auto t0 = Clock::now();
        for (int f = 0; f < block; ++f) bare.Step();
        return std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
    };
    double oursTotal = 0, bareTotal = 0;
    std::vector<double> roundRatios;
    for (auto _ : state) {
        double a = timeOurs();
        double b = timeBare();
        b += timeBare();
        a += timeOurs();
        oursTotal += a;
        bareTotal += b;
        roundRatios.push_back(a / b);
        state.SetIterationTime((a + b) * 1e-6);
    }
    std::sort(roundRatios.begin(), roundRatios.end());
    const double frames = 2.0 * block * static_cast<double>(state.iterations());
    state.counters["bodies"] = n;
    state.counters["block_frames"] = block;
    state.counters["ours_us"] = oursTotal / frames;
    state.counters["bare_us"] = bareTotal / frames;
    state.counters["ratio"] = oursTotal / bareTotal;
    state.counters["ratio_median"] = roundRatios[roundRatios.size() / 2];
    const double heard = static_cast<double>(ours.Enters() + ours.Exits());
    state.counters["calls_per_frame"] = heard / (frames + kWarmup);
    state.counters["same_events"] = ours.Enters() == bare.Enters() && ours.Exits() == bare.Exits() ? 1 : 0;
    // Bullet shapes behind our colliders: one, as on the bare side, since every sphere is alike.
    state.counters["shapes"] = static_cast<double>(ours.world.System<sl::PhysicsWorld>().shapeCount());
}

}  // namespace

BENCHMARK(BM_PhysicsFrame)->Arg(100)->Arg(1000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareBulletStep)->Arg(100)->Arg(1000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsFrameVsBareABBA)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(30000)
    ->Iterations(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
