/*
 * Advances particles by the length of the frame first, then hands trails the absolute game time,
 * both taken from the lists in Renderables.
 */
#include "platform/fx/FxSystem.h"

#include "platform/fx/ParticleSystem.h"
#include "platform/fx/Renderables.h"
#include "platform/fx/TrailRenderer.h"
#include "platform/loop/World.h"

namespace sl {

void FxSystem::Run(FramePhase, float deltaTime) {
    Renderables& r = world().System<Renderables>();
    for (ParticleSystem* p : r.particles) p->Simulate(deltaTime);
    const double now = world().time().timeAsDouble();
    for (TrailRenderer* t : r.trails) t->Sample(now);
}

}  // namespace sl
