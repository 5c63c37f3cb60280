#pragma once
#include "core/Event.h"
#include "core/GameFlow.h"
#include "core/SceneSingleton.h"

// Controller of the whole run: the consent gate, loading the saved level, level end, next and restart.
class GameC : public SceneSingleton<GameC>, public GameFlow {
public:
    int levelNumber = 0;
    int levelsWithoutInterstitial = 1;
    bool firstLevelIsLoaded = false;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Fields(sl::FieldSet& f) override;

    void LoadLevel();
    void LevelEnd(bool playerWin);
    void NextLevel() override;
    void RestartLevel() override;

private:
    void Init();
    void LevelsController_LevelLoaded();
    void LevelEvents_LoadLevelRequested(int level);
    void AfterLevel();
    // Ends the slow-motion moments of the level being left and sets the time scale to 1.
    void LeaveSlowMotion();
};
