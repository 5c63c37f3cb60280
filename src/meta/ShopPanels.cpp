/*
 * Implements the three shop tabs for skins, gloves and hats on top of a shared panel base. Each
 * tab restores its current tile from the saved shop data and handles taps by deselecting the old
 * tile, choosing the new one and storing its index once it is owned. Skins cannot be taken off by
 * a tap, while gloves and hats can, which stores 0. The hat tab also sells a random locked hat: it
 * takes the coins, raises the price, and runs a timed series of picks that ends with one hat
 * unlocked.
 */
#include "meta/ShopPanels.h"

#include <algorithm>

#include "meta/ShopItems.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/device/Random.h"
#include "platform/device/Trace.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/loop/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "presentation/AudioManager.h"
#include "save/CoinsBalance.h"
#include "save/SaveLoadSystem.h"
#include "services/AnalyticsHelper.h"

SL_REGISTER_COMPONENT(SkinShopPanel);
SL_REGISTER_COMPONENT(GlovesShopPanel);
SL_REGISTER_COMPONENT(HatShopPanel);

namespace {
// Wearing by a tap on an owned tile (or taking off with 0); unlocking wears through the tile.
void Wear(sl::World& world, const char* kind, StoredValue<int>& current, int index, const AbstractShopItem* item) {
    // Index 0 stands for nothing worn; it comes with a null item, and the trace then gets an empty
    // name.
    current.SetValue(index);
    TraceEquip(world, kind, index, item ? item->ItemName() : std::string());
}
}  // namespace

// --- skins ---

void SkinShopPanel::Fields(sl::FieldSet& f) { AbstractShopPanel::Fields(f); }

void SkinShopPanel::InitItems() {
    const ShopData& shop = SLS::Data().Shop;
    // The cast leaves currentItem empty when no tile, or a tile of another kind, comes back. The
    // other methods check for that.
    currentItem.Reset(
        dynamic_cast<SkinShopItem*>(InitFromSaved(shop.CurrentPlayerSkin.Value(), shop.UnlockedPlayerSkins)));
}

void SkinShopPanel::SelectCurrentItem() {
    if (SkinShopItem* item = currentItem.Get()) item->Select();
}

// A tap on the skin already worn deselects it and selects it again, so one stays worn. A locked
// tile goes to its own unlock attempt, and nothing is stored here for it.
void SkinShopPanel::ChangeCurrentItem(AbstractShopItem* tapped) {
    if (SkinShopItem* current = currentItem.Get()) current->Deselect();
    auto* item = dynamic_cast<SkinShopItem*>(tapped);
    currentItem.Reset(item);
    if (!item) return;
    if (!item->Unlocked()) {
        item->TryToUnlockItem();
        return;
    }
    SelectCurrentItem();
    Wear(world(), "skin", SLS::Data().Shop.CurrentPlayerSkin, item->Index(), item);
}

// --- gloves ---

void GlovesShopPanel::Fields(sl::FieldSet& f) { AbstractShopPanel::Fields(f); }

void GlovesShopPanel::InitItems() {
    const ShopData& shop = SLS::Data().Shop;
    currentItem.Reset(dynamic_cast<GlovesShopItem*>(InitFromSaved(shop.CurrentGloves.Value(), shop.UnlockedGloves)));
}

void GlovesShopPanel::SelectCurrentItem() {
    if (GlovesShopItem* item = currentItem.Get()) item->Select();
}

void GlovesShopPanel::ChangeCurrentItem(AbstractShopItem* tapped) {
    // Worked out before currentItem is cleared below. The test on tapped keeps a null tap with no
    // current tile from counting as a second tap on the same one.
    const bool wasCurrent = tapped && tapped == currentItem.Get();
    if (GlovesShopItem* current = currentItem.Get()) current->Deselect();
    currentItem.Reset();
    // A second tap takes the gloves off: with tile 3 worn, tapping 3 stores 0, while tapping an
    // owned tile 5 stores 5.
    if (wasCurrent) {
        Wear(world(), "gloves", SLS::Data().Shop.CurrentGloves, 0, nullptr);
        return;
    }
    auto* item = dynamic_cast<GlovesShopItem*>(tapped);
    currentItem.Reset(item);
    if (!item) return;
    if (!item->Unlocked()) {
        item->TryToUnlockItem();
        return;
    }
    SelectCurrentItem();
    Wear(world(), "gloves", SLS::Data().Shop.CurrentGloves, item->Index(), item);
}

