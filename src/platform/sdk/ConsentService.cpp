#include "platform/sdk/ConsentService.h"

#include "platform/device/Prefs.h"
#include "platform/device/Trace.h"
#include "platform/loop/World.h"
#include "platform/object/Component.h"
#include "platform/sdk/SdkSupport.h"

namespace sl {

namespace {
constexpr const char* kConsentKey = "Brisvale.ConsentAnswered";
}

void ConsentService::Start() {
    if (!NeedToShowGDPR()) return;
    World& world = host_.world();
    const auto& opts = world.options().settings;
    auto it = opts.find("consent");
    const std::string consent = it == opts.end() ? (world.options().headless ? "accept" : "ask") : it->second;
    if (consent == "accept") {
        // Answer after the game has had its start step to listen for the answer.
        host_.StartRoutine(sdk::AfterFrames(1, [this] { Answer(true); }));
    } else {
        dialogOpen_ = true;  // the window draws the dialog; "pending" keeps it open
        world.trace().Write("consent_dialog", {{"open", true}});
    }
}

bool ConsentService::NeedToShowGDPR() const { return host_.world().prefs().GetInt(kConsentKey, 0) == 0; }

void ConsentService::Answer(bool accepted) {
    if (!NeedToShowGDPR()) return;
    dialogOpen_ = false;
    Prefs& prefs = host_.world().prefs();
    prefs.SetInt(kConsentKey, accepted ? 1 : 2);
    prefs.Save();
    host_.world().trace().Write("consent", {{"accepted", accepted}});
    OnGDPRInitalized.Invoke();
}

}  // namespace sl
