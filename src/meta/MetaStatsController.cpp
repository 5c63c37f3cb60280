/*
 * Sells two upgrades, power and multiplier, for coins or, when the coins do not suffice, for a
 * rewarded advert. A redraw of the panel reads prices and levels from the saved shop data into
 * members, fills the labels and sets the buttons. The press handlers rely on those members, so a
 * redraw has to come before a press. Each upgrade changes the saved data and ends with another
 * redraw, which brings members and panel up to date.
 */
#include "meta/MetaStatsController.h"

#include <algorithm>

#include "core/UIFormat.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/device/Trace.h"
#include "platform/loop/World.h"
#include "save/CoinsBalance.h"
#include "save/SaveLoadSystem.h"
#include "services/AdController.h"
#include "ui/MetaUI.h"

SL_REGISTER_COMPONENT(MetaStatsController);

void MetaStatsController::Fields(sl::FieldSet& f) {
    f.Field("metaUI", metaUI);
    f.Field("startPowerBoost", startPowerBoost);
    f.Field("maxPowerBoost", maxPowerBoost);
    f.Field("powerBoostStep", powerBoostStep);
    f.Field("startMultiplierBoost", startMultiplierBoost);
    f.Field("maxMultiplierBoost", maxMultiplierBoost);
    f.Field("multiplierBoostStep", multiplierBoostStep);
    f.Field("powerBoostStartCost", powerBoostStartCost);
    f.Field("multiplierBoostStartCost", multiplierBoostStartCost);
    f.Field("powerBoostCostStep", powerBoostCostStep);
    f.Field("multiplierBoostCostStep", multiplierBoostCostStep);
    f.Field("maxCost", maxCost);
    f.Field("multiplierTextFormat", multiplierTextFormat);
    f.Field("powerTextFormat", powerTextFormat);
}

namespace {
// Gives null when there is no save system, so the two value getters below can still answer with
// their start values.
ShopData* Shop() {
    SaveLoadSystem* save = SaveLoadSystem::InstanceOrNull();
    return save ? &save->Data().Shop : nullptr;
}
}  // namespace

int MetaStatsController::PowerBoostValue() const {
    // The value kept by the last redraw wins; before a redraw the saved one is used, cut to the
    // maximum. With a maximum of 10, a saved 12 gives 10, and a saved 0 or less gives the start
    // value.
    if (powerBoostValue > 0) return powerBoostValue;
    const ShopData* shop = Shop();
    const int saved = shop ? shop->PowerBoost.Value() : 0;
    return saved > 0 ? std::min(saved, maxPowerBoost) : startPowerBoost;
}

float MetaStatsController::MultiplierBoostValue() const {
    // Takes the same three steps as PowerBoostValue: kept value, then saved value up to the
    // maximum, then start value.
    if (multiplierBoostValue > 0) return multiplierBoostValue;
    const ShopData* shop = Shop();
    const float saved = shop ? shop->MultiplierBoost.Value() : 0.0f;
    return saved > 0 ? std::min(saved, maxMultiplierBoost) : startMultiplierBoost;
}

Ondrel::UI::MetaUI* MetaStatsController::Panel() const { return metaUI.Get(); }

void MetaStatsController::Start() {
    Ondrel::UI::MetaUI* panel = Panel();
    if (!panel) return;
    panel->OnMultiplierButtonPressed.Subscribe(this, &MetaStatsController::MetaUI_MultiplierButtonPressed);
    panel->OnPowerButtonPressed.Subscribe(this, &MetaStatsController::MetaUI_PowerButtonPressed);
    panel->OnRedraw.Subscribe(this, &MetaStatsController::MetaUI_Redraw);
    // Coins from anywhere (the daily gift, the shop, a reward) may turn an advert button back into a
    // price the player can now pay.
    if (SaveLoadSystem* save = SaveLoadSystem::InstanceOrNull()) {
        save->Data().Game.Coins.OnValueChanged.Subscribe(this, &MetaStatsController::Coins_ValueChanged);
    }
    // Tells OnDestroy that the subscriptions were made; Start leaves early without a panel and
    // then there is nothing to undo.
    subscribed_ = true;
}

void MetaStatsController::Coins_ValueChanged(int) {
    // A hidden panel is left alone.
    if (Ondrel::UI::MetaUI* panel = Panel(); panel && panel->IsShown()) panel->Redraw();
}

void MetaStatsController::OnDestroy() {
    Ondrel::UI::MetaUI* panel = Panel();
    if (!panel || !subscribed_) return;
    panel->OnMultiplierButtonPressed.Unsubscribe(this, &MetaStatsController::MetaUI_MultiplierButtonPressed);
    panel->OnPowerButtonPressed.Unsubscribe(this, &MetaStatsController::MetaUI_PowerButtonPressed);
    panel->OnRedraw.Unsubscribe(this, &MetaStatsController::MetaUI_Redraw);
    if (SaveLoadSystem* save = SaveLoadSystem::InstanceOrNull()) {
        save->Data().Game.Coins.OnValueChanged.Unsubscribe(this, &MetaStatsController::Coins_ValueChanged);
    }
}

