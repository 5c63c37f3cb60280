#pragma once
#include <string_view>

// Every change of the saved coin balance goes through here, so that the trace records each one
// with its source ("reward", "coin", "upgrade", ...). The balance never goes below zero.
class CoinsBalance {
public:
    // Adds amount (negative to spend) to GameData.Coins and writes the "coins" trace event.
    // Returns the new balance.
    static int Add(int amount, std::string_view source);
    static int Value();
};
