/*
 * Offers two events, one plain and one carrying the player, together with helpers that tie an
 * owner's member function to either of them. An owner subscribes with a pointer to itself and a
 * method, and must pass the same pair again to unsubscribe.
 */
#pragma once
#include "core/Event.h"
#include "core/IInteractable.h"
#include "platform/object/Component.h"
#include "platform/object/Object.h"

namespace sl {
class Collider;
}

// A hit zone that only forwards contacts to its owner's handlers: no latch, no effects. The owner
// limits repeats by switching the zone's collider off.
class CollisionHandler : public sl::Component, public IInteractable {
public:
    Event<> OnCollision;
    Event<PlayerController*> OnPlayerCollision;
    sl::Ref<sl::Collider> collisionCollider;

    sl::Collider* CollisionCollider() const { return collisionCollider.Get(); }

    void Interact() override;
    void Interact(PlayerController* playerController) override;
    void Interact(Villager* villager) override;

    // Owner and method class are separate template parameters, so an owner can subscribe a handler
    // that it inherits from a base class.
    template <class O, class C>
    void SubscribeCollision(O* owner, void (C::*method)()) {
        OnCollision.Subscribe(owner, method);
    }
    template <class O, class C>
    void UnsubscribeCollision(O* owner, void (C::*method)()) {
        OnCollision.Unsubscribe(owner, method);
    }
    template <class O, class C>
    void SubscribePlayerCollision(O* owner, void (C::*method)(PlayerController*)) {
        OnPlayerCollision.Subscribe(owner, method);
    }
    template <class O, class C>
    void UnsubscribePlayerCollision(O* owner, void (C::*method)(PlayerController*)) {
        OnPlayerCollision.Unsubscribe(owner, method);
    }

    void Fields(sl::FieldSet& f) override;
};
