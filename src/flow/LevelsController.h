#pragma once
#include "core/Event.h"
#include "core/SceneSingleton.h"

class ILevelProvider;

// Maps the ever-growing level number onto the level scenes and asks the provider to load it.
class LevelsController : public SceneSingleton<LevelsController> {
public:
    int levelOffset = 0;
    ILevelProvider* levelProvider = nullptr;  // on the same object, found when created
    Event<> OnLevelLoadingStart;
    Event<> OnLevelLoaded;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Fields(sl::FieldSet& f) override;

    int LevelsCount() const;
    void LoadLevel(int levelNumber);
    int AdjustLevelNumber(int levelNumber) const;

private:
    void LevelProvider_LevelLoaded();
};
