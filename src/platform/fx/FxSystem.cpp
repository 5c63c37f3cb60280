#include "platform/fx/FxSystem.h"

#include "platform/fx/ParticleSystem.h"
#include "platform/fx/Renderables.h"
#include "platform/fx/TrailRenderer.h"
#include "platform/loop/World.h"

namespace sl {

void FxSystem::Run(FramePhase, float deltaTime) {
    Renderables& r = world().System<Renderables>();
    {
        // A system may switch others on or off as it goes: walk by index over what is there.
        DrawList<ParticleSystem>::Walk walk(r.particles);
        const std::vector<ParticleSystem*>& list = r.particles.items();
        for (size_t i = 0; i < list.size(); ++i) {
            if (ParticleSystem* p = list[i]) p->Simulate(deltaTime);
        }
    }
    const double now = world().time().timeAsDouble();
    DrawList<TrailRenderer>::Walk walk(r.trails);
    const std::vector<TrailRenderer*>& trails = r.trails.items();
    for (size_t i = 0; i < trails.size(); ++i) {
        if (TrailRenderer* t = trails[i]) t->Sample(now);
    }
}

}  // namespace sl
