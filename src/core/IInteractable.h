#pragma once

class PlayerController;
class Villager;

// Anything on the track that reacts to a touch: by the player's character, by a running villager,
// or by something else (the enemy titan on a finish wall).
class IInteractable {
public:
    virtual ~IInteractable() = default;
    virtual void Interact() = 0;
    virtual void Interact(PlayerController* playerController) = 0;
    virtual void Interact(Villager* villager) = 0;
};
