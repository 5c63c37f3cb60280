#pragma once
#include <vector>

#include "core/Event.h"
#include "platform/object/Component.h"
#include "platform/object/GameObject.h"
#include "ui/ScreenParts.h"

namespace sl {
class Button;
}
class AbstractShopItem;

// One tab of the shop: its tab button, its content and its tiles. Tapping a tile selects it
// and hands it to the kind's ChangeCurrentItem.
class AbstractShopPanel : public sl::Component, public IShopTab {
public:
    Event<AbstractShopPanel*> OnShopPanelSelected;
    sl::Ref<sl::GameObject> content;
    sl::Ref<sl::Button> selectButton;
    std::vector<sl::Ref<AbstractShopItem>> shopItems;

    const std::vector<sl::Ref<AbstractShopItem>>& ShopItems() const { return shopItems; }

    virtual void Select();
    virtual void InitItems() = 0;
    virtual void ChangeCurrentItem(AbstractShopItem* item) = 0;
    virtual void SelectCurrentItem() = 0;
    void ShopPanelButtonPressed();
    void SubscribeForItemsEvents(const std::vector<sl::Ref<AbstractShopItem>>& shopItemsList, bool subscribe);
    void Show() override;
    void Hide() override;
    Event<AbstractShopPanel*>& OnTabSelected() override { return OnShopPanelSelected; }
    const AbstractShopPanel* Panel() const override { return this; }
    sl::Button* SelectButton() const override { return selectButton.Get(); }
    bool IsShown() const { return content && content->activeSelf(); }

    void Awake() override;
    void OnDestroy() override;
    void Fields(sl::FieldSet& f) override;

protected:
    // The tile whose index is the saved current one (the last of several), or null; and every
    // tile whose index is in the owned list gets Init(true).
    AbstractShopItem* InitFromSaved(int currentIndex, const std::vector<int>& owned);
};
