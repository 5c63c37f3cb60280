/*
 * Links the tiles of one shop tab to the rules of its kind, which a derived panel supplies. Awake
 * routes the choice of each tile to ChangeCurrentItem, and OnDestroy undoes it over the same list.
 * Select first sets the tiles up and then marks the current one, while Show and Hide only switch
 * the content.
 */
#include "meta/AbstractShopPanel.h"

#include <algorithm>

#include "meta/AbstractShopItem.h"
#include "platform/data/FieldSet.h"
#include "platform/ui/Button.h"
#include "presentation/AudioManager.h"

void AbstractShopPanel::Fields(sl::FieldSet& f) {
    f.Field("content", content);
    f.Field("selectButton", selectButton);
    f.Field("shopItems", shopItems);
}

void AbstractShopPanel::Awake() {
    if (sl::Button* button = selectButton.Get())
        button->onClick.Subscribe(this, &AbstractShopPanel::ShopPanelButtonPressed);
    SubscribeForItemsEvents(shopItems, true);
}

void AbstractShopPanel::OnDestroy() {
    if (sl::Button* button = selectButton.Get())
        button->onClick.Unsubscribe(this, &AbstractShopPanel::ShopPanelButtonPressed);
    SubscribeForItemsEvents(shopItems, false);
}

void AbstractShopPanel::SubscribeForItemsEvents(const std::vector<sl::Ref<AbstractShopItem>>& shopItemsList,
                                                bool subscribe) {
    for (const auto& ref : shopItemsList) {
        AbstractShopItem* item = ref.Get();
        // Empty entries in the list are skipped, so a tab may have fewer tiles than slots.
        if (!item) continue;
        if (subscribe) {
            item->OnItemSelected.Subscribe(this, &AbstractShopPanel::ChangeCurrentItem);
        } else {
            item->OnItemSelected.Unsubscribe(this, &AbstractShopPanel::ChangeCurrentItem);
        }
    }
}

void AbstractShopPanel::ShopPanelButtonPressed() {
    OnShopPanelSelected.Invoke(this);
    if (AudioManager* audio = AudioManager::InstanceOrNull()) audio->PlaySound(Sounds::ChangePanel, false);
}

void AbstractShopPanel::Select() {
    InitItems();
    SelectCurrentItem();
}

void AbstractShopPanel::Show() {
    if (content) content->SetActive(true);
}

void AbstractShopPanel::Hide() {
    if (content) content->SetActive(false);
}

// The two lookups are separate: with current index 2 and owned {0, 1}, tile 2 is returned but gets
// no Init call. Tiles that are not owned keep the state they had, and a caller must be ready for
// null.
AbstractShopItem* AbstractShopPanel::InitFromSaved(int currentIndex, const std::vector<int>& owned) {
    AbstractShopItem* current = nullptr;
    for (const auto& ref : shopItems) {
        if (AbstractShopItem* item = ref.Get(); item && item->Index() == currentIndex) current = item;
    }
    for (const auto& ref : shopItems) {
        AbstractShopItem* item = ref.Get();
        if (item && std::find(owned.begin(), owned.end(), item->Index()) != owned.end()) item->Init(true);
    }
    return current;
}
