#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/device/Log.h"
#include "platform/device/Trace.h"
#include "platform/loop/World.h"
#include "platform/object/GameObject.h"
#include "platform/object/Scene.h"
#include "transformation/TransformationController.h"
#include "transformation/TransformationModel.h"
#include "transformation/TransformationProgressBar.h"
#include "transformation/TransformationSettings.h"

namespace titantest {

inline constexpr double kFrame = 1.0 / 60.0;

// The titan rig fixture (a player with the form table, the graphics, the four form models and the
// bar) loaded into a headless world. Objects are awake but not started until the first Frame(), so
// a test may set the controller's start state first. Logged errors fail the test unless cleared.
class TitanRigTest : public ::testing::Test {
protected:
    void SetUp() override { Load(STOMPLINE_FIXTURES_DIR "/titan/titan_rig.json"); }
    void TearDown() override {
        for (const auto& e : log.entries()) {
            if (e.level == sl::LogLevel::Error) ADD_FAILURE() << "logged error: " << e.text;
        }
    }

    void Load(const std::string& path) {
        sl::WorldOptions o;
        o.contentDir = STOMPLINE_CONTENT_DIR;
        world = std::make_unique<sl::World>(o);
        world->trace().KeepInMemory(true);
        world->scenes().SetBuildList({{"rig", path, {}}});
        scene = world->scenes().LoadScene(0);
        ASSERT_NE(scene, nullptr);
        sl::GameObject* player = scene->Find("Player");
        ASSERT_NE(player, nullptr);
        controller = player->GetComponent<TransformationController>();
        model = player->GetComponent<TransformationModel>();
        settings = player->GetComponent<TransformationSettings>();
        bar = scene->Find("Player/ProgressBar")->GetComponent<TransformationProgressBar>();
        ASSERT_TRUE(controller && model && settings && bar);
    }

    void Frame(int n = 1) { world->RunFrames(n, kFrame); }
    void Seconds(double s) { Frame(static_cast<int>(s * 60.0 + 0.5)); }
    sl::GameObject* Model(int form) const { return settings->Find(form)->TitanModel.Get(); }
    sl::Vec3 GfxScale() const { return model->Gfx()->localScale(); }
    std::vector<std::string> Trace(const std::string& event) const {
        std::vector<std::string> out;
        for (const auto& l : world->trace().lines()) {
            if (l.find("\"event\":\"" + event + "\"") != std::string::npos) out.push_back(l);
        }
        return out;
    }

    sl::LogCapture log;
    std::unique_ptr<sl::World> world;
    sl::Scene* scene = nullptr;
    TransformationController* controller = nullptr;
    TransformationModel* model = nullptr;
    TransformationSettings* settings = nullptr;
    TransformationProgressBar* bar = nullptr;
};

}  // namespace titantest
