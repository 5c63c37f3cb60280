/*
 * Gives a duel place its fixed pose, its links and its warning effect. Once Start has copied the
 * transform, Position and Rotation return the copies, so moving the object later does not move the
 * place.
 */
#include "combat/CombatPlace.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/object/Transform.h"

SL_REGISTER_COMPONENT(CombatPlace);

void CombatPlace::Fields(sl::FieldSet& f) {
    f.Field("combatCamera", combatCamera);
    f.Field("leftSidePlace", leftSidePlace);
    f.Field("righSidePlace", righSidePlace);
    f.Field("nextPlace", nextPlace);
    f.Field("warningVfx", warningVfx);
}

void CombatPlace::Start() {
    position = transform().position();
    rotation = transform().rotation();
    // Set after both copies, since the readers trust them as soon as this is true.
    cached_ = true;
}

sl::Vec3 CombatPlace::Position() const { return cached_ ? position : transform().position(); }

sl::Quat CombatPlace::Rotation() const { return cached_ ? rotation : transform().rotation(); }

void CombatPlace::PlayWarningVfx() {
    if (sl::ParticleSystem* vfx = warningVfx.Get()) vfx->Play();
}
