#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "platform/device/Log.h"
#include "platform/loop/World.h"
#include "platform/object/Component.h"
#include "platform/object/GameObject.h"
#include "platform/object/Scene.h"

namespace coretest {

inline constexpr double kFrame = 1.0 / 60.0;
inline constexpr float kFrameF = 1.0f / 60.0f;

// A component that lets a test run code inside a frame's Update, where game code starts routines.
class Host : public sl::Component {
public:
    std::function<void()> once;      // next frame only
    std::function<void()> onUpdate;  // every frame
    void Update() override {
        if (once) {
            auto f = std::move(once);
            once = nullptr;
            f();
        }
        if (onUpdate) onUpdate();
    }
};

// A headless world with one scene holding a started Host. Any logged error fails the test unless
// the test clears it.
class CoreWorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.scenes().SetBuildList(
            {{"core", "", [](sl::Scene& s) { s.CreateGameObject("host").AddComponent<Host>(); }}});
        scene = world.scenes().LoadScene(0);
        ASSERT_NE(scene, nullptr);
        host = scene->Find("host")->GetComponent<Host>();
        Frame();
    }
    void TearDown() override {
        for (const auto& e : log.entries()) {
            if (e.level == sl::LogLevel::Error) ADD_FAILURE() << "logged error: " << e.text;
        }
    }

    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) world.Tick(kFrame);
    }
    // Runs f inside the next frame's Update and makes that frame number 0 of Now().
    void InFrame(std::function<void()> f) {
        host->once = [this, f = std::move(f)] {
            origin = world.time().frameCount();
            f();
        };
        Frame();
    }
    // Frames since the InFrame call that started the thing under test.
    long long Now() const { return world.time().frameCount() - origin; }

    sl::LogCapture log;
    sl::World world;
    sl::Scene* scene = nullptr;
    Host* host = nullptr;
    long long origin = 0;
};

}  // namespace coretest
