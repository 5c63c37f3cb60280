/*
 * Mirrors the saved coin balance into a text label. Init subscribes to the balance's change event
 * and writes the current value, and later changes arrive through the handler, which also emits a
 * particle. OnDestroy drops the subscription.
 */
#include "ui/CoinsUI.h"

#include <string>

#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/ui/Text.h"
#include "save/SaveLoadSystem.h"

namespace Ondrel::UI {

SL_REGISTER_COMPONENT(CoinsUI);

void CoinsUI::Fields(sl::FieldSet& f) {
    BaseUIBehaviour::Fields(f);
    f.Field("coinsText", coinsText);
    f.Field("collectVfx", collectVfx);
}

void CoinsUI::Init() {
    BaseUIBehaviour::Init();
    auto& coins = SLS::Data().Game.Coins;
    // Removing the handler first keeps a repeated Init from leaving it subscribed twice, which
    // would emit two particles per change.
    coins.OnValueChanged.Unsubscribe(this, &CoinsUI::SLS_CoinsValueChanged);
    coins.OnValueChanged.Subscribe(this, &CoinsUI::SLS_CoinsValueChanged);
    subscribed_ = true;
    SetCoinsText(coins.Value());
}

void CoinsUI::OnDestroy() {
    if (!subscribed_) return;
    if (SaveLoadSystem* sls = SaveLoadSystem::InstanceOrNull()) {
        sls->Data().Game.Coins.OnValueChanged.Unsubscribe(this, &CoinsUI::SLS_CoinsValueChanged);
    }
}

void CoinsUI::SLS_CoinsValueChanged(int coinsCount) {
    if (collectVfx) collectVfx->Emit(1);
    SetCoinsText(coinsCount);
}

void CoinsUI::SetCoinsText(int coinsCount) {
    if (coinsText) coinsText->SetText(std::to_string(coinsCount));
}

}  // namespace Ondrel::UI
