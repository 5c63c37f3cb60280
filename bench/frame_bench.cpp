// Cost of one frame of a scene whose objects each carry a per-frame component and a running
// routine. The design goal: linear in the object count, under 1 ms at 10,000 objects.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/loop/World.h"
#include "platform/object/Component.h"
#include "platform/object/GameObject.h"
#include "platform/object/Scene.h"
#include "platform/routine/Routine.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

class Spinner : public sl::Component {
public:
    float angle = 0;
    int pulses = 0;
    void Update() override { angle += time().deltaTime() * 90.0f; }
};

sl::Routine Pulse(Spinner& s) {
    for (;;) {
        co_await sl::NextFrame();
        ++s.pulses;
    }
}

void BM_Frame(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    sl::World world;
    world.scenes().SetBuildList(
        {{"bench", "", [count](sl::Scene& scene) {
              for (int i = 0; i < count; ++i) {
                  auto& spinner = scene.CreateGameObject("Spinner " + std::to_string(i)).AddComponent<Spinner>();
                  spinner.StartRoutine(Pulse(spinner));
              }
          }}});
    world.scenes().LoadScene(0);
    world.Tick(kFrame);  // starts everything
    for (auto _ : state) world.Tick(kFrame);
    if (world.routines().RunningCount() != static_cast<size_t>(count)) state.SkipWithError("routines stopped");
    state.counters["objects"] = count;
    // Seconds of frame time per object.
    state.counters["per_object"] =
        benchmark::Counter(static_cast<double>(count) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_Frame)->Arg(100)->Arg(1000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMicrosecond);

}  // namespace
