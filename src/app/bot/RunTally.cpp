/*
 * Keeps one tally per loaded level, built from the world's trace events as they are written. A
 * level_loaded event opens a new tally and the other events handled here change the newest one.
 * The listener holds a pointer to this object, so the destructor has to take it off the trace.
 */
#include "app/bot/RunTally.h"

#include <fmt/format.h>

#include "platform/device/Trace.h"
#include "platform/loop/World.h"

namespace stompline {

std::string LevelTally::Line() const {
    std::string out = fmt::format("{}: {} in {:.1f} s, coins {}", name.empty() ? fmt::format("level {}", level) : name,
                                  !decided ? "undecided"
                                  : won    ? "won"
                                           : "lost",
                                  seconds, coins);
    if (won) out += fmt::format(", x{:.1f}", multiplier);
    out += fmt::format(", form {}, deaths {}", form, deaths);
    return out;
}

RunTally::RunTally(sl::World& world) : world_(world) {
    world_.trace().SetListener([this](const std::string& event, const nlohmann::ordered_json& m) {
        const double now = world_.time().timeAsDouble();
        if (event == "level_loaded") {
            LevelTally t;
            t.level = m.value("level", 0);
            t.name = m.value("name", std::string());
            levels_.push_back(t);
            loadedAt_ = now;
            return;
        }
        if (levels_.empty()) return;
        LevelTally& t = levels_.back();
        // The first level_end settles the level; a later one leaves its result, time and frame
        // alone.
        if (event == "level_end" && !t.decided) {
            t.decided = true;
            t.won = m.value("win", false);
            t.seconds = now - loadedAt_;
            decidedFrame_ = world_.time().frameCount();
        } else if (event == "coins") {
            // Not tied to decided, so coins that arrive after the level's end still count towards
            // it.
            t.coins += m.value("change", 0LL);
        } else if (event == "level_reward") {
            t.multiplier = m.value("multiplier", 0.0);
        } else if (event == "transformation") {
            t.form = std::max(t.form, m.value("index", 1));
        } else if (event == "deadly_obstacle" && !t.decided) {
            ++t.deaths;
        }
    });
}

RunTally::~RunTally() { world_.trace().SetListener(nullptr); }

int RunTally::wins() const {
    int n = 0;
    for (const LevelTally& t : levels_) n += t.decided && t.won;
    return n;
}

// Loading the next level does not reset the frame: with a level decided at frame 500, frame 620
// gives 120 even if another level is running by then.
long long RunTally::framesSinceDecided() const {
    return decidedFrame_ < 0 ? -1 : world_.time().frameCount() - decidedFrame_;
}

}  // namespace stompline
