/*
 * Runs the whole game loop without real scene files, for tests of level flow, saving and ads.
 * StartRun builds a world whose boot scene creates the services and whose other entries are nearly
 * empty levels; the test then advances frames and reads the loaded scene or the trace. A second
 * StartRun in one test acts as a restart of the program, because the data folder lives as long as
 * the test. StartRun must come before the other helpers, as they all use its world.
 */
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "flow/GameC.h"
#include "flow/LevelsController.h"
#include "flow/SceneLevelsProvider.h"
#include "platform/device/Log.h"
#include "platform/device/Prefs.h"
#include "platform/device/Trace.h"
#include "platform/loop/World.h"
#include "platform/object/GameObject.h"
#include "platform/object/Scene.h"
#include "platform/sdk/BrisvaleManager.h"
#include "save/SaveLoadSystem.h"
#include "services/AdController.h"

// A run of the game loop on code-built scenes: scene 0 with the run's services, `levels` empty
// level scenes, a data folder of its own.
class GameLoopFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name together keep tests that run at the same time out of each
        // other's saves.
        dataDir_ =
            std::filesystem::temp_directory_path() / ("stompline-loop-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids come round again, so a folder left by an earlier run is emptied before use.
        std::filesystem::remove_all(dataDir_);
        std::filesystem::create_directories(dataDir_);
    }
    void TearDown() override {
        // The world goes first, so that it no longer exists when its data folder is deleted.
        world_.reset();
        std::filesystem::remove_all(dataDir_);
    }

    void StartRun(int levels = 23, int levelOffset = 0, std::string ads = "always", std::string consent = "accept") {
        // Ends the previous run before a new world is made, so two sets of services never exist
        // side by side. The folder is left alone, and the new run finds the saved data there.
        world_.reset();
        sl::WorldOptions o;
        o.dataDir = dataDir_.string();
        o.settings["ads"] = ads;
        o.settings["consent"] = consent;
        world_ = std::make_unique<sl::World>(o);
        // TraceEvents searches these lines, so they have to be kept from the start of the run.
        world_->trace().KeepInMemory(true);
        std::vector<sl::BuildEntry> build;
        // The boot scene takes build index 0, so level N has build index N.
        build.push_back({"boot", "", [levelOffset](sl::Scene& s) {
                             s.CreateGameObject("Brisvale").AddComponent<sl::BrisvaleManager>();
                             s.CreateGameObject("Save").AddComponent<SaveLoadSystem>();
                             s.CreateGameObject("Ads").AddComponent<AdController>();
                             auto& levelsObject = s.CreateGameObject("Levels");
                             levelsObject.AddComponent<SceneLevelsProvider>();
                             levelsObject.AddComponent<LevelsController>().levelOffset = levelOffset;
                             s.CreateGameObject("Game").AddComponent<GameC>();
                         }});
        for (int i = 1; i <= levels; ++i) {
            // The builder reads levelContent_ when a level is loaded, not here. A test may set it
            // after StartRun, but only levels loaded later get the content.
            build.push_back({"level" + std::to_string(i), "", [this](sl::Scene& s) {
                                 s.CreateGameObject("Ground");
                                 if (levelContent_) levelContent_(s);
                             }});
        }
        world_->scenes().SetBuildList(build);
        ASSERT_NE(world_->scenes().LoadScene(0), nullptr);
    }

    void Frames(int n) { world_->RunFrames(n); }
    // Runs until the level scene with this build index is loaded (or gives up).
    bool RunUntilLoaded(int buildIndex, int maxFrames = 600) {
        // The check comes before the tick, so a level that is already loaded returns true without
        // running a frame. The default limit of 600 ticks is 10 seconds of game time.
        for (int i = 0; i < maxFrames; ++i) {
            // Slot 0 holds the boot scene, which stays loaded, so the level is in slot 1.
            sl::Scene* s = world_->scenes().GetSceneAt(1);
            if (s && s->buildIndex() == buildIndex && Game()->firstLevelIsLoaded) return true;
            world_->Tick(1.0 / 60.0);
        }
        return false;
    }
    int LoadedLevelScene() const {
        sl::Scene* s = world_->scenes().GetSceneAt(1);
        // The value -1 stands for no level loaded; 0 would be the boot scene.
        return s ? s->buildIndex() : -1;
    }
    GameC* Game() const { return GameC::InstanceOrNull(); }
    std::function<void(sl::Scene&)> levelContent_;  // added to every level scene when set
    std::vector<std::string> TraceEvents(const std::string& name) const {
        std::vector<std::string> out;
        for (const auto& l : world_->trace().lines()) {
            // Searches the text of the line for the quoted event name. The closing quote makes the
            // match exact, so a longer name with the same beginning is not counted.
            if (l.find("\"event\":\"" + name + "\"") != std::string::npos) out.push_back(l);
        }
        return out;
    }

    std::filesystem::path dataDir_;
    std::unique_ptr<sl::World> world_;
};
