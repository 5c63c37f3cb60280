#pragma once
#include <vector>

#include "app/Script.h"
#include "platform/object/Math.h"
#include "platform/object/Object.h"

namespace sl {
class Button;
class Collider;
class Component;
class World;
}  // namespace sl
class LevelManager;
class MenuUI;
class PlayerController;

namespace stompline {

// An axis-aligned box in world units.
struct WorldBox {
    sl::Vec3 min{0.0f};
    sl::Vec3 max{0.0f};
    bool valid = false;
    bool Overlaps(const WorldBox& o) const;
    void Add(const WorldBox& o);
    sl::Vec3 Center() const { return (min + max) * 0.5f; }
};

// Plays the game like a player: between frames it reads the live scene and the state of the run
// and answers with the pointer events of the next frame, fractions of the screen as scripts give
// them. It never looks at level numbers or layouts, only at what stands on the track now.
class AutoPlayer {
public:
    // The events of the frame about to run (their frame is the world's current frame).
    std::vector<ScriptEvent> Decide(sl::World& world);
    // Before each run, buy the upgrades the coins pay for.
    void SetShopping(bool shop) { shopping_ = shop; }

    // What the track looks like to the bot, for the docs and tests.
    enum class Kind { Deadly, Gap, Swing, Land, Good, Bad, Ball, Smash };
    struct Thing {
        sl::Ref<sl::Component> owner;
        Kind kind = Kind::Bad;
        float value = 0;  // gain when the runner passes through it (negative: a loss)
        std::vector<sl::Ref<sl::Collider>> colliders;
        // Past boxes for predicting motion: (game time, box).
        std::vector<std::pair<double, WorldBox>> history;
        double period = 0;  // seconds; 0: not periodic (or not known yet)
        double periodCheckedAt = -1;
        bool moving = false;
    };

private:
    void NewLevel(sl::World& world, LevelManager* referee);
    void Gather(sl::World& world);
    void Observe(sl::World& world);
    WorldBox BoxAt(const Thing& t, double time) const;
    void EstimatePeriod(Thing& t, double now);
    float ChooseX(sl::World& world, PlayerController& player);
    void Run(sl::World& world, PlayerController& player, std::vector<ScriptEvent>& out);
    void Duel(sl::World& world, PlayerController& player, std::vector<ScriptEvent>& out);
    bool PressButton(sl::World& world, sl::Button* button, std::vector<ScriptEvent>& out);
    bool EndScreens(sl::World& world, std::vector<ScriptEvent>& out);
    bool Dialogs(sl::World& world, std::vector<ScriptEvent>& out);
    bool Shop(sl::World& world, std::vector<ScriptEvent>& out);
    bool BuyHat(sl::World& world, MenuUI& menu, std::vector<ScriptEvent>& out);
    void Tap(sl::World& world, std::vector<ScriptEvent>& out, float x, float y);
    void Swipe(sl::World& world, std::vector<ScriptEvent>& out, float dx, float dy);
    void Release(sl::World& world, std::vector<ScriptEvent>& out);
    void Emit(sl::World& world, std::vector<ScriptEvent>& out, sl::PointerAction a, float x, float y);
    // A place on the screen where a touch reaches the game's input surface, not a button.
    bool FreeSpot(sl::World& world, float& x, float& y) const;

    sl::Ref<LevelManager> referee_;
    std::vector<Thing> things_;
    long long gatheredAt_ = -1000;
    // The finger.
    bool down_ = false;
    float fx_ = 0.5f, fy_ = 0.3f;
    std::vector<ScriptEvent> pending_;  // events planned for later frames
    long long busyUntil_ = 0;           // no new gesture before this frame
    float chosenX_ = 0;
    bool hasChoice_ = false;
    int dodgedCount_ = -1;  // the hammer blow already dodged
    long long lastTap_ = -1000;
    bool shopping_ = false;
    enum class HatStep { Open, Tab, Buy, Close, Done };
    HatStep hatStep_ = HatStep::Done;
    long long hatWaitUntil_ = 0;
};

}  // namespace stompline
