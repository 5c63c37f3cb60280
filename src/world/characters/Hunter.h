#pragma once
#include "platform/object/Object.h"
#include "platform/tween/Tween.h"
#include "world/InteractableBehavior.h"

namespace sl {
class ParticleSystem;
class Transform;
}  // namespace sl
class AIAnimatorController;
class CameraShakePreset;
class CollisionHandler;
class HunterAttackHandler;

// A hunter waiting by the track: strikes whenever the player enters its approach zone. A marker
// on the ground grows where the blow lands; a player inside the hit zone while the blow is live
// loses transformation progress.
class Hunter : public InteractableBehavior {
public:
    static constexpr int kHitCost = 3;  // progress lost to one blow

    sl::Ref<AIAnimatorController> animatorController;
    sl::Ref<HunterAttackHandler> attackHandler;
    sl::Ref<CollisionHandler> collisionHandler;
    sl::Ref<sl::Transform> attackArea;
    float areaAppearTime = 0.7f;
    sl::Ref<sl::ParticleSystem> attackVfx;
    sl::Ref<CameraShakePreset> shakeOnAttack;
    float attackAreaMaxSize = 1;
    float attackAreaMinSize = 0;

    using InteractableBehavior::Interact;
    void Interact(PlayerController* playerController) override;
    void Attack();
    void GenerateAttackArea();
    void HideAttackArea();
    bool HitZoneLive() const;

    void Start() override;
    void OnDestroy() override;
    void Fields(sl::FieldSet& f) override;

private:
    void AttackHandler_AttackBegin();
    void AttackHandler_AttackComplete();
    void HitZone_PlayerCollision(PlayerController* player);
    void SetHitZone(bool live);
    sl::Tween areaTween_;
};