// A negative price can only come from a damaged save; paying it would hand out coins.
int MetaStatsController::CurrentPowerBoostCost() const {
    const int saved = SLS::Data().Shop.PowerBoostCost.Value();
    // A saved 0 gives the start price as well.
    return saved > 0 ? saved : powerBoostStartCost;
}

int MetaStatsController::CurrentMultiplierBoostCost() const {
    const int saved = SLS::Data().Shop.MultiplierBoostCost.Value();
    return saved > 0 ? saved : multiplierBoostStartCost;
}

bool MetaStatsController::CheckBoostAvailable(int boostCost) const {
    // Having exactly the price is enough.
    return SLS::Data().Game.Coins.Value() >= boostCost;
}

// Besides making the label, this keeps the price and the advert choice for the press handler. With
// 200 coins and a price of 250 the flag is set and the label reads "FREE".
std::string MetaStatsController::GetPowerBoostCost() {
    powerBoostCost = CurrentPowerBoostCost();
    powerBoostForRv = !CheckBoostAvailable(powerBoostCost);
    return powerBoostForRv ? "FREE" : std::to_string(powerBoostCost);
}

std::string MetaStatsController::GetMultiplierBoostCost() {
    multiplierBoostCost = CurrentMultiplierBoostCost();
    // Each upgrade has its own flag, so one button can ask for coins while the other offers an
    // advert.
    multiplierBoostForRv = !CheckBoostAvailable(multiplierBoostCost);
    return multiplierBoostForRv ? "FREE" : std::to_string(multiplierBoostCost);
}

std::string MetaStatsController::GetPowerBoostValue() {
    auto& saved = SLS::Data().Shop.PowerBoost;
    if (saved.Value() != 0) {
        powerBoostValue = saved.Value();
    } else {
        powerBoostValue = startPowerBoost;
        // The start value is written to the saved data because UpgradePower adds its step to what
        // is saved. With start 5 and step 1, the first upgrade then gives 6; from an unset 0 it
        // would give 1, which the clamp lifts only to 5.
        saved.SetValue(startPowerBoost);
    }
    // At the top level the label shows "MAX" in place of the number, by the same limit that turns
    // the button off.
    if (powerBoostValue >= maxPowerBoost) return "MAX";
    return Ondrel::UI::FormatLabel(powerTextFormat, {std::to_string(powerBoostValue)});
}

std::string MetaStatsController::GetMultiplierBoostValue() {
    auto& saved = SLS::Data().Shop.MultiplierBoost;
    if (saved.Value() != 0) {
        multiplierBoostValue = saved.Value();
    } else {
        multiplierBoostValue = startMultiplierBoost;
        // Stored for the same reason as the power level: the first step must build on the start
        // value.
        saved.SetValue(startMultiplierBoost);
    }
    if (multiplierBoostValue >= maxMultiplierBoost) return "MAX";
    return Ondrel::UI::FormatLabel(multiplierTextFormat, {Ondrel::UI::FixedOne(multiplierBoostValue)});
}

void MetaStatsController::MetaUI_Redraw() {
    Ondrel::UI::MetaUI* panel = Panel();
    // All four texts are made even without a panel, because making them also refreshes the members
    // that the button state and the press handlers read.
    const std::string powerCost = GetPowerBoostCost();
    const std::string multiplierCost = GetMultiplierBoostCost();
    const std::string power = GetPowerBoostValue();
    const std::string multiplier = GetMultiplierBoostValue();
    if (panel) {
        panel->SetPowerBoostCostText(powerCost);
        panel->SetMultiplierBoostCostText(multiplierCost);
        panel->SetPowerBoostValueText(power);
        panel->SetMultiplierBoostText(multiplier);
    }
    // Has to come after the getters above: it compares the levels and prices they have just
    // stored.
    SetButtonsStatus();
}

bool MetaStatsController::DefinePowerButtonInteractable() const { return powerBoostValue < maxPowerBoost; }

bool MetaStatsController::DefineMultiplierButtonInteractable() const {
    // Written as the exact opposite of the "MAX" test in GetMultiplierBoostValue, so label and
    // button agree even for a NaN, which both treat as below the maximum.
    return !(multiplierBoostValue >= maxMultiplierBoost);
}

bool MetaStatsController::DefinePowerBoostForRv() {
    // Checks the coins against the price kept by GetPowerBoostCost, not the saved one, so that
    // method must have run before.
    powerBoostForRv = !CheckBoostAvailable(powerBoostCost);
    return powerBoostForRv;
}

bool MetaStatsController::DefineMultiplierBoostForRv() {
    multiplierBoostForRv = !CheckBoostAvailable(multiplierBoostCost);
    return multiplierBoostForRv;
}

void MetaStatsController::SetButtonsStatus() {
    Ondrel::UI::MetaUI* panel = Panel();
    const bool power = DefinePowerButtonInteractable();
    const bool multiplier = DefineMultiplierButtonInteractable();
    // These two calls also update the advert flags, so they stand before the panel check and take
    // effect without a panel too.
    const bool powerRv = DefinePowerBoostForRv();
    const bool multiplierRv = DefineMultiplierBoostForRv();
    if (!panel) return;
    panel->SetPowerButtonInteractable(power);
    panel->SetMultiplierButtonInteractable(multiplier);
    panel->SetPowerBoostButtonRv(powerRv);
    panel->SetMultiplierBoostButtonRv(multiplierRv);
}

