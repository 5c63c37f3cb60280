/*
 * Ties the advert and consent services to one component's life cycle and gives other code a shared
 * instance. Awake claims that instance, loads the settings and applies the advert mode; Start then
 * starts consent. Opening the debugger is counted and traced, while its report only reads the
 * advert state and the settings and formats them as text.
 */
#include "platform/sdk/BrisvaleManager.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/device/Trace.h"
#include "platform/loop/World.h"

namespace sl {

SL_REGISTER_COMPONENT(BrisvaleManager);

namespace {
Ref<BrisvaleManager> g_instance;
}  // namespace

BrisvaleManager* BrisvaleManager::Instance() { return g_instance.Get(); }

void BrisvaleManager::Fields(FieldSet&) {}

void BrisvaleManager::Awake() {
    // The first manager to wake takes the slot; one that wakes while it is held still loads its
    // own settings and mode.
    if (!g_instance) g_instance.Reset(this);
    settings_.Load(world().ContentPath("services.json"));
    const auto& opts = world().options().settings;
    // Without an ads option the mode stays as it was; an unknown value becomes Always.
    if (auto it = opts.find("ads"); it != opts.end()) adverts_.SetMode(it->second);
}

void BrisvaleManager::Start() { consent_.Start(); }

}  // namespace sl

namespace sl {

void BrisvaleManager::ShowMediationDebugger() {
    mediationDebuggerOpen_ = true;
    ++mediationDebuggerShown_;
    world().trace().Write("ad_debugger", {{"shown", mediationDebuggerShown_}});
}

std::string BrisvaleManager::MediationDebuggerReport() const {
    const char* mode = adverts_.mode() == AdMode::Always  ? "always"
                       : adverts_.mode() == AdMode::Never ? "never"
                                                          : "fail";
    const auto& i = adverts_.interstitialCounts();
    const auto& r = adverts_.rewardedCounts();
    // Requests are counted at once and results later, so "3 asked, 1 shown, 1 failed" means one is
    // still pending. A rewarded advert played in fail mode counts as failed.
    auto counts = [](const AdvertService::Counts& c) {
        return std::to_string(c.requested) + " asked, " + std::to_string(c.succeeded) + " shown, " +
               std::to_string(c.failed) + " failed";
    };
    std::string out;
    out += "Network: " + settings_.networkName + "\n";
    out += std::string("Mode: ") + mode + "\n";
    out += std::string("Rewarded ready: ") + (adverts_.IsRewardedAdReady() ? "yes" : "no") + "\n";
    out += std::string("Banner: ") + (adverts_.bannerVisible() ? "shown" : "hidden") + "\n";
    out += "Playing: " + (adverts_.playing() ? adverts_.kind() : std::string("nothing")) + "\n";
    out += "Interstitials: " + counts(i) + "\n";
    out += "Rewarded: " + counts(r) + "\n";
    out += "Units: " + settings_.bannerUnit + ", " + settings_.interstitialUnit + ", " + settings_.rewardedUnit;
    return out;
}

}  // namespace sl
