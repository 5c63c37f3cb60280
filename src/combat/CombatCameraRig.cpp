/*
 * Keeps the rig at the size of the player's titan by setting its own scale anew on each
 * LateUpdate.
 */
#include "combat/CombatCameraRig.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/object/Transform.h"
#include "player/PlayerController.h"
#include "transformation/TransformationController.h"
#include "transformation/TransformationModel.h"

SL_REGISTER_COMPONENT(CombatCameraRig);

void CombatCameraRig::Fields(sl::FieldSet& f) {
    f.Field("player", player);
    f.Field("humanScale", humanScale);
}

void CombatCameraRig::LateUpdate() {
    const PlayerController* p = player.Get();
    const ::TransformationController* forms = p ? p->TransformationController() : nullptr;
    const TransformationModel* model = forms ? forms->TitanModel() : nullptr;
    // A missing link anywhere from player to graphics ends in null here, and the scale falls back
    // to humanScale, 1.5 by default.
    const sl::Transform* gfx = model ? model->Gfx() : nullptr;
    transform().SetLocalScale(sl::Vec3(gfx ? gfx->localScale().x : humanScale));
}
