#pragma once
#include "core/Event.h"

// Loads level scenes by scene number 1 .. LevelsCount.
class ILevelProvider {
public:
    virtual ~ILevelProvider() = default;
    virtual int LevelsCount() const = 0;
    virtual void LoadLevel(int number) = 0;
    Event<> OnLevelLoaded;
};
