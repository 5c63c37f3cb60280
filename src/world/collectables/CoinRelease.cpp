/*
 * Releases a random share of a coin list, redrawing the limit at each step.
 */
#include "world/collectables/CoinRelease.h"

#include <algorithm>

#include "platform/device/Random.h"
#include "platform/loop/World.h"
#include "platform/object/GameObject.h"
#include "world/collectables/CollectableCoin.h"

int ReleaseCoins(sl::World& world, const std::vector<sl::Ref<CollectableCoin>>& coins, PlayerController* player,
                 bool detach, sl::Transform* newParent) {
    const int count = static_cast<int>(coins.size());
    int released = 0;
    for (const sl::Ref<CollectableCoin>& ref : coins) {
        // The upper bound is exclusive. With 4 coins the draw is 1 to 3: the first coin always
        // passes, the second needs a 2 or 3, the third needs a 3, and the fourth never comes out
        // after three releases.
        const int bound = world.random().Range(1, std::max(1, count - 1) + 1);
        if (released >= bound) break;
        CollectableCoin* coin = ref.Get();
        if (!coin || coin->gameObject().IsDestroyPending()) continue;
        if (detach) coin->transform().SetParent(newParent, true);
        coin->Interact(player);
        ++released;
    }
    return released;
}
