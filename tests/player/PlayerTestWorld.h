#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/device/Log.h"
#include "platform/input/Pointer.h"
#include "platform/loop/World.h"
#include "platform/object/Component.h"
#include "platform/object/GameObject.h"
#include "platform/object/Scene.h"

namespace playertest {

inline constexpr double kFrame = 1.0 / 60.0;

// Stands in for the player root: the per-frame input step that feeds running, turning and lean.
class PlayerTestDriver : public sl::Component {
public:
    bool active = true;
    sl::Vec3 lastInput{0.0f};
    void Update() override;
};

// Hears the footstep markers of the run clips (the operations the footstep handler offers).
class PlayerTestStepProbe : public sl::Component {
public:
    struct Step {
        std::string operation;
        float at;  // game time
    };
    std::vector<Step> steps;
    void PlayLeftStepVfx() { steps.push_back({"PlayLeftStepVfx", time().time()}); }
    void PlayRightStepVfx() { steps.push_back({"PlayRightStepVfx", time().time()}); }
    void PlayShakeOnStep() { steps.push_back({"PlayShakeOnStep", time().time()}); }
    size_t Count(const std::string& op) const {
        size_t n = 0;
        for (const auto& s : steps) n += s.operation == op;
        return n;
    }
};

inline sl::WorldOptions ContentOptions() {
    sl::WorldOptions o;
    o.contentDir = STOMPLINE_CONTENT_DIR;
    return o;
}

inline std::string Fixture(const std::string& name) { return std::string(STOMPLINE_FIXTURES_DIR) + "/player/" + name; }

// A headless world on the game's content folder with one fixture scene of tests/fixtures/player.
// Any logged error fails the test.
class PlayerWorld : public ::testing::Test {
protected:
    void TearDown() override {
        for (const auto& e : log.entries()) {
            if (e.level == sl::LogLevel::Error) ADD_FAILURE() << "logged error: " << e.text;
        }
        EXPECT_FALSE(world.hasFatal()) << world.fatalMessage();
    }

    sl::Scene* Load(const std::string& fixture) {
        world.scenes().SetBuildList({{"fixture", Fixture(fixture), nullptr}});
        std::string error;
        scene = world.scenes().LoadScene(0, &error);
        EXPECT_NE(scene, nullptr) << error;
        return scene;
    }

    template <class T>
    T* Find(const std::string& object) const {
        sl::GameObject* o = scene ? scene->Find(object) : nullptr;
        return o ? o->GetComponent<T>() : nullptr;
    }

    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) world.Tick(kFrame);
    }
    void Press(float x, float y) { world.pointer().Queue({sl::PointerAction::Down, {x, y}}); }
    void MoveTo(float x, float y) { world.pointer().Queue({sl::PointerAction::Move, {x, y}}); }
    void Release(float x, float y) { world.pointer().Queue({sl::PointerAction::Up, {x, y}}); }

    sl::LogCapture log;
    sl::World world{ContentOptions()};
    sl::Scene* scene = nullptr;
};

}  // namespace playertest
