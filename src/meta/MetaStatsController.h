#pragma once
#include <string>

#include "core/SceneSingleton.h"

namespace Ondrel::UI {
class MetaUI;
}

// Owner of the two upgrades bought on the upgrade panel: power (how far a beaten enemy is
// thrown) and the reward multiplier (how far down the finish the limit wall stands). The saved
// values live in ShopData; the copies here are refreshed on every redraw of the panel.
class MetaStatsController : public SceneSingleton<MetaStatsController> {
public:
    sl::Ref<Ondrel::UI::MetaUI> metaUI;
    int startPowerBoost = 1;
    int maxPowerBoost = 99;
    int powerBoostStep = 1;
    float startMultiplierBoost = 5.0f;
    float maxMultiplierBoost = 26.0f;
    float multiplierBoostStep = 0.6f;
    int powerBoostStartCost = 50;
    int multiplierBoostStartCost = 50;
    int powerBoostCostStep = 100;
    int multiplierBoostCostStep = 100;
    int maxCost = 9999;
    int powerBoostValue = 0;  // 0 until the first redraw: then the saved value is read instead
    int powerBoostCost = 0;
    int multiplierBoostCost = 0;
    float multiplierBoostValue = 0;
    bool powerBoostForRv = false;
    bool multiplierBoostForRv = false;
    std::string multiplierTextFormat = "X{0}";
    std::string powerTextFormat = "LVL{0}";

    // The current values: the copies of the last redraw, or the saved ones (the start values
    // while nothing is saved) before the panel was ever drawn.
    int PowerBoostValue() const;
    float MultiplierBoostValue() const;

    void Start() override;
    void OnDestroy() override;
    void Fields(sl::FieldSet& f) override;

    void MetaUI_Redraw();
    void MetaUI_PowerButtonPressed();
    void MetaUI_MultiplierButtonPressed();

    std::string GetPowerBoostCost();
    std::string GetMultiplierBoostCost();
    std::string GetPowerBoostValue();
    std::string GetMultiplierBoostValue();
    bool CheckBoostAvailable(int boostCost) const;
    void SetButtonsStatus();
    bool DefinePowerButtonInteractable() const;
    bool DefineMultiplierButtonInteractable() const;
    bool DefinePowerBoostForRv();
    bool DefineMultiplierBoostForRv();

    // The price the panel asks for now (the saved one, or the start price while none is saved).
    int CurrentPowerBoostCost() const;
    int CurrentMultiplierBoostCost() const;

private:
    void Coins_ValueChanged(int coins);
    void UpgradePower(int paid);
    void UpgradeMultiplier(int paid);
    Ondrel::UI::MetaUI* Panel() const;
    bool subscribed_ = false;
};
