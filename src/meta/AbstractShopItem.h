#pragma once
#include <string>
#include <vector>

#include "core/Event.h"
#include "platform/object/Component.h"
#include "platform/object/GameObject.h"
#include "save/StoredValue.h"

namespace sl {
class World;
class Button;
class Image;
class ParticleSystem;
}  // namespace sl
namespace Ondrel::UI {
class UIOutline;
}

// One tile of a shop panel. Skins count from 0 (the first is owned and worn from the start);
// hats and gloves count from 1, because 0 means nothing worn.
class AbstractShopItem : public sl::Component {
public:
    Event<AbstractShopItem*> OnItemSelected;
    int index = 0;
    std::string itemName;
    sl::Ref<sl::Button> selectButton;
    sl::Ref<Ondrel::UI::UIOutline> selectOutline;
    sl::Ref<sl::Image> image;
    std::string unlockedSprite = "circle";
    std::string lockedSprite = "meta/lock";
    sl::Ref<sl::ParticleSystem> unlockVfx;
    bool unlocked = false;
    bool selected = false;
    sl::Ref<sl::GameObject> priceTag;  // the tile's price, shown only while the item is locked

    int Index() const { return index; }
    const std::string& ItemName() const { return itemName; }
    sl::Button* SelectButton() const { return selectButton.Get(); }
    bool Unlocked() const { return unlocked; }
    bool Selected() const { return selected; }

    virtual void Init(bool unlock);
    virtual void Select();
    virtual void Unlock();
    void Deselect();
    void SetItemIcon();
    void SelectButtonPressed();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Fields(sl::FieldSet& f) override;

protected:
    // Wears this item and adds it to the owned list of its kind, then writes the state at once.
    void WearAndKeep(const char* kind, StoredValue<int>& current, std::vector<int>& owned);
};

// The "equip" trace event: which item of a kind is worn now (0: none).
void TraceEquip(sl::World& world, const char* kind, int index, const std::string& item);
