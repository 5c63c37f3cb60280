/*
 * Turns GameC's request for a level number into a scene load. LoadLevel maps the number to a scene
 * and passes it to the provider on the same object, whose loaded event is forwarded to GameC.
 */
#include "flow/LevelsController.h"

#include "flow/GameC.h"
#include "flow/ILevelProvider.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/device/Log.h"

SL_REGISTER_COMPONENT(LevelsController);

void LevelsController::Fields(sl::FieldSet& f) { f.Field("levelOffset", levelOffset); }

void LevelsController::Awake() {
    SceneSingleton<LevelsController>::Awake();
    levelProvider = GetComponent<ILevelProvider>();
    if (!levelProvider) {
        sl::Log::Warning("Провайдер не выбран! Так это не работает");
        return;
    }
    levelProvider->OnLevelLoaded.Subscribe(this, &LevelsController::LevelProvider_LevelLoaded);
}

void LevelsController::Start() {
    if (GameC* game = GameC::Instance()) game->OnLevelStartLoading.Subscribe(this, &LevelsController::LoadLevel);
}

void LevelsController::OnDestroy() {
    // Does not insist on an instance, since GameC may be destroyed first.
    if (GameC* game = GameC::InstanceOrNull())
        game->OnLevelStartLoading.Unsubscribe(this, &LevelsController::LoadLevel);
}

int LevelsController::LevelsCount() const { return levelProvider ? levelProvider->LevelsCount() : 0; }

void LevelsController::LoadLevel(int levelNumber) {
    OnLevelLoadingStart.Invoke();
    if (levelProvider) levelProvider->LoadLevel(AdjustLevelNumber(levelNumber));
}

// Numbers past the last scene wrap around, skipping the first levelOffset scenes. With 10 scenes
// and offset 3, level 10 gives scene 10, 11 gives 4 and 18 gives 4 again. An offset outside 1 to 9
// repeats all scenes, so 11 gives 1; level 0 gives 10.
int LevelsController::AdjustLevelNumber(int n) const {
    const int c = LevelsCount();
    const int o = levelOffset;
    if (c <= 0) return 1;
    // Guard the modulus: a number below 1 (a damaged save) still lands on a real scene.
    auto mod = [](int a, int m) { return ((a % m) + m) % m; };
    if (n > c && o > 0 && o < c) return mod(n - 1 - o, c - o) + o + 1;
    return mod(n - 1, c) + 1;
}

void LevelsController::LevelProvider_LevelLoaded() { OnLevelLoaded.Invoke(); }
