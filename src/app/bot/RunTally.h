#pragma once
#include <string>
#include <vector>

namespace sl {
class World;
}

namespace stompline {

// What happened to each level of a run, read from the game's own events as they are written.
struct LevelTally {
    int level = 0;     // the saved level number
    std::string name;  // its scene
    bool decided = false;
    bool won = false;
    double seconds = 0;     // game time from the level's load to its end
    long long coins = 0;    // coins gained in the level, the reward included
    double multiplier = 0;  // the reward multiplier of a win
    int form = 1;           // the largest titan form reached
    int deaths = 0;
    std::string Line() const;  // "level03: won in 21.4 s, coins 140, x2.4, form 3, deaths 0"
};

class RunTally {
public:
    explicit RunTally(sl::World& world);
    ~RunTally();
    const std::vector<LevelTally>& levels() const { return levels_; }
    int wins() const;
    // Frames since the last level was decided (-1 when none was).
    long long framesSinceDecided() const;

private:
    sl::World& world_;
    std::vector<LevelTally> levels_;
    double loadedAt_ = 0;
    long long decidedFrame_ = -1;
};

}  // namespace stompline
