#pragma once
#include "flow/ILevelProvider.h"
#include "platform/object/Component.h"

// Loads each level scene additively next to the first scene, after unloading the previous level.
class SceneLevelsProvider : public sl::Component, public ILevelProvider {
public:
    bool activateNewScene = true;
    int currentScene = 0;

    int LevelsCount() const override;
    void LoadLevel(int number) override;
    void Fields(sl::FieldSet& f) override;

private:
    sl::Routine LoadRoutine(int number);
};
