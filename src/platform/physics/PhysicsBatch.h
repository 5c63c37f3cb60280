#pragma once

namespace sl {

class World;

// While a batch is open (the activation of a scene load), a body's shape is rebuilt once for all
// the colliders that join or leave it, not once per collider; closing the last batch rebuilds
// the bodies that changed. Outside a batch every change rebuilds at once.
void BeginPhysicsBatch();
void EndPhysicsBatch(World& world);

}  // namespace sl
