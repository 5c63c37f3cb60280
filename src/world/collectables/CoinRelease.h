#pragma once
#include <vector>

#include "platform/object/Object.h"

namespace sl {
class Transform;
class World;
}  // namespace sl
class CollectableCoin;
class PlayerController;

// Pops coins out of a broken or dead owner: walks them from the first and, before each, draws a
// bound in 1 .. count - 1 (1 for a single coin); stops once that many are out. At least one coin
// always comes out and few are likelier than many. Coins that no longer exist are skipped. With
// detach each coin is first moved under newParent (the scene root when null), so it outlives an
// owner about to be destroyed. Returns the number released.
int ReleaseCoins(sl::World& world, const std::vector<sl::Ref<CollectableCoin>>& coins, PlayerController* player,
                 bool detach = false, sl::Transform* newParent = nullptr);
