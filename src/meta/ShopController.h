#pragma once
#include "platform/object/Component.h"

namespace Ondrel::UI {
class ShopUI;
}
class AbstractShopPanel;

// Connects the shop screen to its panels and pays the free coins of the shop's advert.
class ShopController : public sl::Component {
public:
    sl::Ref<Ondrel::UI::ShopUI> shopUI;
    sl::Ref<AbstractShopPanel> currentShopPanel;  // the hat panel until another tab is chosen
    int getGoldAmount = 1000;
    int getGoldStep = 200;

    void Start() override;
    void OnDestroy() override;
    void Fields(sl::FieldSet& f) override;

    void ShopUI_ShopOpen();
    void ShopUI_ShopPanelSelected(AbstractShopPanel* shopPanel);
    void ShopUI_GetGoldButtonPressed();
    void SetGetGoldAmount(bool increaseGold);

private:
    bool subscribed_ = false;
};
