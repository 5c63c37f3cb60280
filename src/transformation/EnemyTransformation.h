#pragma once
#include "platform/object/Component.h"
#include "platform/object/Math.h"

// The enemy titan's look: human-sized until a combat starts, then a titan matched to the player's
// size (or kept small when it is set to win anyway).
class EnemyTransformation : public sl::Component {
public:
    bool humanGameplay = false;
    sl::Ref<sl::Transform> humanForm;
    sl::Ref<sl::Transform> titanForm;
    sl::Ref<sl::Transform> gfx;
    sl::Vec3 minScale{2, 2, 2};
    bool hideTitanOnStart = false;

    // Called by the enemy when a combat starts, with the player's titan graphics scale.
    void SetTitanForm(sl::Vec3 targetScale, bool enemyWin);

    void Start() override;
    void Fields(sl::FieldSet& f) override;
};
