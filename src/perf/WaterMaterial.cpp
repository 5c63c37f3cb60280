/*
 * Exposes the colour, shine and shimmer of a water look as named fields.
 */
#include "perf/WaterMaterial.h"

#include "platform/data/FieldSet.h"

void WaterMaterial::Fields(sl::FieldSet& f) {
    f.Field("color", color);
    f.Field("emission", emission);
    f.Field("waveAmplitude", waveAmplitude);
    f.Field("waveSpeed", waveSpeed);
}
