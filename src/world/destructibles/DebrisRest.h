#pragma once
#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Object.h"

namespace sl {
class Rigidbody;
}

// Puts the loose pieces of something broken (bricks, a ragdoll, a flying head) to rest, so a level
// costs no more per frame the more of it has been smashed: a piece that has been still for restTime,
// or has tumbled for maxLifetime, becomes a kinematic body that nothing touches (it stays where it
// lies, as rubble); one that fell off the track below fallLimit is removed.
class DebrisRest : public sl::Component {
public:
    float restSpeed = 0.3f;    // units (and radians) per second under which a piece counts as still
    float restTime = 0.4f;     // seconds of game time a piece must stay still
    float maxLifetime = 4.0f;  // seconds of game time after which a piece is stopped anyway
    float fallLimit = -6.0f;   // world height under which a piece is removed

    // Starts watching these bodies (again: the clock starts anew for all of them).
    void Watch(const std::vector<sl::Rigidbody*>& bodies);
    // Pieces still moving.
    int Moving() const;

    void FixedUpdate() override;
    void Fields(sl::FieldSet& f) override;

private:
    struct Piece {
        sl::Ref<sl::Rigidbody> body;
        float still = 0;
    };
    void Settle(sl::Rigidbody& body);
    std::vector<Piece> pieces_;
    float age_ = 0;
};
