#include "meta/MetaStatsController.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "save/SaveLoadSystem.h"

SL_REGISTER_COMPONENT(MetaStatsController);

void MetaStatsController::Fields(sl::FieldSet& f) { f.Field("startPowerBoost", startPowerBoost); }

int MetaStatsController::PowerBoostValue() const {
    int value = powerBoostValue;
    if (value <= 0) {
        if (SaveLoadSystem* save = SaveLoadSystem::InstanceOrNull()) value = save->Data().Shop.PowerBoost.Value();
    }
    return value > 0 ? value : startPowerBoost;
}
