/*
 * Connects the services to the run: Awake loads the settings and applies the "ads" option, then
 * Start begins the consent step.
 */
#include "platform/sdk/BrisvaleManager.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/loop/World.h"

namespace sl {

SL_REGISTER_COMPONENT(BrisvaleManager);

namespace {
Ref<BrisvaleManager> g_instance;
}  // namespace

BrisvaleManager* BrisvaleManager::Instance() { return g_instance.Get(); }

void BrisvaleManager::Fields(FieldSet&) {}

void BrisvaleManager::Awake() {
    // While the shared reference is set, a later instance does not replace it, but still loads its
    // own settings.
    if (!g_instance) g_instance.Reset(this);
    settings_.Load(world().ContentPath("services.json"));
    const auto& opts = world().options().settings;
    if (auto it = opts.find("ads"); it != opts.end()) adverts_.SetMode(it->second);
}

void BrisvaleManager::Start() { consent_.Start(); }

}  // namespace sl
