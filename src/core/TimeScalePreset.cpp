/*
 * Registers the slow-motion preset as a component and exposes its two numbers by name.
 */
#include "core/TimeScalePreset.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"

SL_REGISTER_COMPONENT(TimeScalePreset);

void TimeScalePreset::Fields(sl::FieldSet& f) {
    f.Field("timeScale", timeScale);
    f.Field("duration", duration);
}
