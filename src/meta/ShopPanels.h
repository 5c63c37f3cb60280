#pragma once
#include <string>
#include <vector>

#include "meta/AbstractShopPanel.h"
#include "platform/routine/Routine.h"

namespace sl {
class ParticleSystem;
class Text;
}  // namespace sl
class SkinShopItem;
class HatShopItem;
class GlovesShopItem;

// Skins: a locked tile is bought on the spot; the worn skin stays worn when tapped.
class SkinShopPanel : public AbstractShopPanel {
public:
    sl::Ref<SkinShopItem> currentItem;

    void InitItems() override;
    void ChangeCurrentItem(AbstractShopItem* item) override;
    void SelectCurrentItem() override;
    void Fields(sl::FieldSet& f) override;
};

// Gloves: a locked pair is unlocked by an advert; tapping the worn pair takes it off.
class GlovesShopPanel : public AbstractShopPanel {
public:
    sl::Ref<GlovesShopItem> currentItem;

    void InitItems() override;
    void ChangeCurrentItem(AbstractShopItem* item) override;
    void SelectCurrentItem() override;
    void Fields(sl::FieldSet& f) override;
};

// Hats: bought only at random through the buy button, at a price that grows with every hat.
class HatShopPanel : public AbstractShopPanel {
public:
    sl::Ref<sl::Button> buyItemButton;
    sl::Ref<sl::Text> buyItemCostText;
    int buyHatItemCost = 1000;
    int buyHatItemCostStep = 500;
    float selectNextDelay = 0.3f;
    sl::Ref<sl::ParticleSystem> notEnoughtMoneyVfx;
    sl::Ref<HatShopItem> currentItem;
    std::vector<sl::Ref<AbstractShopItem>> lockedHatsItems;

    sl::Button* BuyItemButton() const { return buyItemButton.Get(); }
    int BuyHatItemCost() const { return buyHatItemCost; }

    void Select() override;
    void InitItems() override;
    void ChangeCurrentItem(AbstractShopItem* item) override;
    void SelectCurrentItem() override;
    void SetBuyItemCost(bool increaseCost);
    void EditLockedHatItemsList();
    bool CheckLockedHatItems() const { return !lockedHatsItems.empty(); }
    void BuyItemButtonPressed();
    void BuyRandomItem();
    bool Shuffling() const { return shuffling_; }

    void Awake() override;
    void OnDestroy() override;
    void Fields(sl::FieldSet& f) override;

private:
    sl::Routine GetRandomHatItemRoutine();
    AbstractShopItem* RandomLockedHat();
    bool shuffling_ = false;
};
