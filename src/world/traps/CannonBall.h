#pragma once
#include "core/Event.h"
#include "platform/object/Math.h"
#include "platform/object/Object.h"
#include "world/InteractableBehavior.h"

namespace sl {
class Collider;
class MeshRenderer;
class ParticleSystem;
class TrailRenderer;
}  // namespace sl

// A cannon's one ball. Hidden in the barrel until fired; a hit costs the titan progress by its form
// and kills a running villager. Hidden again (and back in the barrel) after a hit.
class CannonBall : public InteractableBehavior {
public:
    Event<> OnHit;
    sl::Ref<sl::MeshRenderer> meshRenderer;
    sl::Ref<sl::ParticleSystem> collideVfx;
    sl::Ref<sl::TrailRenderer> trailVfx;
    sl::Vec3 startPosition{0.0f};
    sl::Vec3 startRotation{0.0f};
    int hitPointsDamage = 1;
    int killableTransformation = 1;
    int invulnerableTransformation = 4;

    void Init(int hitPointsDamage, int killableTransformation, int invulnerableTransformation);
    using InteractableBehavior::Interact;
    void Interact(PlayerController* player) override;
    void Interact(Villager* villager) override;
    void Show();
    void Hide();
    void ResetPosition();
    bool Shown() const { return shown_; }

    void Awake() override;
    void Fields(sl::FieldSet& f) override;

private:
    void HitAt();
    void SetShown(bool shown);
    bool shown_ = false;
};
