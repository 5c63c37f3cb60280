/*
 * Registers the finish component and exposes its starting multiplier as a field.
 */
#include "world/Finish.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"

SL_REGISTER_COMPONENT(Finish);

void Finish::Fields(sl::FieldSet& f) { f.Field("triggeredMultiplier", triggeredMultiplier); }