void MetaStatsController::MetaUI_PowerButtonPressed() {
    // The flag dates from the last redraw, so the press does what the button was showing.
    if (powerBoostForRv) {
        AdController* ads = AdController::Instance();
        if (!ads || !ads->IsRewardedReady()) {
            // With no advert ready the player only sees an effect; level, price and coins stay as
            // they are.
            if (Ondrel::UI::MetaUI* panel = Panel()) panel->PlayNoAdsPowerButtonVfx();
            return;
        }
        // The advert can outlast this object, so the callback goes through a Ref and does nothing
        // once the object is gone.
        sl::Ref<MetaStatsController> self(this);
        ads->ShowRewarded("GetPowerBoost", [self] {
            if (MetaStatsController* c = self.Get()) c->UpgradePower(0);
        });
        return;
    }
    // The balance is checked again because it may have changed since the flag was set; if the
    // coins no longer suffice, the press does nothing.
    if (CheckBoostAvailable(powerBoostCost)) {
        // Copied first, because a change of coins can trigger a redraw through Coins_ValueChanged,
        // and that writes powerBoostCost again.
        const int paid = powerBoostCost;
        CoinsBalance::Add(-paid, "upgrade");
        UpgradePower(paid);
    }
}

void MetaStatsController::MetaUI_MultiplierButtonPressed() {
    // Follows the same path as the power button: an advert if the flag is set, otherwise coins.
    if (multiplierBoostForRv) {
        AdController* ads = AdController::Instance();
        if (!ads || !ads->IsRewardedReady()) {
            if (Ondrel::UI::MetaUI* panel = Panel()) panel->PlayNoAdsMultiplierButtonVfx();
            return;
        }
        sl::Ref<MetaStatsController> self(this);
        ads->ShowRewarded("GetMultiplierBoost", [self] {
            if (MetaStatsController* c = self.Get()) c->UpgradeMultiplier(0);
        });
        return;
    }
    if (CheckBoostAvailable(multiplierBoostCost)) {
        // The copy keeps the amount taken and the amount traced equal, even if the change of coins
        // causes a redraw in between.
        const int paid = multiplierBoostCost;
        CoinsBalance::Add(-paid, "upgrade");
        UpgradeMultiplier(paid);
    }
}

// The argument is only reported in the trace, with 0 standing for an upgrade earned by an advert;
// the coins have already been taken by the caller.
void MetaStatsController::UpgradePower(int paid) {
    ShopData& shop = SLS::Data().Shop;
    // Widened so a damaged saved level or price near the int limit cannot wrap around.
    const long long level = static_cast<long long>(shop.PowerBoost.Value()) + powerBoostStep;
    // A step may overshoot, so the level stops at the maximum: 9 plus a step of 2 with a maximum
    // of 10 gives 10. The clamp needs startPowerBoost to be no greater than maxPowerBoost.
    shop.PowerBoost.SetValue(static_cast<int>(std::clamp<long long>(level, startPowerBoost, maxPowerBoost)));
    const long long cost = static_cast<long long>(shop.PowerBoostCost.Value()) + powerBoostCostStep;
    // The price grows by a fixed step and stops at maxCost: 300 with a step of 50 becomes 350.
    shop.PowerBoostCost.SetValue(static_cast<int>(std::clamp<long long>(cost, powerBoostStartCost, maxCost)));
    world().trace().Write("upgrade", {{"kind", "power"}, {"level", shop.PowerBoost.Value()}, {"cost", paid}});
    if (Ondrel::UI::MetaUI* panel = Panel()) panel->PlayPowerBoostVfx();
    // The redraw comes last so that it reads the new level and price; until then powerBoostValue
    // still holds the old level.
    MetaUI_Redraw();
}

void MetaStatsController::UpgradeMultiplier(int paid) {
    ShopData& shop = SLS::Data().Shop;
    const float value = shop.MultiplierBoost.Value() + multiplierBoostStep;
    // A float sum does not wrap around, so the clamp alone keeps the value in range here.
    shop.MultiplierBoost.SetValue(std::clamp(value, startMultiplierBoost, maxMultiplierBoost));
    const long long cost = static_cast<long long>(shop.MultiplierBoostCost.Value()) + multiplierBoostCostStep;
    shop.MultiplierBoostCost.SetValue(static_cast<int>(std::clamp<long long>(cost, multiplierBoostStartCost, maxCost)));
    // The level passes through the same FixedOne text as the label, so the trace carries the
    // rounded number instead of the raw float.
    world().trace().Write("upgrade", {{"kind", "multiplier"},
                                      {"level", std::stod(Ondrel::UI::FixedOne(shop.MultiplierBoost.Value()))},
                                      {"cost", paid}});
    if (Ondrel::UI::MetaUI* panel = Panel()) panel->PlayMultiplierBoostVfx();
    MetaUI_Redraw();
}
