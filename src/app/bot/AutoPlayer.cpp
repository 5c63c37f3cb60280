/*
 * Plays the game by itself through the pointer events a finger would give. Each call of Decide
 * sends the planned events that are due, updates what is known of the level's things, then lets
 * one handler act: dialogs and end screens first, then whatever the player's state calls for.
 * While running, ChooseX tries out places across the track against predicted boxes, and Run drags
 * the finger towards the best. Tap and Swipe queue their later events in pending_, and nothing new
 * is decided until these are out and busyUntil_ is reached. down_, fx_ and fy_ hold the finger's
 * state.
 */
#include "app/bot/AutoPlayer.h"

#include <algorithm>
#include <cmath>

#include "combat/CombatPlace.h"
#include "combat/EnemyCombatController.h"
#include "combat/EnemyController.h"
#include "combat/EnemyDodgeCombat.h"
#include "combat/PlayerBonusCombat.h"
#include "combat/PlayerCombatController.h"
#include "combat/PlayerDodgeCombat.h"
#include "combat/TapTimeBar.h"
#include "flow/LevelManager.h"
#include "flow/Tutorial.h"
#include "meta/AbstractShopPanel.h"
#include "meta/ShopPanels.h"
#include "platform/loop/World.h"
#include "platform/object/GameObject.h"
#include "platform/object/Scene.h"
#include "platform/object/SceneManager.h"
#include "platform/object/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "player/InputSystem.h"
#include "player/PlayerController.h"
#include "player/PlayerInputHandler.h"
#include "player/PlayerMoveHandler.h"
#include "player/PlayerStateHandler.h"
#include "player/PlayerSwingHandler.h"
#include "player/SwingTriggers.h"
#include "save/SaveLoadSystem.h"
#include "transformation/TransformationController.h"
#include "ui/LoseUI.h"
#include "ui/MenuUI.h"
#include "ui/MetaUI.h"
#include "ui/ReviveUI.h"
#include "ui/SdkDialogsUI.h"
#include "ui/ShopUI.h"
#include "ui/WinUI.h"
#include "world/characters/FoodPeople.h"
#include "world/characters/Hunter.h"
#include "world/characters/SillyTitan.h"
#include "world/characters/Villager.h"
#include "world/collectables/CollectableItem.h"
#include "world/destructibles/DestructableHouse.h"
#include "world/destructibles/DestructableWall.h"
#include "world/destructibles/TitanHand.h"
#include "world/traps/CannonBall.h"
#include "world/traps/CannonController.h"
#include "world/traps/GapTrap.h"
#include "world/traps/LogTrap.h"
#include "world/traps/SawBladeTrap.h"
#include "world/traps/SpikesPitTrap.h"