// --- hats ---

void HatShopPanel::Fields(sl::FieldSet& f) {
    AbstractShopPanel::Fields(f);
    f.Field("buyItemButton", buyItemButton);
    f.Field("buyItemCostText", buyItemCostText);
    f.Field("buyHatItemCost", buyHatItemCost);
    f.Field("buyHatItemCostStep", buyHatItemCostStep);
    f.Field("selectNextDelay", selectNextDelay);
    f.Field("notEnoughtMoneyVfx", notEnoughtMoneyVfx);
}

void HatShopPanel::Awake() {
    AbstractShopPanel::Awake();
    if (sl::Button* buy = buyItemButton.Get()) buy->onClick.Subscribe(this, &HatShopPanel::BuyItemButtonPressed);
}

void HatShopPanel::OnDestroy() {
    AbstractShopPanel::OnDestroy();
    if (sl::Button* buy = buyItemButton.Get()) buy->onClick.Unsubscribe(this, &HatShopPanel::BuyItemButtonPressed);
}

void HatShopPanel::InitItems() {
    const ShopData& shop = SLS::Data().Shop;
    currentItem.Reset(dynamic_cast<HatShopItem*>(InitFromSaved(shop.CurrentHat.Value(), shop.UnlockedHats)));
}

void HatShopPanel::SelectCurrentItem() {
    if (HatShopItem* item = currentItem.Get()) item->Select();
}

// Serves both taps and the random picks of the purchase. Choosing the current hat again takes it
// off, which matters to the picks: the same hat drawn twice in a row ends up deselected. A null
// argument just clears the choice.
void HatShopPanel::ChangeCurrentItem(AbstractShopItem* tapped) {
    const bool wasCurrent = tapped && tapped == currentItem.Get();
    if (HatShopItem* current = currentItem.Get()) current->Deselect();
    currentItem.Reset();
    if (wasCurrent) {
        Wear(world(), "hat", SLS::Data().Shop.CurrentHat, 0, nullptr);
        return;
    }
    auto* item = dynamic_cast<HatShopItem*>(tapped);
    currentItem.Reset(item);
    if (!item) return;
    SelectCurrentItem();
    // A locked hat is only highlighted here, not stored as worn. That lets the purchase run over
    // locked tiles before one of them is won.
    if (item->Unlocked()) Wear(world(), "hat", SLS::Data().Shop.CurrentHat, item->Index(), item);
}

// Brings the price and the list of locked hats up to date each time the tab is chosen, and hides
// the buy button when no locked hat is left.
void HatShopPanel::Select() {
    AbstractShopPanel::Select();
    SetBuyItemCost(false);
    EditLockedHatItemsList();
    if (sl::Button* buy = buyItemButton.Get()) buy->gameObject().SetActive(CheckLockedHatItems());
}

// With true, raises the price by one step and saves it; with false, loads the saved price or saves
// the field's own value if none is usable. A price of 300 with a step of 50 becomes 350. The label
// is rewritten in either case.
void HatShopPanel::SetBuyItemCost(bool increaseCost) {
    auto& saved = SLS::Data().Shop.BuyItemCost;
    if (increaseCost) {
        // Widened: the price has no upper bound, but it must not wrap round to a negative one.
        const long long next = static_cast<long long>(buyHatItemCost) + buyHatItemCostStep;
        buyHatItemCost = static_cast<int>(std::min<long long>(next, std::numeric_limits<int>::max()));
        saved.SetValue(buyHatItemCost);
    } else if (saved.Value() > 0) {
        buyHatItemCost = saved.Value();
    } else {
        // Not set yet (0), or damaged (negative: paying it would hand out coins).
        saved.SetValue(buyHatItemCost);
    }
    if (sl::Text* label = buyItemCostText.Get()) label->SetText(std::to_string(buyHatItemCost));
}

