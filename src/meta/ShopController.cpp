/*
 * Reacts to three events of the shop screen: opening, choosing a tab and asking for free coins.
 * Opening loads the saved advert reward and selects the panel used last; choosing a tab replaces
 * that panel. The coin button shows a rewarded advert, whose callback pays the current amount and
 * then raises and saves it for the next time.
 */
#include "meta/ShopController.h"

#include <algorithm>
#include <limits>
#include <string>

#include "meta/AbstractShopPanel.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/device/Trace.h"
#include "platform/loop/World.h"
#include "save/CoinsBalance.h"
#include "save/SaveLoadSystem.h"
#include "services/AdController.h"
#include "services/AnalyticsHelper.h"
#include "ui/ShopUI.h"

SL_REGISTER_COMPONENT(ShopController);

void ShopController::Fields(sl::FieldSet& f) {
    f.Field("shopUI", shopUI);
    f.Field("currentShopPanel", currentShopPanel);
    f.Field("getGoldAmount", getGoldAmount);
    f.Field("getGoldStep", getGoldStep);
}

void ShopController::Start() {
    // Without an assigned panel, the one on the same object is used.
    if (!currentShopPanel) currentShopPanel.Reset(gameObject().GetComponent<AbstractShopPanel>());
    Ondrel::UI::ShopUI* shop = shopUI.Get();
    if (!shop) return;
    shop->OnGetGoldButtonPressed.Subscribe(this, &ShopController::ShopUI_GetGoldButtonPressed);
    shop->OnShopOpen.Subscribe(this, &ShopController::ShopUI_ShopOpen);
    shop->OnShopPanelSelected.Subscribe(this, &ShopController::ShopUI_ShopPanelSelected);
    subscribed_ = true;
}

void ShopController::OnDestroy() {
    Ondrel::UI::ShopUI* shop = shopUI.Get();
    // Start subscribes only when a shop screen exists; subscribed_ keeps this symmetrical.
    if (!shop || !subscribed_) return;
    shop->OnGetGoldButtonPressed.Unsubscribe(this, &ShopController::ShopUI_GetGoldButtonPressed);
    shop->OnShopOpen.Unsubscribe(this, &ShopController::ShopUI_ShopOpen);
    shop->OnShopPanelSelected.Unsubscribe(this, &ShopController::ShopUI_ShopPanelSelected);
}

void ShopController::ShopUI_ShopOpen() {
    // Loads the saved amount into getGoldAmount before the player can ask for it; a later increase
    // starts from that field, not from the saved value.
    SetGetGoldAmount(false);
    if (AbstractShopPanel* panel = currentShopPanel.Get()) {
        // The screen opens on the tab chosen last; the others stay hidden.
        if (Ondrel::UI::ShopUI* shop = shopUI.Get()) shop->ShowOnlyPanel(panel);
        panel->Select();
    }
    AnalyticsHelper::TargetActionTriggered("OpenShop", "Shop");
}

// The choice is remembered for the next opening. A null panel clears it and selects nothing.
void ShopController::ShopUI_ShopPanelSelected(AbstractShopPanel* shopPanel) {
    currentShopPanel.Reset(shopPanel);
    if (shopPanel) shopPanel->Select();
}

// With true, raises the reward by one step and saves it; with false, loads it or stores the
// initial one. From the defaults, the first opening saves 1000, and the adverts then pay 1000,
// 1200, 1400 and so on. The label is refreshed in both cases.
void ShopController::SetGetGoldAmount(bool increaseGold) {
    auto& saved = SLS::Data().Shop.GetGoldAmount;
    if (increaseGold) {
        // Added as long long and capped at the largest int, so the reward cannot wrap round to a
        // negative amount.
        const long long next = static_cast<long long>(getGoldAmount) + getGoldStep;
        getGoldAmount = static_cast<int>(std::min<long long>(next, std::numeric_limits<int>::max()));
        saved.SetValue(getGoldAmount);
    } else if (saved.Value() > 0) {
        getGoldAmount = saved.Value();
    } else {
        // Not set yet (0), or damaged (negative: the advert would take coins).
        saved.SetValue(getGoldAmount);
    }
    if (Ondrel::UI::ShopUI* shop = shopUI.Get()) shop->SetGetGoldText(std::to_string(getGoldAmount));
}

void ShopController::ShopUI_GetGoldButtonPressed() {
    AdController* ads = AdController::InstanceOrNull();
    if (!ads || !ads->IsRewardedReady()) {
        if (Ondrel::UI::ShopUI* shop = shopUI.Get()) shop->ShowGetGoldButtonNoAds();
        return;
    }
    // The advert may end after this component is gone, so the callback holds a reference and
    // checks it instead of using this.
    sl::Ref<ShopController> self(this);
    ads->ShowRewarded("GetGoldAtShop", [self] {
        ShopController* c = self.Get();
        if (!c) return;
        AnalyticsHelper::TargetActionTriggered("GetGoldRvButton", "Shop");
        // Pay first, raise afterwards: the other order would pay more than the button showed.
        CoinsBalance::Add(c->getGoldAmount, "shop_advert");
        c->SetGetGoldAmount(true);
    });
}
