// What a save costs the frame thread: the state is written under "Data" and the store queued.
// In line, the frame also writes prefs.json, syncs it and renames it; in the background only the
// text is made and handed over. Goal: a coin collected in the window costs the frame well under
// a millisecond.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/device/Prefs.h"
#include "platform/loop/World.h"
#include "platform/object/GameObject.h"
#include "platform/object/Scene.h"
#include "save/SaveLoadSystem.h"

namespace {

void BM_SaveOnTheFrameThread(benchmark::State& state) {
    const bool background = state.range(0) != 0;
    std::string dir = (std::filesystem::temp_directory_path() / "stompline-save-bench-XXXXXX").string();
    if (!::mkdtemp(dir.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    {
        sl::WorldOptions o;
        o.dataDir = dir;
        sl::World world(o);
        world.prefs().SetBackgroundWrites(background);
        world.scenes().SetBuildList(
            {{"boot", "", [](sl::Scene& s) {
                  s.CreateGameObject("SaveLoadSystem").AddComponent<SaveLoadSystem>().saveDelay = 0;
              }}});
        world.scenes().LoadScene(0);
        int coins = 0;
        for (auto _ : state) {
            // A coin reaches the balance; with no quiet period every change is a write.
            SLS::Data().Game.Coins.SetValue(++coins);
            world.prefs().DeliverWrites();
        }
        world.prefs().WaitForWrites();  // past the timed loop
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_SaveOnTheFrameThread)->Arg(0)->Arg(1)->ArgName("background")->Unit(benchmark::kMicrosecond);

}  // namespace
