/*
 * Offers the strength, length and fade choice of a shake to the field set.
 */
#include "presentation/CameraShakePreset.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"

SL_REGISTER_COMPONENT(CameraShakePreset);

void CameraShakePreset::Fields(sl::FieldSet& f) {
    f.Field("intensity", intensity);
    f.Field("time", time);
    f.Field("fade", fade);
}
