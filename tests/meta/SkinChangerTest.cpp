/*
 * Runs a content level and checks how the player's equipment follows the choices stored in the
 * shop data. A test writes an index for the hat, gloves or skin, then reads the outcome from the
 * slots: child models for hats and gloves, mesh and colour for skins. Slots can be read only once
 * the level and its changer exist, so the tests wait for both and then let two frames pass.
 */
#include <gtest/gtest.h>

#include "meta/SkinChanger.h"
#include "platform/fx/MeshRenderer.h"
#include "platform/object/Transform.h"
#include "tests/ui/ScreensFixture.h"
#include "ui/MetaUI.h"
#include "ui/TutorialUI.h"

namespace {

// The runner of the first real level (a titan level) with the shop's choices on it.
class Equipment : public ScreensWorld {
protected:
    void Begin() {
        StartContentRun();
        // Waits for the component as well as the scene, because Changer() gives null until then
        // and the tests dereference it straight after Begin().
        ASSERT_TRUE(RunUntil([this] { return LevelScene() > 0 && Changer(); }));
        Frames(2);
    }
    // Looks the component up afresh on each call, in the scene at index 1. It gives null while the
    // scene, the object or the component is absent, so RunUntil can poll it.
    SkinChanger* Changer() const {
        sl::Scene* level = world_->scenes().GetSceneAt(1);
        sl::GameObject* o = level ? level->Find("Player/Equipment") : nullptr;
        return o ? o->GetComponent<SkinChanger>() : nullptr;
    }
    // Live models under a slot (one removed this frame is still there, inactive, until the frame ends).
    static int Worn(const sl::Transform& slot, const char* model) {
        int n = 0;
        for (const sl::Transform* c : slot.children()) {
            if (c->gameObject().activeSelf() && c->gameObject().name() == model) ++n;
        }
        return n;
    }
};

TEST_F(Equipment, AHatAndGlovesGoOnEveryFormAndComeOffAgain) {
    Begin();
    SkinChanger& changer = *Changer();
    ASSERT_EQ(changer.hatsSlots.size(), 5u) << "the hunter and four titan forms";
    ASSERT_EQ(changer.glovesSlots.size(), 10u);
    for (const auto& slot : changer.hatsSlots) ASSERT_TRUE(slot);
    SLS::Data().Shop.CurrentHat.SetValue(3);
    SLS::Data().Shop.CurrentGloves.SetValue(1);
    Frames(1);
    for (const auto& slot : changer.hatsSlots) EXPECT_EQ(Worn(*slot, "Hat"), 1) << slot->gameObject().name();
    for (const auto& slot : changer.glovesSlots) EXPECT_EQ(Worn(*slot, "Glove"), 1);
    SLS::Data().Shop.CurrentHat.SetValue(5);  // another hat replaces the first
    Frames(1);
    // Counts inactive children too, so this also proves that the replaced hat has left the slot
    // and was not merely switched off.
    for (const auto& slot : changer.hatsSlots) EXPECT_EQ(slot->childCount(), 1);
    EXPECT_EQ(changer.currentHatModel.path, "prefabs/meta/hats/party.json");
    SLS::Data().Shop.CurrentHat.SetValue(0);
    SLS::Data().Shop.CurrentGloves.SetValue(0);
    Frames(1);
    for (const auto& slot : changer.hatsSlots) EXPECT_EQ(slot->childCount(), 0);
    for (const auto& slot : changer.glovesSlots) EXPECT_EQ(slot->childCount(), 0);
}

TEST_F(Equipment, ASkinColoursAndShapesTheSlotsAndTheFirstSkinRestoresThem) {
    Begin();
    SkinChanger& changer = *Changer();
    ASSERT_FALSE(changer.playerSkinSlots.empty());
    sl::MeshRenderer& arm = *changer.playerSkinSlots[1];
    const sl::PrimitiveMesh own = arm.mesh;
    ASSERT_EQ(own, sl::PrimitiveMesh::Capsule);
    SLS::Data().Shop.CurrentPlayerSkin.SetValue(4);  // the boxy one
    // No frame runs between the write and this check, so the skin must be applied within SetValue
    // itself.
    for (const auto& slot : changer.playerSkinSlots) EXPECT_EQ(slot->mesh, sl::PrimitiveMesh::Box);
    EXPECT_EQ(arm.color, changer.playerSkins[4].Material.color);
    SLS::Data().Shop.CurrentPlayerSkin.SetValue(0);
    EXPECT_EQ(arm.mesh, own);
    EXPECT_EQ(arm.color, changer.playerSkins[0].Material.color);
}

TEST_F(Equipment, AnIndexWithNoEntryLeavesTheLastModelAndMaterial) {
    Begin();
    SkinChanger& changer = *Changer();
    SLS::Data().Shop.CurrentPlayerSkin.SetValue(2);
    SLS::Data().Shop.CurrentHat.SetValue(1);
    Frames(1);
    // Held by value, so the check below compares with the colour from before the index that has no
    // entry.
    const sl::Color worn = changer.playerSkinSlots[0]->color;
    SLS::Data().Shop.CurrentPlayerSkin.SetValue(77);
    SLS::Data().Shop.CurrentHat.SetValue(77);
    Frames(1);
    EXPECT_EQ(changer.playerSkinSlots[0]->color, worn);
    EXPECT_EQ(changer.currentHatModel.path, "prefabs/meta/hats/cap.json");
    EXPECT_EQ(Worn(*changer.hatsSlots[0], "Hat"), 1);
}

TEST_F(Equipment, TheSavedChoiceIsWornWhenTheLevelStarts) {
    StartContentRun();
    ASSERT_TRUE(RunUntil([this] { return SaveLoadSystem::InstanceOrNull() != nullptr; }));
    // Written before the wait for the level's changer, so the changer has to take up a stored
    // choice when it starts.
    SLS::Data().Shop.CurrentHat.SetValue(2);
    SLS::Data().Shop.CurrentPlayerSkin.SetValue(3);
    ASSERT_TRUE(RunUntil([this] { return LevelScene() > 0 && Changer(); }));
    Frames(2);
    EXPECT_EQ(Worn(*Changer()->hatsSlots[1], "Hat"), 1);
    EXPECT_EQ(Changer()->playerSkinSlots[0]->color, Changer()->playerSkins[3].Material.color);
}

}  // namespace
