/*
 * Feeds pointer events through the event system and checks which objects hear them, in what order,
 * and what buttons and toggles do in response. Queue adds events and a Tick handles those waiting
 * in order, so several can fall into one frame. Recorded objects append their names and event
 * kinds to the shared log, while the clicks counter tells whether the button itself fired. A test
 * with several phases clears the log between them but lets clicks add up.
 */
#include <gtest/gtest.h>

#include "UiTestUtil.h"
#include "platform/device/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Toggle.h"

namespace {

using sl::PointerAction;
using sl::Vec2;

// The HUD of a level: a full-screen touch surface for steering with a button drawn above it.
class UiEvents : public uitest::UiWorld {
public:
    // The surface is created before the button, which puts the button on top where they overlap.
    // The surface's image is fully transparent and still takes the pointer.
    void SetUp() override {
        UiWorld::SetUp();
        surface = &Stretched("Surface");
        surface->AddComponent<sl::Image>().SetColor(sl::Color::Clear());
        Record(*surface);
        button = &Element("Button", nullptr, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 200}, {300, 120});
        buttonImage = &button->AddComponent<sl::Image>();
        buttonComp = &button->AddComponent<sl::Button>();
        buttonComp->onClick.Subscribe(this, [this] { ++clicks; });
        Record(*button);
    }

    // With its bottom-centre pivot 200 above the bottom of a 1080 x 1920 screen, the button covers
    // x 390 to 690 and y 200 to 320. This point is its centre, and offButton at y 1200 lies over
    // the surface alone.
    const Vec2 onButton{540, 260};
    const Vec2 offButton{540, 1200};
    sl::GameObject* surface = nullptr;
    sl::GameObject* button = nullptr;
    sl::Image* buttonImage = nullptr;
    sl::Button* buttonComp = nullptr;
    int clicks = 0;
};

TEST_F(UiEvents, PressGoesToTheButtonAboveTheSurfaceAndToTheSurfaceElsewhere) {
    Tap(onButton);
    EXPECT_EQ(log, (std::vector<std::string>{"Button:Down", "Button:Up", "Button:Click"}));
    EXPECT_EQ(clicks, 1);

    log.clear();
    Tap(offButton);
    EXPECT_EQ(log, (std::vector<std::string>{"Surface:Down", "Surface:Up", "Surface:Click"}));
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiEvents, TheLaterSiblingIsOnTop) {
    // The surface moved after the button covers it.
    surface->transform().SetParent(nullptr);
    // Coming back makes the surface the canvas's last child, after the button.
    surface->transform().SetParent(&canvas->transform(), false);
    Tap(onButton);
    EXPECT_EQ(log, (std::vector<std::string>{"Surface:Down", "Surface:Up", "Surface:Click"}));
    EXPECT_EQ(clicks, 0);
}

TEST_F(UiEvents, HigherSortOrderTakesThePointerWhateverTheCreationOrder) {
    auto& overlayRoot = scene->CreateGameObject("Overlay");
    auto& overlay = overlayRoot.AddComponent<sl::Canvas>();
    auto& cover = scene->CreateGameObject("Cover", &overlayRoot.transform());
    cover.AddComponent<sl::RectTransform>().Stretch();
    cover.AddComponent<sl::Image>();
    Record(cover);

    overlay.sortOrder = -1;  // below the HUD
    Tap(onButton);
    EXPECT_EQ(clicks, 1);
    // Nothing is created or moved again: the new order alone must decide the next tap. The click
    // count stays at 1 because the cover now takes the press.
    overlay.sortOrder = 5;
    log.clear();
    Tap(onButton);
    EXPECT_EQ(log, (std::vector<std::string>{"Cover:Down", "Cover:Up", "Cover:Click"}));
    EXPECT_EQ(clicks, 1);
}

// One way to keep the button from clicking. The lock runs on the finished fixture just before the
// tap, and the name becomes part of the test's name, so it must be unique and hold no spaces.
struct LockCase {
    const char* name;
    std::function<void(UiEvents&)> lock;
    std::vector<std::string> expected;
};

