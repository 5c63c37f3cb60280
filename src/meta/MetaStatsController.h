#pragma once
#include "core/SceneSingleton.h"

// Owner of the two upgrades. The level referee reads the power level when a duel ends.
class MetaStatsController : public SceneSingleton<MetaStatsController> {
public:
    int startPowerBoost = 1;
    int powerBoostValue = 0;  // in-memory copy of the saved level; 0: read the saved one

    // The current power level: the saved one, or the start level while none is saved.
    int PowerBoostValue() const;

    void Fields(sl::FieldSet& f) override;
};
