/*
 * Drives the run from level to level. Start waits for the consent event if the SDK needs it; Init
 * then hooks up level loading and requests the first level. LoadLevel announces the saved number
 * through an event that LevelsController answers, and the loaded event coming back is passed on to
 * the listeners here. NextLevel raises the saved number before AfterLevel loads, with or without
 * an interstitial.
 */
#include "flow/GameC.h"

#include "core/LevelEvents.h"
#include "core/Routines.h"
#include "flow/LevelsController.h"
#include "flow/TimeManager.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/device/Trace.h"
#include "platform/loop/World.h"
#include "platform/sdk/BrisvaleManager.h"
#include "save/SaveLoadSystem.h"
#include "services/AdController.h"
#include "services/AnalyticsHelper.h"

#include <limits>

SL_REGISTER_COMPONENT(GameC);

void GameC::Fields(sl::FieldSet&) {}

void GameC::Awake() {
    SceneSingleton<GameC>::Awake();
    // A duplicate that did not become the singleton must not register itself.
    if (InstanceOrNull() == this) RegisterFace(this);
    AnalyticsHelper::ResetSession();  // a new run has started no level yet
}

void GameC::Start() {
    LevelEvents::Of(world()).OnLoadLevelRequested.Subscribe(this, &GameC::LevelEvents_LoadLevelRequested);
    sl::BrisvaleManager* sdk = sl::BrisvaleManager::Instance();
    if (sdk && sdk->NeedToShowGDPR()) {
        sdk->OnGDPRInitalized.Subscribe(this, &GameC::Init);
        return;
    }
    Init();
}

void GameC::OnDestroy() {
    LevelEvents::Of(world()).OnLoadLevelRequested.Unsubscribe(this, &GameC::LevelEvents_LoadLevelRequested);
}

// The saved level number is set by the asker.
void GameC::LevelEvents_LoadLevelRequested(int) { LoadLevel(); }

void GameC::Init() {
    // Dropping the subscription keeps a repeated consent event from running Init, and with it the
    // first load, twice.
    if (sl::BrisvaleManager* sdk = sl::BrisvaleManager::Instance())
        sdk->OnGDPRInitalized.Unsubscribe(this, &GameC::Init);
    if (LevelsController* levels = LevelsController::Instance()) {
        levels->OnLevelLoaded.Subscribe(this, &GameC::LevelsController_LevelLoaded);
    }
    time().SetTargetFrameRate(60);
    if (AdController* ads = AdController::Instance()) ads->ShowBanner();
    // LoadLevel raises an event that LevelsController subscribes to in its own Start; calling it
    // at once could come before that subscription.
    Routines::DoAfterNextFrame(this, [this] {
        OnInitCompleted.Invoke();
        AnalyticsHelper::Init();
        LoadLevel();
    });
}

void GameC::LoadLevel() {
    SLS::Save();
    // Keeps the number of the level being played: AfterLevel compares this copy when NextLevel has
    // already raised the saved one.
    levelNumber = SLS::Data().Game.Level.Value();
    AnalyticsHelper::StartLevel();
    world().trace().Write("level_start_loading", {{"level", levelNumber}});
    OnLevelStartLoading.Invoke(levelNumber);
    LeaveSlowMotion();
}

void GameC::LeaveSlowMotion() {
    // A moment still running would write its scale over this one until the level is unloaded.
    if (TimeManager* moments = TimeManager::InstanceOrNull()) moments->EndAll();
    time().SetTimeScale(1.0f);
}

void GameC::LevelsController_LevelLoaded() {
    const int level = SLS::Data().Game.Level.Value();
    // The first scene stays loaded at index 0, and the level is added after it.
    sl::Scene* scene = world().scenes().GetSceneAt(1);
    world().trace().Write("level_loaded", {{"level", level},
                                           {"build_index", scene ? scene->buildIndex() : -1},
                                           {"name", scene ? scene->name() : std::string()}});
    world().trace().Flush();  // whoever watches a long run sees each level as it comes
    OnLevelLoaded.Invoke(level);
    LevelEvents::Of(world()).OnLevelLoaded.Invoke(level);
    if (!firstLevelIsLoaded) {
        firstLevelIsLoaded = true;
        OnFirstLevelLoaded.Invoke();
    }
}

void GameC::LevelEnd(bool playerWin) {
    if (playerWin) {
        AnalyticsHelper::CompleteLevel();
    } else {
        AnalyticsHelper::FailLevel();
    }
    world().trace().Write("level_end", {{"win", playerWin}});
    OnLevelEnd.Invoke(playerWin);
}

void GameC::AfterLevel() {
    // With the default of 1, leaving level 1 loads straight away, while leaving level 2 asks for
    // an interstitial.
    if (levelNumber <= levelsWithoutInterstitial) {
        LoadLevel();
        return;
    }
    AdController* ads = AdController::Instance();
    if (!ads) {
        LoadLevel();
        return;
    }
    // The ad may finish after this object is gone; the reference then tests false and nothing is
    // loaded.
    sl::Ref<GameC> self(this);
    ads->ShowInterstitial([self] {
        if (self) self->LoadLevel();
    });
}

void GameC::NextLevel() {
    auto& level = SLS::Data().Game.Level;
    // A saved level at the top of the range stays there instead of wrapping to a negative number.
    if (level.Value() < std::numeric_limits<int>::max()) level.SetValue(level.Value() + 1);
    // Normal speed must return before a possible ad, because LoadLevel resets it only after the
    // ad's callback.
    LeaveSlowMotion();
    AfterLevel();
}

void GameC::RestartLevel() {
    LeaveSlowMotion();
    AfterLevel();
}