class UiEventsLocked : public UiEvents, public ::testing::WithParamInterface<LockCase> {};

const std::vector<std::string> kSurfaceTap{"Surface:Down", "Surface:Up", "Surface:Click"};

// The log tells three outcomes apart: the button's probe hears the tap, nobody hears it because
// the locked group still stops the pointer, or the surface hears it because the pointer passes
// through. The button must not click in any of them.
TEST_P(UiEventsLocked, LockedButtonTakesTheHitButHearsNothing) {
    GetParam().lock(*this);
    Tap(onButton);
    EXPECT_EQ(log, GetParam().expected);
    EXPECT_EQ(clicks, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Ui, UiEventsLocked,
    ::testing::Values(
        // The press still lands on the button's object (the probe beside the button hears it), but
        // the button does not click and nothing reaches the surface below.
        LockCase{"ButtonNotInteractable",
                 [](UiEvents& t) { t.buttonComp->SetInteractable(false); },
                 {"Button:Down", "Button:Up", "Button:Click"}},
        LockCase{"GroupNotInteractable",
                 [](UiEvents& t) { t.button->AddComponent<sl::CanvasGroup>().interactable = false; },
                 {}},
        LockCase{"GroupAboveNotInteractable",
                 [](UiEvents& t) {
                     // The holder fills the canvas, so the button keeps its place on the screen
                     // under its new parent and onButton still points at it.
                     auto& holder = t.Stretched("Holder");
                     holder.AddComponent<sl::CanvasGroup>().interactable = false;
                     t.button->transform().SetParent(&holder.transform(), false);
                 },
                 {}},
        LockCase{"GroupLetsRaycastsThrough",
                 [](UiEvents& t) { t.button->AddComponent<sl::CanvasGroup>().blocksRaycasts = false; }, kSurfaceTap},
        LockCase{"ImageNoRaycastTarget", [](UiEvents& t) { t.buttonImage->raycastTarget = false; }, kSurfaceTap},
        LockCase{"ButtonObjectInactive", [](UiEvents& t) { t.button->SetActive(false); }, kSurfaceTap},
        LockCase{"ButtonScaledToNothing",
                 [](UiEvents& t) {
                     // A rect with no width or height has no area to hit, so the tap falls through
                     // to the surface.
                     t.button->transform().SetLocalScale({0, 0, 1});
                 },
                 kSurfaceTap}),
    [](const ::testing::TestParamInfo<LockCase>& info) { return std::string(info.param.name); });

TEST_F(UiEvents, ClickOnlyWhenReleasedOverThePressedElement) {
    // Pressed on the button, released over the surface: the button lets go, no click anywhere.
    Queue(PointerAction::Down, onButton);
    Tick();
    EXPECT_TRUE(buttonComp->isPressed());
    EXPECT_EQ(buttonComp->currentState(), sl::SelectionState::Pressed);
    Queue(PointerAction::Move, offButton);
    // The pointer has gone from y 260 to y 1200, hence the drag delta of 940. The pressed object
    // hears Up before EndDrag, even though the pointer is over something else by then.
    Queue(PointerAction::Up, offButton);
    Tick();
    EXPECT_EQ(log, (std::vector<std::string>{"Button:Down", "Button:BeginDrag(0,940)", "Button:Drag(0,940)",
                                             "Button:Up", "Button:EndDrag"}));
    EXPECT_FALSE(buttonComp->isPressed());
    EXPECT_EQ(clicks, 0);

    // Pressed on the surface, released over the button: the surface hears the release, no click.
    log.clear();
    Queue(PointerAction::Down, offButton);
    Tick();
    // No Move comes first, so the release itself carries the movement: it starts the drag with 260
    // - 1200 = -940 before Up is sent.
    Queue(PointerAction::Up, onButton);
    Tick();
    EXPECT_EQ(log, (std::vector<std::string>{"Surface:Down", "Surface:BeginDrag(0,-940)", "Surface:Drag(0,-940)",
                                             "Surface:Up", "Surface:EndDrag"}));
    EXPECT_EQ(clicks, 0);

    // Off and back on before the release still clicks.
    log.clear();
    // All four events are handled in one Tick, so the result must come from their order and not
    // from where the pointer is at the end of a frame. Leaving the button does not cancel the
    // click for good, because the release is over the pressed object again.
    Queue(PointerAction::Down, onButton);
    Queue(PointerAction::Move, offButton);
    Queue(PointerAction::Move, onButton);
    Queue(PointerAction::Up, onButton);
    Tick();
    EXPECT_EQ(clicks, 1);
}

// A delta counts from the last position that was reported, not from the last event. The move to
// 505 stays unreported, so the first drag carries the full 530 - 500 = 30 rather than 25. The
// release at 540 adds a last Drag of 10 before Up, and the click still comes because the surface
// handles both the press and the drag.
TEST_F(UiEvents, DragSequenceWithDeltasSincePreviousNotification) {
    Queue(PointerAction::Down, {500, 1000});
    Tick();
    Queue(PointerAction::Move, {505, 1000});  // below the drag threshold
    Tick();
    Queue(PointerAction::Move, {530, 1000});
    Tick();
    Queue(PointerAction::Move, {530, 1060});
    Queue(PointerAction::Move, {530, 1060});  // no movement, no notification
    Tick();
    Queue(PointerAction::Up, {540, 1060});
    Tick();
    EXPECT_EQ(log, (std::vector<std::string>{"Surface:Down", "Surface:BeginDrag(30,0)", "Surface:Drag(30,0)",
                                             "Surface:Drag(0,60)", "Surface:Drag(10,0)", "Surface:Up", "Surface:Click",
                                             "Surface:EndDrag"}));
    auto& es = world.System<sl::EventSystem>();
    EXPECT_FALSE(es.pointerPressed());
    EXPECT_FALSE(es.dragging());
}

TEST_F(UiEvents, DragFromAButtonGoesToTheDragHandlerAboveAndCancelsTheClick) {
    // A scrolling panel: drag handling on the panel, a button inside it.
    class DragOnly : public sl::Component,
                     public sl::IBeginDragHandler,
                     public sl::IDragHandler,
                     public sl::IEndDragHandler {
    public:
        std::vector<std::string>* log = nullptr;
        // Notes whether a press is still held when the drag begins. The expected "none" shows that
        // the item was let go first.
        void OnBeginDrag(const sl::PointerEventData& e) override {
            log->push_back("Panel:BeginDrag press=" + std::string(e.pointerPress ? e.pointerPress->name() : "none"));
        }
        void OnDrag(const sl::PointerEventData&) override { log->push_back("Panel:Drag"); }
        void OnEndDrag(const sl::PointerEventData&) override { log->push_back("Panel:EndDrag"); }
    };
    // Handles presses but no drags, so a drag that starts on the item has to find its handler
    // further up, on the panel.
    class PressOnly : public sl::Component, public sl::IPointerDownHandler, public sl::IPointerUpHandler {
    public:
        std::vector<std::string>* log = nullptr;
        void OnPointerDown(const sl::PointerEventData&) override { log->push_back("Item:Down"); }
        void OnPointerUp(const sl::PointerEventData&) override { log->push_back("Item:Up"); }
    };
    auto& panel = Element("Panel", nullptr, {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 600});
    panel.AddComponent<DragOnly>().log = &log;
    // The panel's bottom centre is also the canvas's, so the item covers the same area as the HUD
    // button and lies above it. That is why the fixture's own click count must stay at 0.
    auto& item = Element("Item", &panel, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 200}, {300, 120});
    item.AddComponent<sl::Image>();
    int itemClicks = 0;
    item.AddComponent<sl::Button>().onClick.Subscribe(this, [&] { ++itemClicks; });
    item.AddComponent<PressOnly>().log = &log;

    Queue(PointerAction::Down, onButton);
    // At y 300 the pointer is still inside the item, whose top is at 320. The click is therefore
    // lost to the panel's drag and not to leaving the item.
    Queue(PointerAction::Move, onButton + Vec2(0, 40));
    // The release is 40 below the last move, which accounts for the second Panel:Drag. The item
    // already got its Up when the drag began and does not get another.
    Queue(PointerAction::Up, onButton);
    Tick();
    EXPECT_EQ(log, (std::vector<std::string>{"Item:Down", "Item:Up", "Panel:BeginDrag press=none", "Panel:Drag",
                                             "Panel:Drag", "Panel:EndDrag"}));
    EXPECT_EQ(itemClicks, 0);
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(item.GetComponent<sl::Button>()->isPressed());
}

