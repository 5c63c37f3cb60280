/*
 * Adds a light to the shared Renderables list on enable, takes it out on disable, and ties its
 * settings to field names, with the shadow mode given as a word.
 */
#include "platform/fx/Light.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/fx/Renderables.h"
#include "platform/loop/World.h"

namespace sl {

SL_REGISTER_COMPONENT(Light);

void Light::OnEnable() { Renderables::Add(world().System<Renderables>().lights, this); }
void Light::OnDisable() { Renderables::Remove(world().System<Renderables>().lights, this); }

void Light::Fields(FieldSet& f) {
    f.Field("color", color);
    f.Field("intensity", intensity);
    f.Enum("shadows", shadows, {{"None", ShadowMode::None}, {"Hard", ShadowMode::Hard}, {"Soft", ShadowMode::Soft}});
}

}  // namespace sl
