#pragma once
#include "core/IInteractable.h"
#include "platform/object/Component.h"

// Track triggers of the hunter's swing; each reacts to the player's entry only, every time.

// Starts the swing and the flying speed.
class SwingTrigger : public sl::Component, public IInteractable {
public:
    float flySpeed = 20;
    void Interact() override {}
    void Interact(PlayerController* player) override;
    void Interact(Villager* /*villager*/) override {}
    void Fields(sl::FieldSet& f) override;
};

// Ends the swing and gives back the running speed of the first form.
class LandTrigger : public sl::Component, public IInteractable {
public:
    void Interact() override {}
    void Interact(PlayerController* player) override;
    void Interact(Villager* /*villager*/) override {}
    // The speed the player runs at after landing: the first form's, or without a form table the
    // speed it ran at before the swing began.
    static float RunningSpeed(PlayerController& player);
};

// A flip with a jump effect.
class FlipTrigger : public sl::Component, public IInteractable {
public:
    void Interact() override {}
    void Interact(PlayerController* player) override;
    void Interact(Villager* /*villager*/) override {}
};