TEST_F(UiEvents, ButtonLockedWhileHeldNeitherClicksNorStaysPressed) {
    Queue(PointerAction::Down, onButton);
    Tick();
    buttonComp->SetInteractable(false);
    EXPECT_EQ(buttonComp->currentState(), sl::SelectionState::Disabled);
    Queue(PointerAction::Up, onButton);
    Tick();
    EXPECT_EQ(clicks, 0);
    // The release came while the button was locked, and it must still have ended the press.
    // Otherwise unlocking would bring back the Pressed state here.
    buttonComp->SetInteractable(true);
    EXPECT_EQ(buttonComp->currentState(), sl::SelectionState::Normal);
}

TEST_F(UiEvents, TintFollowsTheButtonState) {
    auto tint = [&] { return buttonImage->TintedColor(); };
    EXPECT_EQ(tint(), sl::Color::White());
    Queue(PointerAction::Down, onButton);
    Tick();
    EXPECT_EQ(tint(), buttonComp->colors.pressedColor);
    Queue(PointerAction::Up, onButton);
    Tick();
    // The disabled colour is expected at once, with no Tick in between.
    buttonComp->SetInteractable(false);
    EXPECT_EQ(tint(), buttonComp->colors.disabledColor);
    // The canvas group's alpha folds into what is drawn.
    buttonComp->SetInteractable(true);
    button->AddComponent<sl::CanvasGroup>().SetAlpha(0.5f);
    // The button is back to an opaque tint, so the drawn alpha is 1 x 0.5.
    EXPECT_FLOAT_EQ(buttonImage->DrawColor().a, 0.5f);
}

