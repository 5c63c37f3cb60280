#pragma once
#include "platform/object/Component.h"

class PlayerController;

// Holds the duel's camera and its look point: scaled by the size of the player's titan, so the
// framing of both fighters is the same whatever form reached the duel.
class CombatCameraRig : public sl::Component {
public:
    sl::Ref<PlayerController> player;
    float humanScale = 1.5f;  // the framing for a hunter, who has no titan graphics

    void LateUpdate() override;
    void Fields(sl::FieldSet& f) override;
};
