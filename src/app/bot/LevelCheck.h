#pragma once
#include <string>
#include <vector>

#include "app/bot/RunTally.h"

namespace stompline {

struct LaunchOptions;

// A deadly object or set piece of a level: its kind and where it stands from the runner's start.
struct PlacedThing {
    std::string kind;
    double x = 0, z = 0;
};

// The share (0 to 1) of two levels' things that stand at the same place in both: the same kind,
// within a small distance along the track and in the same lane. Each thing pairs at most once.
double OverlapShare(const std::vector<PlacedThing>& a, const std::vector<PlacedThing>& b);

struct LevelCheckResult {
    LevelTally tally;
    std::string fault;  // empty: the level is sound and the bot won it
    std::vector<PlacedThing> things;
};

// Plays the level with saved number `level` from a fresh data folder with the bot, in this process.
LevelCheckResult PlayLevelForCheck(const LaunchOptions& options, int level, const std::string& dataDir);

}  // namespace stompline