TEST_F(UiEvents, HandlerThatThrowsIsLoggedAndTheFrameGoesOn) {
    buttonComp->onClick.Subscribe(
        this, [] { throw std::runtime_error("boom"); }, &clicks);
    // The capture has to exist before the tap that throws, or the error would be logged before
    // anything listens.
    sl::LogCapture capture;
    Tap(onButton);
    EXPECT_TRUE(capture.Contains(sl::LogLevel::Error, "boom"));
    // A second tap shows that the exception left neither the event system nor the button stuck in
    // a pressed state.
    Tap(onButton);
    EXPECT_EQ(clicks, 2);  // the first handler still ran both times
}

TEST_F(UiEvents, ToggleFlipsOnTapAndShowsItsGraphic) {
    auto& t = Element("Toggle", nullptr, {0, 1}, {0, 1}, {0, 1}, {0, 0}, {100, 100});
    t.AddComponent<sl::Image>();
    auto& check = Element("Check", &t, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto& checkImage = check.AddComponent<sl::Image>();
    // The check mark covers the whole toggle and lies above it. Without this it would be the
    // pointer's target in place of the toggle's own image.
    checkImage.raycastTarget = false;
    auto& toggle = t.AddComponent<sl::Toggle>();
    toggle.graphic = &checkImage;
    toggle.SetIsOnWithoutNotify(false);
    std::vector<bool> changes;
    toggle.onValueChanged.Subscribe(this, [&](bool on) { changes.push_back(on); });
    EXPECT_FALSE(checkImage.enabled());
    // The toggle hangs from the top-left corner and covers x 0 to 100 and y 1820 to 1920, so this
    // is its centre.
    Tap({50, 1870});
    EXPECT_TRUE(toggle.isOn());
    EXPECT_TRUE(checkImage.enabled());
    Tap({50, 1870});
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
    // Two taps have brought the toggle back to off, so a third flip, if the lock let it through,
    // would show as on.
    toggle.SetInteractable(false);
    Tap({50, 1870});
    EXPECT_FALSE(toggle.isOn());
}

}  // namespace