namespace stompline {

namespace {
constexpr double kHorizon = 2.4;       // seconds of running looked ahead
constexpr double kHistory = 12.0;      // seconds of motion kept per moving thing
constexpr double kPeriodWindow = 0.5;  // seconds compared when looking for a repeat
// Shortest repeat looked for; with a much smaller shift almost any smooth motion would seem to
// match itself.
constexpr double kMinPeriod = 0.4;
constexpr int kCandidates = 25;        // lateral places weighed every frame
constexpr float kDeadlyMargin = 0.3f;  // world units kept clear of a deadly box
// The value of a deadly thing. ChooseX also compares against it to tell deadly things from merely
// bad ones.
constexpr float kDeadly = -1.0e6f;
constexpr long long kTapFrames = 2;       // a tap: down, then up this many frames later
constexpr long long kFinalTapEvery = 14;  // frames between cuts of the bonus finish (0.2 s apart)

bool Alive(const sl::Component* c) { return c && c->gameObject().activeInHierarchy(); }

// Transforms the eight corners of a local box and takes their extremes as an axis-aligned world
// box. The bits of i choose the sign on each axis: i = 5 is (+x, -y, +z). For a turned box the
// result is larger than the box itself, which errs towards seeing a contact.
WorldBox Transformed(const sl::Transform& t, const sl::Vec3& center, const sl::Vec3& half) {
    WorldBox b;
    const sl::Mat4& m = t.localToWorldMatrix();
    for (int i = 0; i < 8; ++i) {
        const sl::Vec3 corner =
            center + sl::Vec3(i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y, i & 4 ? half.z : -half.z);
        const sl::Vec3 p = sl::Vec3(m * sl::Vec4(corner, 1.0f));
        if (!b.valid) {
            b.min = b.max = p;
            b.valid = true;
        } else {
            b.min = glm::min(b.min, p);
            b.max = glm::max(b.max, p);
        }
    }
    return b;
}

// The collider's box from its transform alone: reading it leaves the physics world untouched.
WorldBox BoundsOf(const sl::Collider& c) {
    const sl::Transform& t = c.gameObject().transform();
    if (const auto* box = dynamic_cast<const sl::BoxCollider*>(&c))
        return Transformed(t, box->center(), box->size() * 0.5f);
    if (const auto* sphere = dynamic_cast<const sl::SphereCollider*>(&c)) {
        const float r = sphere->radius();
        // A sphere is taken as the cube around it.
        return Transformed(t, c.center(), sl::Vec3(r));
    }
    if (const auto* capsule = dynamic_cast<const sl::CapsuleCollider*>(&c)) {
        // The height includes the round ends, so a capsule shorter than its diameter is taken as a
        // sphere of its radius.
        const float r = capsule->radius(), h = std::max(capsule->height() * 0.5f, r);
        sl::Vec3 half(r);
        switch (capsule->direction()) {
            case sl::CapsuleCollider::Direction::X: half.x = h; break;
            case sl::CapsuleCollider::Direction::Y: half.y = h; break;
            case sl::CapsuleCollider::Direction::Z: half.z = h; break;
        }
        return Transformed(t, c.center(), half);
    }
    // Any other shape counts as a unit cube around its centre, scaled by the transform: a rough
    // size only.
    return Transformed(t, c.center(), sl::Vec3(0.5f));
}

float Fraction(float v) { return std::clamp(v, 0.0f, 1.0f); }
}  // namespace

// Faces that just touch count as overlapping; an invalid box overlaps nothing.
bool WorldBox::Overlaps(const WorldBox& o) const {
    return valid && o.valid && min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y &&
           min.z <= o.max.z && o.min.z <= max.z;
}

// An invalid box acts as the empty one: adding it changes nothing, and adding to it copies the
// other.
void WorldBox::Add(const WorldBox& o) {
    if (!o.valid) return;
    if (!valid) {
        *this = o;
        return;
    }
    min = glm::min(min, o.min);
    max = glm::max(max, o.max);
}

// Stamps the event with the current frame and records the finger's state, so that later moves and
// releases start from where the finger really is. Coordinates outside 0..1 are clamped both in the
// event and in the record.
void AutoPlayer::Emit(sl::World& world, std::vector<ScriptEvent>& out, sl::PointerAction a, float x, float y) {
    out.push_back({world.time().frameCount(), a, Fraction(x), Fraction(y)});
    down_ = a != sl::PointerAction::Up;
    fx_ = Fraction(x);
    fy_ = Fraction(y);
}

// Lifts the finger where it last was. With the finger already up it does nothing, so it can end
// any path through a handler.
void AutoPlayer::Release(sl::World& world, std::vector<ScriptEvent>& out) {
    if (down_) Emit(world, out, sl::PointerAction::Up, fx_, fy_);
}

// Sends the Down now and queues the Up. Tapped at frame 100, the Up goes out at 102 and busyUntil_
// is 103, so the next decision falls in the frame after the lift.
void AutoPlayer::Tap(sl::World& world, std::vector<ScriptEvent>& out, float x, float y) {
    const long long now = world.time().frameCount();
    Release(world, out);
    Emit(world, out, sl::PointerAction::Down, x, y);
    pending_.push_back({now + kTapFrames, sl::PointerAction::Up, Fraction(x), Fraction(y)});
    // The queue owns the lift from here on; with down_ still true, Release would send a second Up.
    down_ = false;  // the planned release
    busyUntil_ = now + kTapFrames + 1;
    lastTap_ = now;
}

void AutoPlayer::Swipe(sl::World& world, std::vector<ScriptEvent>& out, float dx, float dy) {
    const long long now = world.time().frameCount();
    float x = 0.5f, y = 0.4f;
    // The result is not needed: without a free spot x and y keep the values set above.
    FreeSpot(world, x, y);
    const float x0 = Fraction(x - dx * 0.5f), y0 = Fraction(y - dy * 0.5f);
    Release(world, out);
    Emit(world, out, sl::PointerAction::Down, x0, y0);
    pending_.push_back({now + 1, sl::PointerAction::Move, Fraction(x0 + dx * 0.5f), Fraction(y0 + dy * 0.5f)});
    pending_.push_back({now + 2, sl::PointerAction::Up, Fraction(x0 + dx), Fraction(y0 + dy)});
    down_ = false;
    busyUntil_ = now + 3;
}

// Tries a few places in order and takes the first where the raycast hits something under an
// InputSystem, so that the touch steers the game and does not press what lies over it. When none
// is free, x and y stay as the caller set them.
bool AutoPlayer::FreeSpot(sl::World& world, float& x, float& y) const {
    static constexpr float kSpots[][2] = {{0.5f, 0.3f},  {0.5f, 0.42f}, {0.5f, 0.22f},
                                          {0.3f, 0.35f}, {0.7f, 0.35f}, {0.5f, 0.55f}};
    const float w = static_cast<float>(std::max(world.time().screenWidth(), 1));
    const float h = static_cast<float>(std::max(world.time().screenHeight(), 1));
    sl::EventSystem& events = world.System<sl::EventSystem>();
    for (const auto& s : kSpots) {
        const sl::RaycastResult hit = events.Raycast({s[0] * w, s[1] * h});
        if (hit && hit.object->GetComponentInParent<InputSystem>()) {
            x = s[0];
            y = s[1];
            return true;
        }
    }
    return false;
}

// Taps the button's centre, but only when a raycast there hits the button or something below it in
// the hierarchy. A covered button is thus reported as not pressed, and the tap does not land on
// whatever covers it. True means that a tap has begun, not that the button has reacted.
bool AutoPlayer::PressButton(sl::World& world, sl::Button* button, std::vector<ScriptEvent>& out) {
    if (!button || !button->gameObject().activeInHierarchy() || !button->IsInteractable()) return false;
    auto* rect = button->gameObject().GetComponent<sl::RectTransform>();
    if (!rect) return false;
    const sl::Rect r = rect->ScreenRect();
    if (r.width <= 0 || r.height <= 0) return false;
    const sl::RaycastResult hit = world.System<sl::EventSystem>().Raycast(r.center());
    bool under = false;
    for (const sl::Transform* t = hit ? &hit.object->transform() : nullptr; t; t = t->parent()) {
        if (&t->gameObject() == &button->gameObject()) under = true;
    }
    if (!under) return false;
    const float w = static_cast<float>(std::max(world.time().screenWidth(), 1));
    const float h = static_cast<float>(std::max(world.time().screenHeight(), 1));
    Tap(world, out, r.center().x / w, r.center().y / h);
    return true;
}

// True means that a dialog has the screen, even when none of its buttons could be pressed this
// frame; Decide then does nothing behind it.
bool AutoPlayer::Dialogs(sl::World& world, std::vector<ScriptEvent>& out) {
    sl::Scene* services = world.scenes().GetSceneByBuildIndex(0);
    if (!services) return false;
    // The publisher's dialogs lie over the game: consent is given, the rating prompt closed.
    std::vector<std::pair<sl::GameObject*, const char*>> open;
    for (sl::GameObject* root : services->GetRootGameObjects()) {
        for (auto* c : root->GetComponentsInChildren<Ondrel::UI::ConsentDialogUI>(true))
            open.emplace_back(c->panel.Get(), "ccept");
        for (auto* r : root->GetComponentsInChildren<Ondrel::UI::RatingPromptUI>(true))
            open.emplace_back(r->panel.Get(), "lose");
    }
    // The wanted texts lack their first letter, so a caption matches whether it begins with a
    // capital or not.
    for (const auto& [panel, wanted] : open) {
        if (!panel || !panel->activeInHierarchy()) continue;
        for (sl::Button* b : panel->GetComponentsInChildren<sl::Button>()) {
            bool match = false;
            for (sl::Text* t : b->gameObject().GetComponentsInChildren<sl::Text>())
                match |= t->parsedText().find(wanted) != std::string::npos;
            if (match && PressButton(world, b, out)) return true;
        }
        Release(world, out);
        return true;
    }
    return false;
}

// True when this frame went to shopping, be it a press or a wait for the shop's next screen. The
// caller must then leave the finger alone.
bool AutoPlayer::Shop(sl::World& world, std::vector<ScriptEvent>& out) {
    MenuUI* menu = MenuUI::InstanceOrNull();
    Ondrel::UI::MetaUI* meta = menu ? menu->MetaUI() : nullptr;
    // The shop covers the upgrade panel while a hat is bought.
    if (menu && hatStep_ != HatStep::Open && hatStep_ != HatStep::Done && BuyHat(world, *menu, out)) return true;
    if (!meta || !meta->IsShown()) return false;
    // An upgrade the coins pay for (its price shows the coin, not the advert).
    const auto paid = [](const sl::Ref<sl::Image>& coin) { return coin && coin->gameObject().activeInHierarchy(); };
    // A hat first when the coins reach it, or the upgrades would always take them first.
    if (BuyHat(world, *menu, out)) return true;
    if (paid(meta->powerBoostCoinIcon) && PressButton(world, meta->PowerBoostButton(), out)) return true;
    if (paid(meta->multiplierBoostCoinIcon) && PressButton(world, meta->MultiplierBoostButton(), out)) return true;
    return false;
}

// Once a level, when the coins reach the random hat's price: the shop, its hat tab, the buy
// button, and the shop closed again. Each step waits for the screen it opened.
bool AutoPlayer::BuyHat(sl::World& world, MenuUI& menu, std::vector<ScriptEvent>& out) {
    // Frames given to a screen to open or close before the next press.
    constexpr int kScreenWait = 30;
    const long long now = world.time().frameCount();
    if (hatStep_ == HatStep::Done) return false;
    // Waiting counts as handled, so that no touch starts the run while the shop is still opening.
    if (now < hatWaitUntil_) return true;
    Ondrel::UI::ShopUI* shop = menu.ShopUI();
    SaveLoadSystem* save = SaveLoadSystem::InstanceOrNull();
    HatShopPanel* hats = nullptr;
    // Without a shop the list is empty and hats stays null, which the steps below treat as a press
    // that failed.
    for (const auto& p : shop ? shop->shopPanels : std::vector<sl::Ref<IShopTab>>{}) {
        if (auto* h = dynamic_cast<HatShopPanel*>(p.Get())) hats = h;
    }
    // Presses the button and goes on to the next step. A failed press leads to Close, so that the
    // shop is not left standing open; when closing fails as well, the step becomes Done, which
    // ends the attempts for this level.
    const auto step = [&](sl::Button* button, HatStep next) {
        const bool pressed = PressButton(world, button, out);
        hatStep_ = pressed ? next : (hatStep_ == HatStep::Close ? HatStep::Done : HatStep::Close);
        hatWaitUntil_ = now + kScreenWait;
        return true;
    };
    switch (hatStep_) {
        case HatStep::Open: {
            // The shop's own price: the saved one, or the panel's start price before the first hat.
            const int saved = save ? save->Data().Shop.BuyItemCost.Value() : 0;
            const int price = saved > 0 ? saved : (hats ? hats->BuyHatItemCost() : 0);
            // Done lasts until NewLevel sets the step back to Open, so a price out of reach is not
            // looked at again in this level.
            if (!shop || !hats || !save || price <= 0 || save->Data().Game.Coins.Value() < price) {
                hatStep_ = HatStep::Done;
                return false;
            }
            // Under the loading cover or a dialog the button is out of reach: tried again later.
            if (!PressButton(world, shop->ShopButton(), out)) return false;
            hatStep_ = HatStep::Tab;
            hatWaitUntil_ = now + kScreenWait;
            return true;
        }
        case HatStep::Tab: return step(hats ? hats->selectButton.Get() : nullptr, HatStep::Buy);
        case HatStep::Buy: return step(hats ? hats->buyItemButton.Get() : nullptr, HatStep::Close);
        case HatStep::Close: return step(shop ? shop->closeButton.Get() : nullptr, HatStep::Done);
        case HatStep::Done: break;
    }
    return false;
}

// A screen that is shown claims the frame even when its button cannot be pressed yet, so that
// nothing is done behind it.
bool AutoPlayer::EndScreens(sl::World& world, std::vector<ScriptEvent>& out) {
    MenuUI* menu = MenuUI::InstanceOrNull();
    if (!menu) return false;
    if (auto* revive = menu->ReviveUI(); revive && revive->IsShown()) {
        // A revival by advert first; without one, the screen's way on.
        if (PressButton(world, revive->reviveButton.Get(), out)) return true;
        if (PressButton(world, revive->continueButton.Get(), out)) return true;
        Release(world, out);
        return true;
    }
    if (auto* win = menu->WinUI(); win && win->IsShown()) {
        PressButton(world, win->continueButton.Get(), out);
        // After a successful press this does nothing, since Tap has set down_ to false and queued
        // the lift. Otherwise it lifts a finger still held from the run.
        Release(world, out);
        return true;
    }
    if (auto* lose = menu->loseUI.Get(); lose && lose->IsShown()) {
        PressButton(world, lose->restartButton.Get(), out);
        Release(world, out);
        return true;
    }
    return false;
}

// Forgets the last level's things, its chosen place and its dodged blow, and allows one more hat
// purchase. Decide calls it when it meets a LevelManager other than the one it knows.
void AutoPlayer::NewLevel(sl::World& world, LevelManager* referee) {
    referee_.Reset(referee);
    hatStep_ = HatStep::Open;
    hatWaitUntil_ = 0;
    things_.clear();
    gatheredAt_ = -1000;
    hasChoice_ = false;
    dodgedCount_ = -1;
    Gather(world);
}

// Rebuilds the list of things worth weighing from the level's scene. A component already known
// keeps its Thing, and with it the history and period learnt so far; a new one starts without
// history, and one no longer found is dropped. Decide repeats this once 30 frames have passed, to
// pick up things that came or went during the run.
void AutoPlayer::Gather(sl::World& world) {
    gatheredAt_ = world.time().frameCount();
    LevelManager* referee = referee_.Get();
    if (!referee) return;
    sl::Scene* scene = &referee->gameObject().scene();
    std::vector<Thing> fresh;
    const auto add = [&](sl::Component* c, Kind kind, float value) {
        // Known things are moved out of things_ here. The whole list is replaced at the end, so
        // nothing else may read it in between.
        for (Thing& t : things_) {
            if (t.owner.Get() == c) {
                fresh.push_back(std::move(t));
                return;
            }
        }
        Thing t;
        t.owner.Reset(c);
        t.kind = kind;
        t.value = value;
        for (sl::Collider* col : c->gameObject().GetComponentsInChildren<sl::Collider>()) t.colliders.emplace_back(col);
        // Without a collider there is no box to predict, so the component is left out.
        if (!t.colliders.empty()) fresh.push_back(std::move(t));
    };
    for (sl::GameObject* root : scene->GetRootGameObjects()) {
        for (auto* c : root->GetComponentsInChildren<LogTrap>()) add(c, Kind::Deadly, kDeadly);
        for (auto* c : root->GetComponentsInChildren<SawBladeTrap>()) add(c, Kind::Deadly, kDeadly);
        for (auto* c : root->GetComponentsInChildren<SpikesPitTrap>()) add(c, Kind::Deadly, kDeadly);
        for (auto* c : root->GetComponentsInChildren<GapTrap>()) add(c, Kind::Gap, kDeadly);
        // The last argument is the score for meeting the thing. One swing is worth a tenth of what
        // a deadly thing costs, so it draws the runner strongly but not through a trap.
        for (auto* c : root->GetComponentsInChildren<SwingTrigger>()) add(c, Kind::Swing, 1.0e5f);
        // Landing places score nothing; ChooseX needs them to know where a simulated flight ends.
        for (auto* c : root->GetComponentsInChildren<LandTrigger>()) add(c, Kind::Land, 0.0f);
        for (auto* c : root->GetComponentsInChildren<CannonBall>()) add(c, Kind::Ball, -60.0f);
        for (auto* c : root->GetComponentsInChildren<CollectableItem>()) {
            // The amount scales the value: a positive item of 3 is worth 36, and any other item of
            // 3 costs 54. An amount below 1 counts as 1.
            add(c, c->itemType == ItemType::Positive ? Kind::Good : Kind::Bad,
                (c->itemType == ItemType::Positive ? 12.0f : -18.0f) *
                    static_cast<float>(std::max(c->collectAmount, 1)));
        }
        for (auto* c : root->GetComponentsInChildren<Hunter>()) add(c, Kind::Bad, -40.0f);
        for (auto* c : root->GetComponentsInChildren<TitanHand>()) add(c, Kind::Bad, -20.0f);
        for (auto* c : root->GetComponentsInChildren<DestructableWall>()) add(c, Kind::Smash, 3.0f);
        for (auto* c : root->GetComponentsInChildren<DestructableHouse>()) add(c, Kind::Smash, 3.0f);
        for (auto* c : root->GetComponentsInChildren<CannonController>()) add(c, Kind::Smash, 3.0f);
        for (auto* c : root->GetComponentsInChildren<Villager>()) add(c, Kind::Smash, 2.0f);
        for (auto* c : root->GetComponentsInChildren<SillyTitan>()) add(c, Kind::Smash, 2.0f);
        for (auto* c : root->GetComponentsInChildren<FoodPeople>()) add(c, Kind::Smash, 2.0f);
    }
    things_ = std::move(fresh);
}

// Adds the present box of each thing to its history, which BoxAt later predicts from. Decide calls
// it even while a tap is under way, so that the histories have no holes.
void AutoPlayer::Observe(sl::World& world) {
    const double now = world.time().timeAsDouble();
    for (Thing& t : things_) {
        sl::Component* owner = t.owner.Get();
        if (!owner) continue;
        WorldBox box;
        for (const auto& ref : t.colliders) {
            if (const sl::Collider* c = ref.Get(); c && c->isActiveAndEnabled()) box.Add(BoundsOf(*c));
        }
        if (t.kind == Kind::Ball) {
            // Back in the barrel after each shot: its flight starts afresh.
            const auto* ball = static_cast<CannonBall*>(owner);
            if (!ball->Shown()) {
                t.history.clear();
                continue;
            }
        }
        // With all its colliders off, the thing gets no sample this time and keeps its older ones.
        if (!box.valid) continue;
        // When time has not moved on, a second sample would only repeat the first and give a time
        // step of zero for the speed.
        if (!t.history.empty() && t.history.back().first >= now) continue;
        // Compared with the oldest sample, not the last one, so slow motion adds up and is noticed
        // too.
        if (!t.moving && !t.history.empty() && glm::length(box.Center() - t.history.front().second.Center()) > 0.05f) {
            // It has just set off (traps may start with the run): its rest before says nothing
            // of its round.
            t.moving = true;
            // Only the newest sample at rest is kept, as the point where the motion begins.
            t.history.erase(t.history.begin(), t.history.end() - 1);
        }
        t.history.emplace_back(now, box);
        // At most one sample is added per call, so dropping one is enough to keep the length in
        // check.
        if (t.history.front().first < now - kHistory) t.history.erase(t.history.begin());
        // A ball's history covers a single flight, so no repeat is sought in it. For the rest the
        // search is costly and runs at most about twice a second for each thing.
        if (t.moving && t.kind != Kind::Ball && now - t.periodCheckedAt > 0.5) EstimatePeriod(t, now);
    }
}

namespace {
// Finds the first sample not before the time, then takes the closer of it and the one before. h
// must be in time order and not empty; a time beyond either end gives the sample at that end.
const WorldBox& Nearest(const std::vector<std::pair<double, WorldBox>>& h, double time) {
    auto it = std::lower_bound(h.begin(), h.end(), time, [](const auto& s, double v) { return s.first < v; });
    if (it == h.end()) return h.back().second;
    if (it != h.begin() && time - std::prev(it)->first < it->first - time) --it;
    return it->second;
}
}  // namespace

// Looks for the shift at which the last half second of motion best matches what came that much
// earlier. The error is a mean squared distance between centres, judged against the variance of
// the whole motion, so the same limits serve small and large movements. A period of 0 means that
// no repeat was found.
void AutoPlayer::EstimatePeriod(Thing& t, double now) {
    t.periodCheckedAt = now;
    // A swinging log says how long its swing takes; anything else shows it by repeating itself.
    if (const auto* log = dynamic_cast<const LogTrap*>(t.owner.Get()); log && log->moveDuration > 0) {
        // There and back: a moveDuration of 1.5 gives a period of 3 seconds.
        t.period = 2.0 * log->moveDuration;
        return;
    }
    const auto& h = t.history;
    const double span = h.back().first - h.front().first;
    // There must be room for the shortest period and the window compared, about 1 second of
    // history in all.
    if (span < kMinPeriod + kPeriodWindow + 0.1) return;
    sl::Vec3 mean(0.0f);
    for (const auto& s : h) mean += s.second.Center();
    mean /= static_cast<float>(h.size());
    double variance = 0;
    for (const auto& s : h) {
        const sl::Vec3 d = s.second.Center() - mean;
        variance += glm::dot(d, d);
    }
    variance /= static_cast<double>(h.size());
    // With almost no movement any shift would match.
    if (variance < 1e-4) return;
    double best = 0, bestError = 1e30;
    // The longest shift tried still leaves a full window of history before it, so each comparison
    // has real samples to look at.
    for (double p = kMinPeriod; p <= span - kPeriodWindow; p += 1.0 / 60.0) {
        double error = 0;
        int n = 0;
        for (auto it = h.rbegin(); it != h.rend() && it->first >= now - kPeriodWindow; ++it, ++n) {
            const sl::Vec3 d = it->second.Center() - Nearest(h, it->first - p).Center();
            error += glm::dot(d, d);
        }
        if (n == 0) break;
        error /= n;
        if (error < bestError) {
            bestError = error;
            best = p;
        }
        if (error < 0.002 * variance) break;  // the first repeat is the period, not its multiples
    }
    // The search stops early at an error under 0.2% of the variance, but its best shift is
    // accepted up to 2%, which leaves room for uneven frame times.
    t.period = bestError < 0.02 * variance ? best : 0;
}

// Predicts where the thing will be at the given time. It returns the last box for a thing at rest
// or a time not ahead, looks one round back when a whole round has been seen, and otherwise works
// from the present speed. Without history the box is invalid and so meets nothing.
WorldBox AutoPlayer::BoxAt(const Thing& t, double time) const {
    const auto& h = t.history;
    if (h.empty()) return {};
    const double now = h.back().first;
    if (!t.moving || time <= now) return h.back().second;
    if (t.period > 0 && now - h.front().first >= t.period) {
        // Goes back by whole periods into the part already seen: with now = 10, a period of 3 and
        // time = 12, the sample nearest to 9 answers.
        double past = time;
        while (past > now) past -= t.period;
        return Nearest(h, past);
    }
    if (t.period > 0) {
        // It repeats, but not a whole round has been seen: anywhere it has been, or is heading.
        WorldBox all;
        for (const auto& s : h) all.Add(s.second);
        if (h.size() >= 2) {
            const auto& [t1, b1] = h.back();
            const auto& [t0, b0] = h[h.size() - 2];
            // Speed from the last two samples; the lower limit on their distance in time keeps a
            // tiny gap from blowing it up.
            const sl::Vec3 v = (b1.Center() - b0.Center()) / static_cast<float>(std::max(t1 - t0, 1e-4));
            WorldBox ahead = b1;
            // Carried on for half a period at most, since a motion that goes there and back has
            // turned round by then.
            const sl::Vec3 shift = v * static_cast<float>(std::min(time - now, t.period * 0.5));
            ahead.min += shift;
            ahead.max += shift;
            all.Add(ahead);
        }
        return all;
    }
    // Not known to repeat: straight on at its present speed.
    if (h.size() < 2) return h.back().second;
    const auto& [t1, b1] = h.back();
    const auto& [t0, b0] = h[h.size() - 2];
    const sl::Vec3 v = (b1.Center() - b0.Center()) / static_cast<float>(std::max(t1 - t0, 1e-4));
    WorldBox b = b1;
    const sl::Vec3 shift = v * static_cast<float>(time - now);
    b.min += shift;
    b.max += shift;
    return b;
}

// Weighs kCandidates evenly spaced places across the track. For each it simulates the way there
// over kHorizon seconds, adds up the value of what the body would meet, and returns the x with the
// best total; on a tie the smaller x stays. It uses the MoveHandler without a test, which Run has
// made before calling.
float AutoPlayer::ChooseX(sl::World& world, PlayerController& player) {
    PlayerMoveHandler* move = player.MoveHandler();
    const sl::Vec3 p = player.transform().position();
    // Kept above zero so that a runner standing still is also simulated forwards; the search by z
    // further down needs a path that advances.
    const float speed = std::max(move->ForwardSpeed(), 0.5f);
    const float minX = move->minHorizontalPosition, maxX = move->maxHorizontalPosition;
    // Limit on the sideways speed in world units per second: with a lerpSpeed of 1 and a track 6
    // wide it is 5.4.
    const float lateral = std::max(0.1f, move->lerpSpeed * (maxX - minX) * 0.9f);
    // The runner's body, relative to its root.
    WorldBox body;
    for (sl::Collider* c : player.gameObject().GetComponentsInChildren<sl::Collider>()) {
        if (c->gameObject().CompareTag("Player") && c->isActiveAndEnabled()) body.Add(BoundsOf(*c));
    }
    // Without an enabled collider tagged Player, a body 1 wide, 2 high and 1 deep around the root
    // is assumed.
    if (!body.valid) body = {p - sl::Vec3(0.5f, 0.0f, 0.5f), p + sl::Vec3(0.5f, 2.0f, 0.5f), true};
    // Held as offsets from the root, so that bodyAt can set the same body at any simulated place.
    // Its size and height stay as they are now for the whole horizon.
    const sl::Vec3 lo = body.min - p, hi = body.max - p;
    const bool swingingNow = player.SwingHandler() && player.SwingHandler()->Swinging();
    const float landSpeed = std::max(LandTrigger::RunningSpeed(player), 0.5f);
    const double now = world.time().timeAsDouble();
    const float x0 = p.x;
    // Without an earlier choice the present place takes its part, so the cost of changing one's
    // mind starts from there.
    if (!hasChoice_) chosenX_ = x0;

    struct Ahead {
        const Thing* thing;
        WorldBox box;      // now; for a moving thing, stretched along the track for the timing
        float zFrom, zTo;  // runner root z while it may meet the thing
    };
    std::vector<Ahead> ahead, swings, lands;
    // Allows for at least 20 units a second, because a swing may carry the runner faster than it
    // runs: 2.4 * 20 + 10 is 58 units ahead.
    const float reachZ = p.z + static_cast<float>(kHorizon) * std::max(speed, 20.0f) + 10.0f;
    for (const Thing& t : things_) {
        const sl::Component* owner = t.owner.Get();
        if (!Alive(owner) || t.history.empty()) continue;
        if (const auto* ib = dynamic_cast<const InteractableBehavior*>(owner); ib && !ib->InteractionAvailable())
            continue;
        WorldBox box = t.history.back().second;
        const float stretch = t.moving ? 6.0f : 0.0f;
        // The root's z from where the body's front reaches the box to where its back leaves it. A
        // box from 20 to 22 and a body of 0.5 each way give 19.5 to 22.5. A moving thing gets 6
        // units more at both ends, since it may have shifted by the time the runner arrives.
        Ahead a{&t, box, box.min.z - stretch - hi.z, box.max.z + stretch - lo.z};
        if (a.zTo < p.z || a.zFrom > reachZ) continue;
        if (t.kind == Kind::Swing) swings.push_back(a);
        if (t.kind == Kind::Land) {
            lands.push_back(a);
            continue;
        }
        ahead.push_back(a);
    }

    const double step = 1.0 / 60.0;
    const int steps = static_cast<int>(kHorizon / step) + 1;
    struct At {
        float x, z;
        bool flying;
    };
    std::vector<At> path(static_cast<size_t>(steps));
    const auto bodyAt = [&](float x, float z) {
        return WorldBox{sl::Vec3(x, p.y, z) + lo, sl::Vec3(x, p.y, z) + hi, true};
    };
    float bestX = x0;
    double bestScore = -1e30;
    for (int i = 0; i < kCandidates; ++i) {
        // The first candidate is minX and the last maxX; on a track from -3 to 3 they lie 0.25
        // apart.
        const float x = minX + (maxX - minX) * static_cast<float>(i) / (kCandidates - 1);
        // Small costs for leaving the last choice and the present place. They settle near ties, so
        // the runner does not waver between places of about equal worth.
        double score = -0.6 * std::abs(x - chosenX_) - 0.3 * std::abs(x - x0);
        // The way there: the glide at full speed far from the target, easing in over its last
        // stretch; a swing spot on the way carries the runner fast until it lands.
        float px = x0, pz = p.z, v = speed;
        bool flying = swingingNow;
        const Ahead* usedSwing = nullptr;
        for (int k = 0; k < steps; ++k) {
            const WorldBox me = bodyAt(px, pz);
            if (!flying) {
                for (const Ahead& a : swings) {
                    // The swing last used cannot start a second flight, even if the body is still
                    // inside its box on landing.
                    if (&a != usedSwing && me.Overlaps(a.box)) {
                        flying = true;
                        // swings is complete before the candidates are tried, so a pointer into it
                        // stays valid.
                        usedSwing = &a;
                        v = static_cast<const SwingTrigger*>(a.thing->owner.Get())->flySpeed;
                        // The sooner it is reached the more it counts: the full value at once,
                        // half of it after one second.
                        score += a.thing->value / (1.0 + k * step);
                    }
                }
            } else {
                for (const Ahead& a : lands) {
                    if (me.Overlaps(a.box)) {
                        flying = false;
                        v = landSpeed;
                    }
                }
            }
            // Recorded before the step is taken, so the first entry is the present place at time
            // zero.
            path[static_cast<size_t>(k)] = {px, pz, flying};
            const float rest = x - px;
            // The sideways step is the smaller of the speed limit and 17% of the way left; with 1
            // unit to go it is 0.17 at most. copysign gives it back its direction.
            px += std::copysign(
                std::min(std::abs(rest), std::min(lateral * static_cast<float>(step), std::abs(rest) * 0.17f)), rest);
            pz += v * static_cast<float>(step);
        }
        for (const Ahead& a : ahead) {
            const Thing& t = *a.thing;
            if (t.kind == Kind::Swing) continue;  // counted on the way
            // Told by value, not by kind, so a gap counts as deadly like the traps do.
            const bool deadly = t.value <= kDeadly;
            const float margin = deadly ? kDeadlyMargin : 0.0f;
            // 0: clear; 1: only within the margin kept from deadly things; 2: the runner meets it.
            int met = 0;
            double first = 0;
            // The path is ordered by z, so a binary search finds the first step at which the thing
            // can be met, and the loop ends once the runner is past it.
            auto k = std::lower_bound(path.begin(), path.end(), a.zFrom, [](const At& s, float z) { return s.z < z; });
            for (; k != path.end() && k->z <= a.zTo && met < 2; ++k) {
                // In flight the runner passes over a gap; only steps on foot can meet it.
                if (t.kind == Kind::Gap && k->flying) continue;
                const double s = static_cast<double>(k - path.begin()) * step;
                WorldBox me = bodyAt(k->x, k->z);
                // Both boxes are taken for the same moment, s seconds from now, so a trap that
                // will have swung away by then does not count.
                const WorldBox it = t.moving ? BoxAt(t, now + s) : a.box;
                int here = me.Overlaps(it) ? 2 : 0;
                if (here == 0 && margin > 0) {
                    // Widened only sideways, the direction this choice can change.
                    me.min.x -= margin;
                    me.max.x += margin;
                    here = me.Overlaps(it) ? 1 : 0;
                }
                // Keeps the time of the first contact of the worst kind; a full meeting ends the
                // loop.
                if (here > met) {
                    met = here;
                    first = s;
                }
            }
            if (met == 0) continue;
            // The nearer the harm, the less time to mend it; a close shave costs a little.
            const double weight = deadly ? 2.0 - first / (kHorizon + 1.0) : 1.0 / (1.0 + first);
            score += t.value * weight * (met == 2 ? 1.0 : 0.05);
        }
        if (score > bestScore) {
            bestScore = score;
            bestX = x;
        }
    }
    // Remembered so that the next frame can charge for leaving this choice.
    chosenX_ = bestX;
    hasChoice_ = true;
    return bestX;
}

// Turns the chosen x into a drag of the finger. The place becomes a target from 0 to 1, and its
// distance from the move handler's own target, divided by sideSpeed, is how far the finger still
// has to go; each frame covers only a limited part of that.
void AutoPlayer::Run(sl::World& world, PlayerController& player, std::vector<ScriptEvent>& out) {
    PlayerMoveHandler* move = player.MoveHandler();
    if (!move) return;
    const float x = ChooseX(world, player);
    const float minX = move->minHorizontalPosition, maxX = move->maxHorizontalPosition;
    // On a track from -3 to 3 an x of 1.5 becomes 0.75; a track without width gives the middle.
    const float target = maxX > minX ? std::clamp((x - minX) / (maxX - minX), 0.0f, 1.0f) : 0.5f;
    const float side = move->sideSpeed > 0 ? move->sideSpeed : 1.0f;
    // Stays a tenth below the input handler's limit for one frame, or below 0.05 when there is no
    // handler.
    const float limit = 0.9f * (player.InputHandler() ? player.InputHandler()->maxInputPerFrame : 0.05f);
    const float d = std::clamp((target - move->TargetLerpValue()) / side, -limit, limit);
    // The first touch only puts the finger down; dragging begins in a later frame, from where it
    // landed.
    if (!down_) {
        float fx = 0.5f, fy = 0.3f;
        if (FreeSpot(world, fx, fy)) Emit(world, out, sl::PointerAction::Down, fx, fy);
        return;
    }
    // Close enough: the finger rests in place and no event is sent.
    if (std::abs(d) < 1e-4f) return;
    const float nx = fx_ + d;
    if (nx < 0.03f || nx > 0.97f) {
        Release(world, out);  // out of room: lift and touch down again in the middle
        return;
    }
    Emit(world, out, sl::PointerAction::Move, nx, fy_);
}

// Makes one move in a fight, chosen by the type of the player's combat behaviour: dodging, the
// bonus fight, or plain tapping for anything else, a missing behaviour included. The finger must
// be up on entry, since both a tap and a swipe begin with a Down; Decide sees to that.
void AutoPlayer::Duel(sl::World& world, PlayerController& player, std::vector<ScriptEvent>& out) {
    const long long now = world.time().frameCount();
    PlayerCombatController* mine = player.CombatController();
    CombatBehavior* side = mine ? mine->Behavior() : nullptr;
    LevelManager* referee = referee_.Get();
    EnemyController* enemy = referee ? referee->enemyController.Get() : nullptr;
    EnemyCombatController* theirs = enemy ? enemy->CombatController() : nullptr;
    CombatBehavior* rival = theirs ? theirs->CombatBehavior() : nullptr;
    float x = 0.5f, y = 0.4f;
    const bool free = FreeSpot(world, x, y);
    if (auto* dodge = dynamic_cast<PlayerDodgeCombat*>(side)) {
        auto* hammer = dynamic_cast<EnemyDodgeCombat*>(rival);
        if (!hammer) return;
        if (dodge->AttackEnable()) {
            if (free && now - lastTap_ >= 8) Tap(world, out, x, y);
            return;
        }
        // The blow falls where the runner stood when the hammer went up: jump off that place.
        ::CombatPlace* here = dodge->CombatPlace();
        // attackCount tells one blow from the next, and dodgedCount_ keeps the last one answered,
        // so that a blow gets one swipe and not another each time Decide comes back here.
        if (dodge->dodgeEnable && here && hammer->attackPlace.Get() == here && hammer->attackCount != dodgedCount_) {
            dodgedCount_ = hammer->attackCount;
            Swipe(world, out, here->LeftSidePlace() ? -0.3f : 0.3f, 0.0f);
        }
        return;
    }
    if (auto* bonus = dynamic_cast<PlayerBonusCombat*>(side)) {
        if (bonus->SwipeWindowOpen()) {
            Swipe(world, out, 0.3f, 0.0f);
            return;
        }
        if (bonus->TapWindowOpen()) {
            // Stop the needle on the best segment of the timing bar.
            TapTimeBar* bar = nullptr;
            if (MenuUI* menu = MenuUI::InstanceOrNull()) {
                for (auto* b : menu->gameObject().GetComponentsInChildren<TapTimeBar>()) bar = b;
            }
            // Only when the menu holds no bar is the level's own scene searched.
            if (!bar) {
                for (sl::GameObject* root : referee->gameObject().scene().GetRootGameObjects()) {
                    if (auto* b = root->GetComponentInChildren<TapTimeBar>()) bar = b;
                }
            }
            // The highest multiplier on the bar, 1 at least. The tap is held back until the
            // needle's present value reaches it; without a bar it goes out at once.
            int best = 1;
            if (bar) {
                for (const BarSegment& s : bar->barSegments) best = std::max(best, s.Multiplier);
            }
            if (free && (!bar || bar->DefineMultiplier() >= static_cast<float>(best))) Tap(world, out, x, y);
            return;
        }
        if (bonus->FinalPhase() && free && now - lastTap_ >= kFinalTapEvery) Tap(world, out, x, y);
        return;
    }
    // The tap duel: strike as fast as the duel takes blows.
    if (free && now - lastTap_ >= 5) Tap(world, out, x, y);
}

// Returns the events for this frame, possibly none. Planned events that are due get the current
// frame's number, so one whose own frame was passed over still goes out.
std::vector<ScriptEvent> AutoPlayer::Decide(sl::World& world) {
    std::vector<ScriptEvent> out;
    const long long now = world.time().frameCount();
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (it->frame <= now) {
            out.push_back({now, it->action, it->x, it->y});
            fx_ = it->x;
            fy_ = it->y;
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    LevelManager* referee = LevelManager::InstanceOrNull();
    if (referee && referee != referee_.Get()) NewLevel(world, referee);
    if (referee && now - gatheredAt_ >= 30) Gather(world);
    Observe(world);
    // The finger belongs to the unfinished tap or swipe until then; another event in between would
    // break the gesture.
    if (!pending_.empty() || now < busyUntil_) return out;
    // Stops at the first that claims the frame, so a dialog is dealt with before the end screen it
    // may cover.
    if (Dialogs(world, out) || EndScreens(world, out)) return out;
    PlayerStateHandler* states = referee ? referee->stateHandler.Get() : nullptr;
    PlayerController* player = referee ? referee->playerController.Get() : nullptr;
    if (!states || !player) {
        Release(world, out);
        return out;
    }
    switch (states->CurrentState()) {
        case PlayerState::Tutorial: {
            const Tutorial* start = referee->tutorial.Get();
            // Once the tutorial is past its start phase, the finger is left as it is.
            if (start && start->CurrentPhase() != TutorialPhase::Start) break;
            // A touch that did not start the run (it met the last level's surface) is lifted
            // and tried again.
            if (!down_ && shopping_ && Shop(world, out)) break;
            // The finger goes down in one frame and up in the next, over and over, until the state
            // changes.
            float x = 0.5f, y = 0.3f;
            if (down_)
                Release(world, out);
            else if (FreeSpot(world, x, y))
                Emit(world, out, sl::PointerAction::Down, x, y);
            break;
        }
        case PlayerState::Running:
        case PlayerState::Revive: Run(world, *player, out); break;
        case PlayerState::TapCombat:
        case PlayerState::DodgeCombat:
        case PlayerState::BonusCombat:
            // A finger still held from the run is lifted first, and the duel begins in a later
            // frame.
            if (down_) {
                Release(world, out);
                break;
            }
            Duel(world, *player, out);
            break;
        // In any other state there is nothing to steer, so the finger does not stay down.
        default: Release(world, out); break;
    }
    return out;
}

}  // namespace stompline
