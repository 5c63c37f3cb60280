/*
 * Keeps the look of one shop tile in step with two flags: the unlocked flag picks the sprite and
 * hides the price, the selected flag goes with the outline. A tap runs Select and then passes the
 * tile to the listeners of OnItemSelected. WearAndKeep is the step that reaches the saved state.
 */
#include "meta/AbstractShopItem.h"

#include <algorithm>

#include "platform/data/FieldSet.h"
#include "platform/device/Trace.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/loop/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "presentation/AudioManager.h"
#include "save/SaveLoadSystem.h"
#include "ui/UIOutline.h"

void AbstractShopItem::Fields(sl::FieldSet& f) {
    f.Field("index", index);
    f.Field("itemName", itemName);
    f.Field("selectButton", selectButton);
    f.Field("selectOutline", selectOutline);
    f.Field("image", image);
    f.Field("unlockedSprite", unlockedSprite);
    f.Field("lockedSprite", lockedSprite);
    f.Field("unlockVfx", unlockVfx);
    f.Field("unlocked", unlocked);
    f.Field("priceTag", priceTag);
}

void AbstractShopItem::Awake() {
    Deselect();
    if (sl::Button* button = selectButton.Get())
        button->onClick.Subscribe(this, &AbstractShopItem::SelectButtonPressed);
}

void AbstractShopItem::OnDestroy() {
    if (sl::Button* button = selectButton.Get())
        button->onClick.Unsubscribe(this, &AbstractShopItem::SelectButtonPressed);
}

void AbstractShopItem::OnEnable() { SetItemIcon(); }
// A tile that is switched off loses its selection, so after it comes back something has to call
// Select again.
void AbstractShopItem::OnDisable() { Deselect(); }

void AbstractShopItem::Init(bool unlock) {
    unlocked = unlock;
    SetItemIcon();
}

void AbstractShopItem::SetItemIcon() {
    if (sl::Image* icon = image.Get()) icon->SetSprite(unlocked ? unlockedSprite : lockedSprite);
    if (priceTag) priceTag->SetActive(!unlocked);
}

void AbstractShopItem::Select() {
    selected = true;
    if (selectOutline) selectOutline->gameObject().SetActive(true);
    // The services scene has no sound of its own; the level's AudioManager plays it.
    if (AudioManager* audio = AudioManager::InstanceOrNull()) audio->PlaySound(Sounds::Button, false);
}

void AbstractShopItem::Deselect() {
    selected = false;
    if (selectOutline) selectOutline->gameObject().SetActive(false);
}

void AbstractShopItem::Unlock() {
    unlocked = true;
    if (sl::Button* button = selectButton.Get()) button->SetInteractable(true);
    SetItemIcon();
    if (unlockVfx) unlockVfx->Play();
    // Select also lights the outline and plays the button sound. Unlock itself raises no
    // OnItemSelected, so listeners are not told of the choice from here.
    Select();
}

void AbstractShopItem::SelectButtonPressed() {
    Select();
    OnItemSelected.Invoke(this);
}

void AbstractShopItem::WearAndKeep(const char* kind, StoredValue<int>& current, std::vector<int>& owned) {
    current.SetValue(index);
    TraceEquip(world(), kind, index, itemName);
    // The search keeps the list free of repeats: wearing item 3 when {0, 3} is owned leaves the
    // list as it was.
    if (std::find(owned.begin(), owned.end(), index) == owned.end()) owned.push_back(index);
    SLS::Save();
}

void TraceEquip(sl::World& world, const char* kind, int index, const std::string& item) {
    // Index 0 is written as "none" when it has no name; a named item with index 0 keeps its name.
    world.trace().Write("equip",
                        {{"kind", kind}, {"index", index}, {"item", index == 0 && item.empty() ? "none" : item}});
}
