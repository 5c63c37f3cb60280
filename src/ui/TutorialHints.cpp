/*
 * Plays animated hints chosen by level number and takes them down on a touch. TutorialController
 * listens to GameFlow: a starting load plays the item at the level's index, and a finished load
 * moves the touch subscription to the current InputSystem. An item activates its object, then a
 * routine moves, scales, fades or types until it is stopped. Start stops the items, so none shows
 * before a level asks for it. Pausing remembers a hint only if it was playing, so resuming does
 * not bring back one the player has dismissed.
 */
#include "ui/TutorialHints.h"

#include <algorithm>
#include <cmath>

#include "core/GameFlow.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/device/Trace.h"
#include "platform/loop/World.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RichText.h"
#include "platform/ui/Text.h"
#include "player/InputSystem.h"

namespace Ondrel::UI {

SL_REGISTER_COMPONENT(Tutorial_DragToMove);
SL_REGISTER_COMPONENT(Tutorial_HoldToMove);
SL_REGISTER_COMPONENT(Tutorial_Swipe);
SL_REGISTER_COMPONENT(Tutorial_TapToPlay);
SL_REGISTER_COMPONENT(Tutorial_TypeText);
SL_REGISTER_COMPONENT(TutorialController);

namespace {
// The ease-in-out curve of the routines: flat at both ends.
float EaseInOut(float f) {
    // Without the clamp the curve turns back past its end: 1.5 would give 0 instead of 1.
    f = std::clamp(f, 0.0f, 1.0f);
    // For example 0.25 gives about 0.16, 0.5 gives 0.5 and 0.75 gives about 0.84.
    return f * f * (3.0f - 2.0f * f);
}
// Where a UI element stands in its parent: a rect not yet laid out has not moved its Transform.
sl::Vec3 LocalPoint(sl::Transform& t) {
    if (auto* rt = t.gameObject().GetComponent<sl::RectTransform>()) rt->Layout();
    return t.localPosition();
}
// A zero duration counts as already finished, which also avoids dividing by zero.
float Fraction(float t, float d) { return d > 0 ? std::clamp(t / d, 0.0f, 1.0f) : 1.0f; }
// There and back again over 2d: 0 -> 1 -> 0.
float PingPong(float t, float d) { return t < d ? Fraction(t, d) : 1.0f - Fraction(t - d, d); }
}  // namespace

// Samples the figure eight around center, starting at its right tip. With a = 100 the first point
// lies about 141 to the right, a quarter turn later the curve crosses the center, and at half a
// turn it reaches 141 to the left. The height stays within 50 either way.
std::vector<sl::Vec2> BernoulliLemniscate::GeneratePoint(const sl::Vec3& center, float a) {
    std::vector<sl::Vec2> points;
    constexpr float kSqrt2 = 1.4142135f;
    for (float t = 0; t < maxRotateAngle; t += accuracy) {
        const float s = std::sin(t);
        const float c = std::cos(t);
        const float d = 1.0f + s * s;
        points.emplace_back(center.x + a * kSqrt2 * c / d, center.y + a * kSqrt2 * c * s / d);
    }
    return points;
}

void TutorialItem::Play() { gameObject().SetActive(true); }
void TutorialItem::Stop() { gameObject().SetActive(false); }
bool TutorialItem::Playing() const { return gameObject().activeInHierarchy(); }

// --- drag: the figure eight ---

void Tutorial_DragToMove::Fields(sl::FieldSet& f) {
    f.Field("hand", hand);
    f.Field("leftInfinityCenter", leftInfinityCenter);
    f.Field("rightInfinityCenter", rightInfinityCenter);
    f.Field("moveTime", moveTime);
}

void Tutorial_DragToMove::Play() {
    TutorialItem::Play();
    if (!hand) return;
    // A hint stopped half-way leaves the hand on the curve; the next level starts from home.
    if (!homeKnown_) {
        // Read once, before the first move; a later reading could catch the hand somewhere on the
        // curve.
        home_ = LocalPoint(*hand);
        homeKnown_ = true;
    }
    // Must come before the routine, which takes the hand's position as the middle of the curve.
    hand->SetLocalPosition(home_);
    StartRoutine(MoveRoutine());
}

void Tutorial_DragToMove::Stop() {
    StopAllRoutines();
    if (hand) {
        // The tween runs apart from the routine and could still pull the hand away from home.
        sl::Tween::KillTweensOf(*hand);
        // The controller stops items before their first Play, when no home has been read yet and
        // home_ must not be applied.
        if (homeKnown_) hand->SetLocalPosition(home_);
    }
    TutorialItem::Stop();
}

sl::Routine Tutorial_DragToMove::MoveRoutine() {
    // The two centers are the foci of the curve, so a is half their distance: 200 apart gives 100.
    // Only the distance counts; the curve's place comes from the hand.
    const float a = leftInfinityCenter && rightInfinityCenter
                        ? 0.5f * glm::length(LocalPoint(*rightInfinityCenter) - LocalPoint(*leftInfinityCenter))
                        : 100.0f;
    const std::vector<sl::Vec2> points = BernoulliLemniscate::GeneratePoint(LocalPoint(*hand), a);
    // One pass is spread evenly over the points: 2 s over 100 points makes 0.02 s each.
    const float step = moveTime / static_cast<float>(points.size());
    // Play has to activate the object before starting this routine, or the loop would end at once.
    while (gameObject().activeInHierarchy()) {
        for (const sl::Vec2& p : points) {
            if (sl::Transform* h = hand.Get())
                sl::Tween::LocalMove(*h, sl::Vec3(p.x, p.y, 0), step).SetEase(sl::Ease::Linear);
            // As long as the tween above, so one short move ends about when the next begins.
            co_await sl::WaitForSeconds(step);
        }
        // Gives up a frame on every pass, whatever the waits inside amount to.
        co_await sl::NextFrame();
    }
}

// --- hold and move ---

void Tutorial_HoldToMove::Fields(sl::FieldSet& f) {
    f.Field("hand", hand);
    f.Field("moveTime", moveTime);
    f.Field("pressTime", pressTime);
    f.Field("interval", interval);
}

void Tutorial_HoldToMove::Play() {
    TutorialItem::Play();
    StopAllRoutines();
    if (hand) StartRoutine(Cycles());
}

sl::Routine Tutorial_HoldToMove::Cycles() {
    // With moveTime 1, pressTime 0.2 and interval 0.5 a cycle lasts 2.9 s: the hand is let go by
    // 2.4 s and rests for the remaining 0.5 s.
    const float period = interval + 2 * moveTime + 2 * pressTime;
    float t = 0;
    while (true) {
        // Looked up again after each wait, so a hand destroyed in the meantime ends the routine.
        sl::RectTransform* h = hand.Get();
        if (!h) co_return;
        // Press, slide left, across to the right, back to the middle, let go; then rest.
        float scale = 1.0f;
        float pivotX = 0.5f;
        // Ends of the phases. With the same numbers they fall at 0.2, 0.7, 1.7, 2.2 and 2.4 s; the
        // middle slide takes twice as long as the outer two because it crosses the full width.
        const float t1 = pressTime, t2 = t1 + 0.5f * moveTime, t3 = t2 + moveTime, t4 = t3 + 0.5f * moveTime,
                    t5 = t4 + pressTime;
        if (t < t1) {
            scale = 1.0f - 0.2f * Fraction(t, pressTime);
        } else if (t < t4) {
            scale = 0.8f;
            if (t < t2) {
                // The three slides join without a jump: the pivot goes from 0.5 to 0, from 0 to 1,
                // then from 1 back to 0.5.
                pivotX = 0.5f - 0.5f * EaseInOut(Fraction(t - t1, 0.5f * moveTime));
            } else if (t < t3) {
                pivotX = EaseInOut(Fraction(t - t2, moveTime));
            } else {
                pivotX = 1.0f - 0.5f * EaseInOut(Fraction(t - t3, 0.5f * moveTime));
            }
        } else if (t < t5) {
            scale = 0.8f + 0.2f * Fraction(t - t4, pressTime);
        }
        h->transform().SetLocalScale(sl::Vec3(scale));
        h->pivot = {pivotX, 0.5f};
        co_await sl::NextFrame();
        t += time().deltaTime();
        // Keeps the overrun instead of starting from 0, so the rhythm does not drift: 2.95 s in a
        // 2.9 s cycle goes on at 0.05.
        if (period > 0 && t >= period) t = std::fmod(t, period);
    }
}

// --- swipe ---

void Tutorial_Swipe::Fields(sl::FieldSet& f) {
    f.Field("hand", hand);
    f.Field("moveTime", moveTime);
}

void Tutorial_Swipe::Play() {
    TutorialItem::Play();
    StopAllRoutines();
    if (hand) StartRoutine(Cycles());
}

sl::Routine Tutorial_Swipe::Cycles() {
    float t = 0;
    const float half = 0.5f * moveTime;
    while (true) {
        sl::Image* h = hand.Get();
        sl::RectTransform* rt = h ? h->rectTransform() : nullptr;
        if (!rt) co_return;
        // Each half starts opaque in the middle and fades towards one side. With moveTime 1, at
        // 0.25 s the pivot is 0.25 and the alpha 0.5; at 0.75 s they are 0.75 and 0.5. At 0.5 s
        // the hand jumps back to the middle.
        if (t < half) {
            const float p = 1.0f - EaseInOut(Fraction(t, half));
            rt->pivot = {0.5f * p, 0.5f};
            h->SetAlpha(p);
        } else {
            const float p = EaseInOut(Fraction(t - half, half));
            rt->pivot = {0.5f + 0.5f * p, 0.5f};
            h->SetAlpha(1.0f - p);
        }
        co_await sl::NextFrame();
        t += time().deltaTime();
        if (moveTime > 0 && t >= moveTime) t = std::fmod(t, moveTime);
    }
}

// --- tap ---

void Tutorial_TapToPlay::Fields(sl::FieldSet& f) {
    f.Field("hand", hand);
    f.Field("circle", circle);
    f.Field("moveTime", moveTime);
    f.Field("interval", interval);
}

void Tutorial_TapToPlay::Play() {
    TutorialItem::Play();
    StopAllRoutines();
    // The routine changes only the ring's alpha, so its white is set here, and it starts unseen.
    if (circle) circle->SetColor(sl::Color(1, 1, 1, 0));
    if (hand) StartRoutine(Cycles());
}

sl::Routine Tutorial_TapToPlay::Cycles() {
    const float period = 2 * moveTime + interval;
    // The ring peaks when the hand is pressed deepest. With moveTime 1 it appears at 0.65 s, is
    // full at 1 s, when the hand's scale is 0.9, and is gone at 1.35 s, while the hand takes until
    // 2 s to recover.
    const float ringDelay = 0.65f * moveTime;
    const float ringTime = 0.35f * moveTime;
    float t = 0;
    while (true) {
        sl::RectTransform* h = hand.Get();
        if (!h) co_return;
        h->transform().SetLocalScale(sl::Vec3(1.0f - 0.1f * EaseInOut(PingPong(t, moveTime))));
        if (sl::Image* ring = circle.Get()) {
            // Before the delay the time would be negative, so the ring is held at 0; after its
            // fall PingPong stays at 0 through the rest.
            const float r = t < ringDelay ? 0.0f : EaseInOut(PingPong(t - ringDelay, ringTime));
            ring->SetAlpha(r);
        }
        co_await sl::NextFrame();
        t += time().deltaTime();
        if (period > 0 && t >= period) t = std::fmod(t, period);
    }
}

// --- typed text ---

void Tutorial_TypeText::Fields(sl::FieldSet& f) {
    f.Field("text", text);
    f.Field("time", time);
    f.Enum("timeType", timeType, {{"TimeForEachChar", TimeType::TimeForEachChar}, {"FullTime", TimeType::FullTime}});
}

void Tutorial_TypeText::Play() {
    TutorialItem::Play();
    StopAllRoutines();
    sl::Text* label = text.Get();
    if (!label) return;
    // Typing again after a stop half-way must not take the half-typed label as the whole text.
    if (!textKnown_) {
        fullText_ = label->text;
        textKnown_ = true;
    }
    std::vector<std::string> characters;
    // Splits by code point, not by byte, so a letter of several bytes is appended whole and the
    // label holds no half character between steps.
    for (size_t i = 0; i < fullText_.size();) {
        const size_t start = i;
        sl::NextCodepoint(fullText_, i);
        characters.push_back(fullText_.substr(start, i - start));
    }
    label->SetText("");
    // Also guards the division by the number of characters below.
    if (characters.empty()) return;
    // In FullTime, 2 s for 20 characters makes 0.1 s each; otherwise time is already the step.
    const float step = timeType == TimeType::FullTime ? time / static_cast<float>(characters.size()) : time;
    StartRoutine(Typing(std::move(characters), step));
}

// The characters are taken by value because the routine outlives the call to Play that built them.
sl::Routine Tutorial_TypeText::Typing(std::vector<std::string> characters, float step) {
    for (const std::string& c : characters) {
        // The wait comes first, so the label stays empty for one step before the first character.
        co_await sl::WaitForSeconds(step);
        if (sl::Text* label = text.Get()) label->SetText(label->text + c);
    }
}

// --- the controller ---

void TutorialController::Fields(sl::FieldSet& f) { f.Field("tutorialItems", tutorialItems); }

void TutorialController::Start() {
    if (GameFlow* game = GameFlow::HubOrNull()) {
        game->OnLevelStartLoading.Subscribe(this, &TutorialController::ShowTutorial);
        game->OnLevelLoaded.Subscribe(this, &TutorialController::GameC_LevelLoaded);
    }
    ListenToTouches();
    for (const auto& item : tutorialItems) {
        if (item) item->Stop();
    }
}

void TutorialController::OnDestroy() {
    if (GameFlow* game = GameFlow::HubOrNull()) {
        game->OnLevelStartLoading.Unsubscribe(this, &TutorialController::ShowTutorial);
        game->OnLevelLoaded.Unsubscribe(this, &TutorialController::GameC_LevelLoaded);
    }
    if (auto* input = dynamic_cast<InputSystem*>(input_.Get()))
        input->OnMouseDown.Unsubscribe(this, &TutorialController::HideTutorial);
}

// The touch surface belongs to the level scene and comes anew with every level.
void TutorialController::GameC_LevelLoaded(int) { ListenToTouches(); }

void TutorialController::ListenToTouches() {
    InputSystem* input = InputSystem::InstanceOrNull();
    // The same surface keeps its one subscription; subscribing again would call HideTutorial twice
    // per touch.
    if (input == input_.Get()) return;
    if (auto* old = dynamic_cast<InputSystem*>(input_.Get()))
        old->OnMouseDown.Unsubscribe(this, &TutorialController::HideTutorial);
    input_.Reset(input);
    if (input) input->OnMouseDown.Subscribe(this, &TutorialController::HideTutorial);
}

void TutorialController::ShowTutorial(int levelNumber) {
    // Level numbers index the list from 0. A number outside it changes nothing.
    if (levelNumber < 0 || levelNumber >= static_cast<int>(tutorialItems.size())) return;
    // A restart may come before the first touch: the hint of the level left plays no more.
    if (currentTutorialNumber >= 0 && currentTutorialNumber < static_cast<int>(tutorialItems.size())) {
        if (TutorialItem* old = tutorialItems[static_cast<size_t>(currentTutorialNumber)].Get(); old && old->Playing())
            old->Stop();
    }
    currentTutorialNumber = levelNumber;
    // An empty slot means a level without a hint; its number is still stored as the current one.
    if (TutorialItem* item = tutorialItems[static_cast<size_t>(levelNumber)].Get()) {
        item->Play();
        world().trace().Write("tutorial",
                              {{"step", "hint"}, {"level", levelNumber}, {"kind", item->gameObject().name()}});
    }
}

void TutorialController::PauseTutorial() {
    paused_ = false;
    if (currentTutorialNumber < 0 || currentTutorialNumber >= static_cast<int>(tutorialItems.size())) return;
    TutorialItem* item = tutorialItems[static_cast<size_t>(currentTutorialNumber)].Get();
    // A hint already stopped leaves paused_ false, so ResumeTutorial has nothing to bring back.
    if (!item || !item->Playing()) return;
    item->Stop();
    paused_ = true;
}

void TutorialController::ResumeTutorial() {
    if (!paused_) return;
    paused_ = false;
    // The index needs no check here: paused_ is set only after PauseTutorial has checked it, and
    // ShowTutorial stores only numbers within the list.
    if (TutorialItem* item = tutorialItems[static_cast<size_t>(currentTutorialNumber)].Get()) item->Play();
}

void TutorialController::HideTutorial() {
    // A hint dismissed while paused must not return on the next ResumeTutorial.
    paused_ = false;
    if (tutorialItems.empty()) return;
    if (currentTutorialNumber < 0 || currentTutorialNumber >= static_cast<int>(tutorialItems.size())) return;
    if (TutorialItem* item = tutorialItems[static_cast<size_t>(currentTutorialNumber)].Get()) item->Stop();
}

}  // namespace Ondrel::UI
