/*
 * Dresses a character from the saved shop choice. Start remembers the renderers' own shapes,
 * subscribes to the three saved values and applies them once; after that a change of a value runs
 * a handler that looks the index up in a list and puts the result on the slots. Hats and gloves
 * are prefabs swapped as children of slot transforms, while a skin recolours and may reshape
 * renderers that are already there. The remembered shapes are matched to playerSkinSlots by index,
 * so that list must keep its order after Start.
 */
#include "meta/SkinChanger.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/data/SceneLoader.h"
#include "platform/loop/World.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "save/SaveLoadSystem.h"

SL_REGISTER_COMPONENT(SkinChanger);

void Equip::Fields(sl::FieldSet& f) {
    f.Field("Index", Index);
    f.Field("Model", Model);
}

void SkinMaterial::Fields(sl::FieldSet& f) {
    f.Field("color", color);
    f.Enum("shape", shape,
           {{"Keep", SkinShape::Keep},
            {"Box", SkinShape::Box},
            {"Sphere", SkinShape::Sphere},
            {"Capsule", SkinShape::Capsule},
            {"Cylinder", SkinShape::Cylinder}});
}

void Skin::Fields(sl::FieldSet& f) {
    f.Field("Index", Index);
    f.Field("Material", Material);
}

void SkinChanger::Fields(sl::FieldSet& f) {
    f.Field("hatsSlots", hatsSlots);
    f.Field("glovesSlots", glovesSlots);
    f.Field("playerSkinSlots", playerSkinSlots);
    f.Field("glovesSkins", glovesSkins);
    f.Field("hatSkins", hatSkins);
    f.Field("playerSkins", playerSkins);
}

void SkinChanger::Start() {
    // Must run before the first skin is applied, or Keep would bring back a skin's shape instead
    // of the renderer's own. An empty slot still adds an entry, so that an index means the same
    // renderer in both lists.
    for (const auto& slot : playerSkinSlots) originalMeshes_.push_back(slot ? slot->mesh : sl::PrimitiveMesh::Box);
    // A level played on its own has no saved state to follow.
    SaveLoadSystem* save = SaveLoadSystem::InstanceOrNull();
    if (!save) return;
    ShopData& shop = save->Data().Shop;
    shop.CurrentGloves.OnValueChanged.Subscribe(this, &SkinChanger::Shop_CurrentGlovesChanged);
    shop.CurrentHat.OnValueChanged.Subscribe(this, &SkinChanger::Shop_CurrentHatChanged);
    shop.CurrentPlayerSkin.OnValueChanged.Subscribe(this, &SkinChanger::Shop_CurrentSkinChanged);
    subscribed_ = true;
    ChangeCurrentGlovesModel(shop.CurrentGloves.Value());
    ChangeCurrentHatModel(shop.CurrentHat.Value());
    ChangeCurrentPlayerSkin(shop.CurrentPlayerSkin.Value());
}

void SkinChanger::OnDestroy() {
    SaveLoadSystem* save = SaveLoadSystem::InstanceOrNull();
    // subscribed_ stays false when Start found no save, and then there is nothing to take back.
    if (!save || !subscribed_) return;
    ShopData& shop = save->Data().Shop;
    shop.CurrentGloves.OnValueChanged.Unsubscribe(this, &SkinChanger::Shop_CurrentGlovesChanged);
    shop.CurrentHat.OnValueChanged.Unsubscribe(this, &SkinChanger::Shop_CurrentHatChanged);
    shop.CurrentPlayerSkin.OnValueChanged.Unsubscribe(this, &SkinChanger::Shop_CurrentSkinChanged);
}

void SkinChanger::ChangeCurrentHatModel(int skinIndex) {
    // The loop has no early exit: of duplicate indexes the last entry wins, and an index not in
    // the list leaves the previous model in place.
    for (const Equip& e : hatSkins) {
        if (e.Index == skinIndex) currentHatModel = e.Model;
    }
    // A saved hat of 0 means no hat: the slots are emptied and stay so, whatever currentHatModel
    // still holds.
    defaultHatModel = SLS::Data().Shop.CurrentHat.Value() == 0;
    SetHatModel(currentHatModel, defaultHatModel);
}

void SkinChanger::ChangeCurrentGlovesModel(int skinIndex) {
    for (const Equip& e : glovesSkins) {
        if (e.Index == skinIndex) currentGloveModel = e.Model;
    }
    defaultGlovesModel = SLS::Data().Shop.CurrentGloves.Value() == 0;
    SetGlovesModel(currentGloveModel, defaultGlovesModel);
}

void SkinChanger::ChangeCurrentPlayerSkin(int skinIndex) {
    for (const Skin& s : playerSkins) {
        if (s.Index == skinIndex) currentSkinMaterial = s.Material;
    }
    SetPlayerSkin(currentSkinMaterial);
}

void SkinChanger::SetHatModel(const sl::PrefabRef& hatModel, bool defaultModel) {
    Attach(hatsSlots, hatModel, defaultModel);
}

void SkinChanger::SetGlovesModel(const sl::PrefabRef& glovesModel, bool defaultModel) {
    Attach(glovesSlots, glovesModel, defaultModel);
}

void SkinChanger::Attach(const std::vector<sl::Ref<sl::Transform>>& slots, const sl::PrefabRef& model, bool none) {
    for (const auto& ref : slots) {
        sl::Transform* slot = ref.Get();
        if (!slot) continue;
        for (sl::Transform* child : slot->children()) {
            // A second change within the same frame still finds the children the first one
            // condemned.
            if (child->gameObject().IsDestroyPending()) continue;
            // Gone from the picture at once; the object itself goes at the end of the frame.
            child->gameObject().SetActive(false);
            world().Destroy(&child->gameObject());
        }
        if (none || model.empty()) continue;
        sl::SceneLoader(world()).Instantiate(slot->gameObject().scene(), model.path, slot);
    }
}

void SkinChanger::SetPlayerSkin(const SkinMaterial& material) {
    for (size_t i = 0; i < playerSkinSlots.size(); ++i) {
        sl::MeshRenderer* r = playerSkinSlots[i].Get();
        if (!r) continue;
        r->color = material.color;
        // Keep takes 0, so the shapes sit one above the mesh values: Capsule, 3, becomes mesh
        // value 2. Both enums must therefore keep the same order. Keep with no remembered shape,
        // as before Start, leaves the mesh alone.
        r->mesh = material.shape == SkinShape::Keep
                      ? (i < originalMeshes_.size() ? originalMeshes_[i] : r->mesh)
                      : static_cast<sl::PrimitiveMesh>(static_cast<int>(material.shape) - 1);
    }
}
