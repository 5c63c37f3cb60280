#pragma once
#include "meta/AbstractShopItem.h"

// A player skin: bought with coins on its own tile; one is always worn.
class SkinShopItem : public AbstractShopItem {
public:
    int itemCost = 0;
    sl::Ref<sl::ParticleSystem> notEnoughtMoneyVfx;

    void Unlock() override;
    // Pays the price and wears the skin; without enough coins only the effect plays.
    void TryToUnlockItem();
    void Fields(sl::FieldSet& f) override;
};

// A hat: owned only through the hat panel's random purchase; a locked tile takes no taps.
class HatShopItem : public AbstractShopItem {
public:
    void Init(bool unlock) override;
    void Unlock() override;
    void Fields(sl::FieldSet& f) override;
};

// Gloves: unlocked by watching a rewarded advert, never for coins.
class GlovesShopItem : public AbstractShopItem {
public:
    sl::Ref<sl::ParticleSystem> noAdsVfx;

    void Unlock() override;
    void TryToUnlockItem();
    void Fields(sl::FieldSet& f) override;
};