void HatShopPanel::EditLockedHatItemsList() {
    lockedHatsItems.clear();
    for (const auto& ref : shopItems) {
        if (AbstractShopItem* item = ref.Get(); item && !item->Unlocked()) lockedHatsItems.push_back(ref);
    }
}

void HatShopPanel::BuyItemButtonPressed() {
    if (AudioManager* audio = AudioManager::InstanceOrNull()) audio->PlaySound(Sounds::UpgradeButton, false);
    BuyRandomItem();
}

void HatShopPanel::BuyRandomItem() {
    // Rebuilt on each press, so the check below and the picks start from the hats locked at this
    // moment.
    EditLockedHatItemsList();
    // A second press while the picks run would pay twice for one hat.
    if (shuffling_ || SLS::Data().Game.Coins.Value() < buyHatItemCost || !CheckLockedHatItems()) {
        // One effect serves all three refusals: picks still running, too few coins, or no locked
        // hat. Having exactly the price is enough to buy.
        if (notEnoughtMoneyVfx) notEnoughtMoneyVfx->Play();
        return;
    }
    // The price paid now is charged and traced; SetBuyItemCost(true) below raises it only for the
    // next purchase.
    const int price = buyHatItemCost;
    CoinsBalance::Add(-price, "shop");
    world().trace().Write("purchase", {{"item", "random_hat"}, {"kind", "hat"}, {"price", price}});
    // Stays set until the routine ends. The button is disabled as well, but this flag is what
    // makes BuyRandomItem itself refuse.
    shuffling_ = true;
    if (sl::Button* buy = buyItemButton.Get()) buy->SetInteractable(false);
    StartRoutine(GetRandomHatItemRoutine());
    SetBuyItemCost(true);
}

AbstractShopItem* HatShopPanel::RandomLockedHat() {
    // Tiles that no longer exist are dropped first, so the draw cannot land on an empty reference.
    std::erase_if(lockedHatsItems, [](const sl::Ref<AbstractShopItem>& r) { return !r.Get(); });
    if (lockedHatsItems.empty()) return nullptr;
    const int n = static_cast<int>(lockedHatsItems.size());
    // The upper bound has to be exclusive: with three hats left the index must be 0, 1 or 2.
    return lockedHatsItems[static_cast<size_t>(world().random().Range(0, n))].Get();
}

sl::Routine HatShopPanel::GetRandomHatItemRoutine() {
    // A single locked hat gets one pick, because a second pick of the same tile would take it off
    // again. Two or more get four picks, each followed by the delay.
    int selectTimes = lockedHatsItems.size() < 2 ? 1 : 4;
    while (selectTimes > 0) {
        ChangeCurrentItem(RandomLockedHat());
        --selectTimes;
        co_await sl::WaitForSeconds(selectNextDelay);
    }
    AnalyticsHelper::TargetActionTriggered("HatSkinPurchased", "Shop");
    // No pick left standing (the last one toggled off), or the player tapped an owned hat meanwhile:
    // the paid prize is still a hat not owned yet.
    if (!currentItem || currentItem->Unlocked()) ChangeCurrentItem(RandomLockedHat());
    if (HatShopItem* prize = currentItem.Get()) {
        prize->Unlock();
        // Keeps the list in step with the unlock, so the check below hides the button after the
        // last hat is won.
        std::erase_if(lockedHatsItems, [prize](const sl::Ref<AbstractShopItem>& r) { return r.Get() == prize; });
    }
    shuffling_ = false;
    if (sl::Button* buy = buyItemButton.Get()) {
        buy->SetInteractable(true);
        buy->gameObject().SetActive(CheckLockedHatItems());
    }
}
