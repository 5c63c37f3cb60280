/*
 * Keeps a text label equal to the saved coin balance while the component is enabled: enabling
 * subscribes to the balance's change event, disabling unsubscribes.
 */
#include "ui/CoinsLabel.h"

#include "core/UIFormat.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/ui/Text.h"
#include "save/SaveLoadSystem.h"

namespace Ondrel::UI {

SL_REGISTER_COMPONENT(CoinsLabel);

void CoinsLabel::Fields(sl::FieldSet& f) {
    f.Field("label", label);
    f.Field("format", format);
}

void CoinsLabel::OnEnable() {
    SaveLoadSystem* save = SaveLoadSystem::InstanceOrNull();
    if (!save) return;
    auto& coins = save->Data().Game.Coins;
    // Removing the handler first keeps a single subscription if this runs twice in a row.
    coins.OnValueChanged.Unsubscribe(this, &CoinsLabel::Refresh);
    coins.OnValueChanged.Subscribe(this, &CoinsLabel::Refresh);
    // The event only reports later changes, so the present balance is written once here.
    Refresh(coins.Value());
}

void CoinsLabel::OnDisable() {
    if (SaveLoadSystem* save = SaveLoadSystem::InstanceOrNull())
        save->Data().Game.Coins.OnValueChanged.Unsubscribe(this, &CoinsLabel::Refresh);
}

void CoinsLabel::Refresh(int coins) {
    if (sl::Text* text = label.Get()) text->SetText(FormatLabel(format, {std::to_string(coins)}));
}

}  // namespace Ondrel::UI
