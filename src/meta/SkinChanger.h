#pragma once
#include <vector>

#include "platform/data/FieldSet.h"
#include "platform/fx/MeshRenderer.h"
#include "platform/object/Component.h"
#include "platform/object/Math.h"

namespace sl {
class Transform;
}

// An item index and the model put on its slots.
struct Equip {
    int Index = 0;
    sl::PrefabRef Model;
    void Fields(sl::FieldSet& f);
};

// What a skin does to the renderers of the skin slots: their colour, and for some skins their
// shape. Keep leaves each renderer's own shape.
enum class SkinShape { Keep = 0, Box = 1, Sphere = 2, Capsule = 3, Cylinder = 4 };
struct SkinMaterial {
    sl::Color color = sl::Color::White();
    SkinShape shape = SkinShape::Keep;
    void Fields(sl::FieldSet& f);
    bool operator==(const SkinMaterial& o) const { return color == o.color && shape == o.shape; }
};

struct Skin {
    int Index = 0;
    SkinMaterial Material;
    void Fields(sl::FieldSet& f);
};

// On the character in the level: puts the worn skin, hat and gloves on the models and follows
// every change of the saved choice at once (the shop is open while the level waits).
class SkinChanger : public sl::Component {
public:
    std::vector<sl::Ref<sl::Transform>> hatsSlots;
    std::vector<sl::Ref<sl::Transform>> glovesSlots;
    std::vector<sl::Ref<sl::MeshRenderer>> playerSkinSlots;
    std::vector<Equip> glovesSkins;
    std::vector<Equip> hatSkins;
    std::vector<Skin> playerSkins;
    sl::PrefabRef currentGloveModel;
    sl::PrefabRef currentHatModel;
    SkinMaterial currentSkinMaterial;
    bool defaultHatModel = true;
    bool defaultGlovesModel = true;

    void Start() override;
    void OnDestroy() override;
    void Fields(sl::FieldSet& f) override;

    void ChangeCurrentHatModel(int skinIndex);
    void ChangeCurrentGlovesModel(int skinIndex);
    void ChangeCurrentPlayerSkin(int skinIndex);
    void SetHatModel(const sl::PrefabRef& hatModel, bool defaultModel);
    void SetGlovesModel(const sl::PrefabRef& glovesModel, bool defaultModel);
    void SetPlayerSkin(const SkinMaterial& material);

    void Shop_CurrentGlovesChanged(int index) { ChangeCurrentGlovesModel(index); }
    void Shop_CurrentHatChanged(int index) { ChangeCurrentHatModel(index); }
    void Shop_CurrentSkinChanged(int index) { ChangeCurrentPlayerSkin(index); }

private:
    void Attach(const std::vector<sl::Ref<sl::Transform>>& slots, const sl::PrefabRef& model, bool none);
    std::vector<sl::PrimitiveMesh> originalMeshes_;
    bool subscribed_ = false;
};
