/*
 * Reads and changes the coin cell of the live saved state, keeps the balance within 0 and INT_MAX,
 * and traces each change.
 */
#include "save/CoinsBalance.h"

#include <climits>
#include <string>

#include "platform/device/Trace.h"
#include "platform/loop/World.h"
#include "save/SaveLoadSystem.h"

int CoinsBalance::Value() { return SLS::Data().Game.Coins.Value(); }

int CoinsBalance::Add(int amount, std::string_view source) {
    auto& coins = SLS::Data().Game.Coins;
    // Summed in long long because int could overflow: INT_MAX plus 1 is then clamped to INT_MAX
    // below.
    const long long next = static_cast<long long>(coins.Value()) + amount;
    const int balance = next < 0 ? 0 : next > INT_MAX ? INT_MAX : static_cast<int>(next);
    coins.SetValue(balance);
    if (SaveLoadSystem* sls = SaveLoadSystem::InstanceOrNull()) {
        sls->world().trace().Write("coins",
                                   {{"balance", balance}, {"change", amount}, {"source", std::string(source)}});
    }
    return balance;
}
