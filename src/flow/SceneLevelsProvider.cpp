#include "flow/SceneLevelsProvider.h"

#include <vector>

#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/loop/World.h"

SL_REGISTER_COMPONENT(SceneLevelsProvider);

void SceneLevelsProvider::Fields(sl::FieldSet& f) { f.Field("activateNewScene", activateNewScene); }

int SceneLevelsProvider::LevelsCount() const { return world().scenes().sceneCountInBuildSettings() - 1; }

void SceneLevelsProvider::LoadLevel(int number) { StartRoutine(LoadRoutine(number)); }

sl::Routine SceneLevelsProvider::LoadRoutine(int number) {
    sl::SceneManager& scenes = world().scenes();
    // Every loaded scene but the first goes, one after another.
    std::vector<int> toUnload;
    for (int i = 0; i < scenes.sceneCount(); ++i) {
        sl::Scene* s = scenes.GetSceneAt(i);
        if (s && s->buildIndex() != 0) toUnload.push_back(s->buildIndex());
    }
    for (int index : toUnload) {
        sl::AsyncOperation op = scenes.UnloadSceneAsync(index);
        co_await sl::WaitUntil([s = op.state().get()] { return s == nullptr || s->isDone; });
    }
    // Whatever the old level left in the time scale dies with it: the new level starts at 1.
    world().time().SetTimeScale(1.0f);
    currentScene = number;
    sl::AsyncOperation load = scenes.LoadSceneAsync(currentScene, sl::LoadSceneMode::Additive);
    co_await sl::WaitUntil([s = load.state().get()] { return s == nullptr || s->isDone; });
    if (!load.error().empty()) co_return;  // the world has raised the fault; nothing to announce
    if (activateNewScene && scenes.sceneCount() > 1) scenes.SetActiveScene(scenes.GetSceneAt(1));
    co_await sl::NextFrame();
    OnLevelLoaded.Invoke();
}
