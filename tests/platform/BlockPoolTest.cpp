#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "EngineProbes.h"
#include "platform/loop/World.h"
#include "platform/memory/BlockPool.h"
#include "platform/object/Component.h"
#include "platform/object/GameObject.h"
#include "platform/routine/Routine.h"

// Named, so its helpers cannot meet a batch-mate's in a unity build.
namespace block_pool_test {

namespace {

constexpr double kFrame = 1.0 / 60.0;

#define SKIP_WHEN_BYPASSED() \
    if (sl::BlockPool::kBypassed) GTEST_SKIP() << "blocks come from the heap under AddressSanitizer"

std::uintptr_t Address(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }

struct SizeCase {
    size_t size;
    size_t block;  // bytes between two blocks of this size made in a row
};

class BlockPoolSizes : public ::testing::TestWithParam<SizeCase> {};

}  // namespace

TEST_P(BlockPoolSizes, BlocksMadeInARowLieSideBySideAndAFreedBlockComesBackFirst) {
    SKIP_WHEN_BYPASSED();
    sl::BlockPool pool;
    const SizeCase c = GetParam();
    std::vector<void*> blocks;
    for (int i = 0; i < 8; ++i) blocks.push_back(pool.Allocate(c.size));
    for (size_t i = 1; i < blocks.size(); ++i) EXPECT_EQ(Address(blocks[i]) - Address(blocks[i - 1]), c.block) << i;
    for (void* b : blocks) EXPECT_EQ(Address(b) % 16, 0u);
    pool.Free(blocks[3], c.size);
    EXPECT_EQ(pool.Allocate(c.size), blocks[3]);
    EXPECT_EQ(pool.stats().blocksInUse, 8u);
    for (void* b : blocks) pool.Free(b, c.size);
    EXPECT_EQ(pool.stats().blocksInUse, 0u);
}

INSTANTIATE_TEST_SUITE_P(Sizes, BlockPoolSizes,
                         ::testing::Values(SizeCase{1, 16}, SizeCase{16, 16}, SizeCase{17, 32}, SizeCase{96, 96},
                                           SizeCase{100, 112}, SizeCase{512, 512}));

TEST(BlockPool, LargerThanTheLargestClassGoesToTheHeapUncounted) {
    sl::BlockPool pool;
    void* big = pool.Allocate(sl::BlockPool::kLargest + 1);
    std::memset(big, 0xab, sl::BlockPool::kLargest + 1);
    EXPECT_EQ(pool.stats().blocksInUse, 0u);
    pool.Free(big, sl::BlockPool::kLargest + 1);
    pool.Free(nullptr, 32);  // like delete of null
    EXPECT_EQ(pool.stats().blocksInUse, 0u);
}

// Random makes and frees of mixed sizes, past several chunks: every live block keeps what was
// written into it, so no two live blocks overlap and a free never hands back a live one.
TEST(BlockPool, LiveBlocksNeverOverlapUnderMixedMakesAndFrees) {
    sl::BlockPool pool;
    std::mt19937 random(12345);
    struct Live {
        size_t size;
        unsigned char tag;
    };
    std::map<unsigned char*, Live> live;
    auto intact = [](unsigned char* p, const Live& l) {
        for (size_t i = 0; i < l.size; ++i)
            if (p[i] != l.tag) return false;
        return true;
    };
    for (int step = 0; step < 20000; ++step) {
        if (live.empty() || random() % 3 != 0) {
            const size_t size = 1 + random() % 300;
            auto* p = static_cast<unsigned char*>(pool.Allocate(size));
            const auto tag = static_cast<unsigned char>(random());
            std::memset(p, tag, size);
            ASSERT_TRUE(live.emplace(p, Live{size, tag}).second) << "a live block was handed out again";
        } else {
            auto it = std::next(live.begin(), static_cast<long>(random() % live.size()));
            ASSERT_TRUE(intact(it->first, it->second)) << "block written over at step " << step;
            pool.Free(it->first, it->second.size);
            live.erase(it);
        }
    }
    for (const auto& [p, l] : live) EXPECT_TRUE(intact(p, l));
    EXPECT_EQ(pool.stats().blocksInUse, live.size());
    for (const auto& [p, l] : live) pool.Free(p, l.size);
}

namespace {

class Pulser : public sl::Component {
public:
    int pulses = 0;
};

sl::Routine Pulse(Pulser& p) {
    for (;;) {
        co_await sl::NextFrame();
        ++p.pulses;
    }
}

sl::Routine Once(Pulser& p) {
    co_await sl::NextFrame();
    ++p.pulses;
}

}  // namespace

// What the frame walks in creation order (the components, the routines' frames and states)
// must lie in creation order too. Returns what does not, empty when all does.
std::string RowFaults() {
    std::string faults;
    const auto expect = [&faults](bool ok, const std::string& what) {
        if (!ok) faults += what + "\n";
    };
    probes::CodeScene s;
    std::vector<Pulser*> pulsers;
    for (int i = 0; i < 6; ++i) pulsers.push_back(&s.scene->CreateGameObject("P").AddComponent<Pulser>());
    for (size_t i = 1; i < pulsers.size(); ++i) {
        expect(Address(pulsers[i]) > Address(pulsers[i - 1]),
               "component " + std::to_string(i) + " lies before the one made earlier");
    }
    std::vector<sl::RoutineHandle> handles;
    for (Pulser* p : pulsers) handles.push_back(p->StartRoutine(Pulse(*p)));
    for (size_t i = 1; i < handles.size(); ++i) {
        const sl::RoutineState& a = *handles[i - 1].state();
        const sl::RoutineState& b = *handles[i].state();
        const std::string n = std::to_string(i);
        expect(Address(&b) > Address(&a) && Address(&b) - Address(&a) < 2 * sizeof(sl::RoutineState),
               "routine state " + n + " is not next to the one before");
        expect(Address(b.handle.address()) > Address(a.handle.address()) &&
                   Address(b.handle.address()) - Address(a.handle.address()) < 512u,
               "routine frame " + n + " is not next to the one before");
    }
    s.world.Tick(kFrame);
    for (Pulser* p : pulsers) expect(p->pulses == 1, "a routine did not run its frame");
    return faults;
}

// The order holds for pools nothing has used yet: blocks that earlier tests of this process gave
// back are handed out again in any order. So the check runs in a process of its own.
TEST(BlockPool, ComponentsAndRoutinesMadeInARowLieInCreationOrder) {
    SKIP_WHEN_BYPASSED();
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh run of this program, not a fork
    EXPECT_EXIT(
        {
            const std::string faults = RowFaults();
            std::fputs(faults.c_str(), stderr);
            std::exit(faults.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
}

// Every block of a scene goes back to its pool: objects and components when the scene unloads,
// a routine's frame when it ends, its state once no handle holds it.
TEST(BlockPool, EveryBlockGoesBackWhenRoutinesEndAndTheSceneUnloads) {
    const auto objects = [] { return sl::memory::ObjectPool().stats().blocksInUse; };
    const auto frames = [] { return sl::memory::RoutineFramePool().stats().blocksInUse; };
    const auto states = [] { return sl::memory::RoutineStatePool().stats().blocksInUse; };
    const size_t objectsBefore = objects(), framesBefore = frames(), statesBefore = states();
    {
        sl::World world;
        world.scenes().SetBuildList({{"pool", "", [](sl::Scene& scene) {
                                          for (int i = 0; i < 20; ++i) {
                                              auto& p = scene.CreateGameObject("P").AddComponent<Pulser>();
                                              p.StartRoutine(Pulse(p));
                                              p.StartRoutine(Once(p));
                                          }
                                      }}});
        world.scenes().LoadScene(0);
        EXPECT_EQ(objects() - objectsBefore, 40u);  // each object and its component
        EXPECT_EQ(frames() - framesBefore, 40u);
        EXPECT_EQ(states() - statesBefore, 40u);
        world.Tick(kFrame);
        world.Tick(kFrame);
        EXPECT_EQ(frames() - framesBefore, 20u) << "a routine that ended kept its frame";
        // The same scene again in its place: the first one's blocks are handed out again.
        world.scenes().LoadSceneAsync(0, sl::LoadSceneMode::Single);
        for (int i = 0; i < 3; ++i) world.Tick(kFrame);
        EXPECT_EQ(world.scenes().sceneCount(), 1);
        EXPECT_EQ(objects() - objectsBefore, 40u);
        EXPECT_EQ(frames() - framesBefore, 20u);
    }
    EXPECT_EQ(objects(), objectsBefore);
    EXPECT_EQ(frames(), framesBefore);
    EXPECT_EQ(states(), statesBefore);
}

}  // namespace block_pool_test
