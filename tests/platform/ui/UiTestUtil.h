/*
 * Gives UI tests a one-canvas world and a way to see which elements hear the pointer. SetUp
 * creates the scene and canvas; a test then adds elements, attaches recorders to those it wants to
 * watch, queues pointer events and ticks the world. Recorders attached through Record share the
 * fixture's log, so its order shows how notifications to different elements interleave.
 */
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/loop/World.h"
#include "platform/object/GameObject.h"
#include "platform/object/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace uitest {

// Writes every pointer notification it hears as "name:Kind" (drags with their delta).
class Recorder : public sl::Component,
                 public sl::IPointerDownHandler,
                 public sl::IPointerUpHandler,
                 public sl::IPointerClickHandler,
                 public sl::IBeginDragHandler,
                 public sl::IDragHandler,
                 public sl::IEndDragHandler {
public:
    // Not owned. While it is null the recorder hears events but writes nothing.
    std::vector<std::string>* log = nullptr;
    void Write(const std::string& s) {
        if (log) log->push_back(name() + ":" + s);
    }
    // The casts cut towards zero, so a delta of (12.9, -3.9) reads as "(12,-3)".
    static std::string Delta(const sl::PointerEventData& e) {
        return "(" + std::to_string(static_cast<int>(e.delta.x)) + "," + std::to_string(static_cast<int>(e.delta.y)) +
               ")";
    }
    void OnPointerDown(const sl::PointerEventData&) override { Write("Down"); }
    void OnPointerUp(const sl::PointerEventData&) override { Write("Up"); }
    void OnPointerClick(const sl::PointerEventData&) override { Write("Click"); }
    void OnBeginDrag(const sl::PointerEventData& e) override { Write("BeginDrag" + Delta(e)); }
    void OnDrag(const sl::PointerEventData& e) override { Write("Drag" + Delta(e)); }
    void OnEndDrag(const sl::PointerEventData&) override { Write("EndDrag"); }
};

// A world with one scene and a root canvas on a 1080 x 1920 screen.
class UiWorld : public ::testing::Test {
public:
    void SetUp() override {
        world.scenes().SetBuildList({{"ui", "", [](sl::Scene&) {}}});
        scene = world.scenes().LoadScene(0);
        // A fatal failure here makes gtest skip the test body, so tests can use scene and canvas
        // without checking them.
        ASSERT_NE(scene, nullptr);
        canvas = &scene->CreateGameObject("Canvas").AddComponent<sl::Canvas>();
    }

    // An element under parent (the canvas when null) with the given anchors, pivot, position and size.
    sl::GameObject& Element(const std::string& name, sl::GameObject* parent, sl::Vec2 anchorMin, sl::Vec2 anchorMax,
                            sl::Vec2 pivot, sl::Vec2 pos, sl::Vec2 size) {
        // The fallback dereferences canvas, so elements can be made only after SetUp has run.
        sl::GameObject& o = scene->CreateGameObject(name, &(parent ? *parent : canvas->gameObject()).transform());
        auto& rt = o.AddComponent<sl::RectTransform>();
        rt.anchorMin = anchorMin;
        rt.anchorMax = anchorMax;
        rt.pivot = pivot;
        rt.SetAnchoredPosition(pos);
        rt.sizeDelta = size;
        return o;
    }
    sl::GameObject& Stretched(const std::string& name, sl::GameObject* parent = nullptr) {
        // Anchors on opposite corners with a zero sizeDelta make the element fill its parent,
        // whatever the parent's size.
        return Element(name, parent, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    }
    Recorder& Record(sl::GameObject& o) {
        auto& r = o.AddComponent<Recorder>();
        r.log = &log;
        return r;
    }

    void Queue(sl::PointerAction a, sl::Vec2 p) { world.pointer().Queue({a, p}); }
    void Tick() { world.Tick(1.0 / 60.0); }
    // Press and release get a tick each, so a tap costs two frames; allow for them when a test
    // also measures time.
    void Tap(sl::Vec2 p) {
        Queue(sl::PointerAction::Down, p);
        Tick();
        Queue(sl::PointerAction::Up, p);
        Tick();
    }

    sl::World world;
    sl::Scene* scene = nullptr;
    sl::Canvas* canvas = nullptr;
    std::vector<std::string> log;
};

}  // namespace uitest
