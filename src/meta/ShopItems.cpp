/*
 * Defines how the three kinds of shop tile become owned. Skins take coins and gloves take a
 * rewarded advert, both through TryToUnlockItem, while a hat has no such method and waits for its
 * panel to call Unlock. All three Unlock methods run the shared base step and then pass their own
 * pair of saved values to WearAndKeep.
 */
#include "meta/ShopItems.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/device/Trace.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/loop/World.h"
#include "platform/ui/Button.h"
#include "save/CoinsBalance.h"
#include "save/SaveLoadSystem.h"
#include "services/AdController.h"
#include "services/AnalyticsHelper.h"

SL_REGISTER_COMPONENT(SkinShopItem);
SL_REGISTER_COMPONENT(HatShopItem);
SL_REGISTER_COMPONENT(GlovesShopItem);

void SkinShopItem::Fields(sl::FieldSet& f) {
    AbstractShopItem::Fields(f);
    f.Field("itemCost", itemCost);
    f.Field("notEnoughtMoneyVfx", notEnoughtMoneyVfx);
}

void SkinShopItem::Unlock() {
    AbstractShopItem::Unlock();
    ShopData& shop = SLS::Data().Shop;
    // The kind, the current value and the unlocked value must belong together; a mixed set would
    // record the skin under another kind.
    WearAndKeep("skin", shop.CurrentPlayerSkin, shop.UnlockedPlayerSkins);
}

void SkinShopItem::TryToUnlockItem() {
    // Having exactly the price is enough: 500 coins buy a skin for 500 and leave 0.
    if (SLS::Data().Game.Coins.Value() < itemCost) {
        if (notEnoughtMoneyVfx) notEnoughtMoneyVfx->Play();
        return;
    }
    // Reached only after the check above, so the payment cannot take the balance below zero.
    CoinsBalance::Add(-itemCost, "shop");
    world().trace().Write("purchase", {{"item", itemName}, {"kind", "skin"}, {"price", itemCost}});
    AnalyticsHelper::TargetActionTriggered("PlayerSkinPurchased: " + itemName, "Shop");
    Unlock();
}

void HatShopItem::Fields(sl::FieldSet& f) { AbstractShopItem::Fields(f); }

// The button follows ownership, so a locked hat cannot be chosen by tapping it.
void HatShopItem::Init(bool unlock) {
    AbstractShopItem::Init(unlock);
    if (sl::Button* button = selectButton.Get()) button->SetInteractable(unlock);
}

void HatShopItem::Unlock() {
    AbstractShopItem::Unlock();
    ShopData& shop = SLS::Data().Shop;
    WearAndKeep("hat", shop.CurrentHat, shop.UnlockedHats);
}

void GlovesShopItem::Fields(sl::FieldSet& f) {
    AbstractShopItem::Fields(f);
    f.Field("noAdsVfx", noAdsVfx);
}

void GlovesShopItem::Unlock() {
    AbstractShopItem::Unlock();
    ShopData& shop = SLS::Data().Shop;
    WearAndKeep("gloves", shop.CurrentGloves, shop.UnlockedGloves);
}

void GlovesShopItem::TryToUnlockItem() {
    AdController* ads = AdController::InstanceOrNull();
    // No advert to show: play the effect and leave the tile locked.
    if (!ads || !ads->IsRewardedReady()) {
        if (noAdsVfx) noAdsVfx->Play();
        return;
    }
    // The tile may be destroyed while the advert plays; the callback then finds an empty reference
    // and unlocks nothing.
    sl::Ref<GlovesShopItem> self(this);
    ads->ShowRewarded("BuyGlovesItemAtShop", [self] {
        GlovesShopItem* item = self.Get();
        if (!item) return;
        // The price is 0 because no coins are taken.
        item->world().trace().Write("purchase", {{"item", item->itemName}, {"kind", "gloves"}, {"price", 0}});
        AnalyticsHelper::TargetActionTriggered("GlovesSkinPurchased: " + item->itemName, "Shop");
        item->Unlock();
    });
}
