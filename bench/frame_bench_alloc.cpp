// Heap allocations made per created object (a game object with one component), counted by
// replacing the global allocation function in this benchmark program, and the pool blocks it
// takes (game objects and components come from a pool, which asks the heap for whole chunks).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "platform/loop/World.h"
#include "platform/memory/BlockPool.h"
#include "platform/object/Component.h"
#include "platform/object/GameObject.h"
#include "platform/object/Scene.h"

namespace {
std::atomic<long long> allocations{0};
}  // namespace

// These are the program's allocation functions: new and delete meet in malloc and free.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

class Ticker : public sl::Component {
public:
    int ticks = 0;
    void Update() override { ++ticks; }
};

void BM_CreateObjects(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    long long made = 0, allocated = 0, blocks = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<sl::World>();
        world->scenes().SetBuildList({{"bench", "", [](sl::Scene&) {}}});
        sl::Scene* scene = world->scenes().LoadScene(0);
        const std::string name = "Ticker";
        // Warm the engine's own tables, so the count is of what an object itself costs.
        for (int i = 0; i < count; ++i) scene->CreateGameObject(name).AddComponent<Ticker>();
        world->Tick(1.0 / 60.0);
        for (const auto& o : scene->objects()) world->Destroy(o.get());
        world->Tick(1.0 / 60.0);
        state.ResumeTiming();
        const long long before = allocations.load();
        const size_t blocksBefore = sl::memory::ObjectPool().stats().blocksMade;
        for (int i = 0; i < count; ++i) scene->CreateGameObject(name).AddComponent<Ticker>();
        allocated += allocations.load() - before;
        blocks += static_cast<long long>(sl::memory::ObjectPool().stats().blocksMade - blocksBefore);
        made += count;
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    state.counters["allocs_per_object"] = static_cast<double>(allocated) / static_cast<double>(made);
    state.counters["pool_blocks_per_object"] = static_cast<double>(blocks) / static_cast<double>(made);
}
BENCHMARK(BM_CreateObjects)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
