#pragma once
#include "platform/object/Component.h"
#include "platform/object/Math.h"
#include "player/PlayerCombatSide.h"

namespace sl {
class GameObject;
class ParticleSystem;
}  // namespace sl

// Where a fighter stands during a duel: linked to its neighbours and to the virtual camera that
// frames it. Its pose is taken once, when it starts, and every reader gets that pose.
class CombatPlace : public sl::Component, public ICombatPlace {
public:
    sl::Ref<sl::GameObject> combatCamera;
    sl::Ref<CombatPlace> leftSidePlace;
    sl::Ref<CombatPlace> righSidePlace;
    sl::Ref<CombatPlace> nextPlace;
    sl::Ref<sl::ParticleSystem> warningVfx;

    sl::GameObject* Camera() const { return combatCamera.Get(); }
    CombatPlace* LeftSidePlace() const { return leftSidePlace.Get(); }
    CombatPlace* RightSidePlace() const { return righSidePlace.Get(); }
    CombatPlace* NextPlace() const { return nextPlace.Get(); }
    // The pose cached at start; before its first frame the place reports where it stands now.
    sl::Vec3 Position() const override;
    sl::Quat Rotation() const;

    void PlayWarningVfx();

    void Start() override;
    void Fields(sl::FieldSet& f) override;

private:
    sl::Vec3 position{0.0f};
    sl::Quat rotation{1, 0, 0, 0};
    bool cached_ = false;
};
