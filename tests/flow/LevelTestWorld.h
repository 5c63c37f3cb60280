#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "flow/GameC.h"
#include "flow/LevelManager.h"
#include "flow/LevelsController.h"
#include "flow/SceneLevelsProvider.h"
#include "platform/data/BuildList.h"
#include "platform/device/Log.h"
#include "platform/device/Trace.h"
#include "platform/input/Pointer.h"
#include "platform/loop/World.h"
#include "platform/object/GameObject.h"
#include "platform/object/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/sdk/BrisvaleManager.h"
#include "platform/ui/CanvasGroup.h"
#include "save/SaveLoadSystem.h"
#include "services/AdController.h"
#include "ui/LoadingUI.h"

namespace leveltest {

inline constexpr double kFrame = 1.0 / 60.0;

// Calls the referee's deadly-obstacle operation when the player's collider enters its trigger,
// as the track's traps do.
class TestDeadlyObstacle : public sl::Component {
public:
    int hits = 0;
    void OnTriggerEnter(sl::Collider& other) override {
        if (!other.gameObject().CompareTag("Player")) return;
        ++hits;
        if (LevelManager* referee = LevelManager::Instance()) referee->DeadlyObstacleTriggered();
    }
};

// A run of the game on the real level scenes of the content folder, behind a services scene built
// in code (save, adverts, level loading, the game loop), in a data folder of its own. Input is fed
// as pointer events in pixels of the 1080 x 1920 screen. A logged error fails the test.
class LevelWorld : public ::testing::Test {
protected:
    void SetUp() override {
        dataDir_ =
            std::filesystem::temp_directory_path() / ("stompline-level-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dataDir_);
        std::filesystem::create_directories(dataDir_);
    }
    void TearDown() override {
        if (world_) {
            for (const auto& e : log.entries()) {
                if (e.level == sl::LogLevel::Error && !ExpectedError(e.text))
                    ADD_FAILURE() << "logged error: " << e.text;
            }
            EXPECT_FALSE(world_->hasFatal()) << world_->fatalMessage();
        }
        world_.reset();
        std::filesystem::remove_all(dataDir_);
    }
    virtual bool ExpectedError(const std::string&) const { return false; }

    // Loads the services and then the level with this number; false when it does not load. With
    // realServices the services scene is the content's own (screens and all) instead of the
    // code-built one.
    bool StartLevel(int level = 1, bool realServices = false) {
        sl::WorldOptions o;
        o.contentDir = STOMPLINE_CONTENT_DIR;
        o.dataDir = dataDir_.string();
        o.settings["ads"] = "always";
        o.settings["consent"] = "accept";
        world_ = std::make_unique<sl::World>(o);
        world_->trace().KeepInMemory(true);
        std::vector<sl::BuildEntry> build;
        std::string error;
        if (!sl::LoadBuildList(world_->ContentPath("build.json"), build, error)) {
            ADD_FAILURE() << error;
            return false;
        }
        if (!realServices)
            build[0] = {"boot", "", [](sl::Scene& s) {
                            s.CreateGameObject("Brisvale").AddComponent<sl::BrisvaleManager>();
                            s.CreateGameObject("Save").AddComponent<SaveLoadSystem>();
                            s.CreateGameObject("Ads").AddComponent<AdController>();
                            auto& levels = s.CreateGameObject("Levels");
                            levels.AddComponent<SceneLevelsProvider>();
                            levels.AddComponent<LevelsController>();
                            s.CreateGameObject("Game").AddComponent<GameC>();
                        }};
        world_->scenes().SetBuildList(build);
        if (!world_->scenes().LoadScene(0, &error)) {
            ADD_FAILURE() << error;
            return false;
        }
        SLS::Data().Game.Level.SetValue(level);
        if (RunUntilLevelLoaded(level)) return true;
        ADD_FAILURE() << "level " << level << " did not load";
        return false;
    }
    // Runs until a level scene with this build index has (newly) loaded; false after maxFrames.
    bool RunUntilLevelLoaded(int buildIndex, int maxFrames = 600) {
        const size_t loadsBefore = Trace("level_loaded").size();
        for (int i = 0; i < maxFrames; ++i) {
            world_->Tick(kFrame);
            sl::Scene* s = world_->scenes().GetSceneAt(1);
            if (s && s->buildIndex() == buildIndex && Trace("level_loaded").size() > loadsBefore) {
                levelScene_ = s;
                return true;
            }
        }
        return false;
    }

    sl::World& world() { return *world_; }
    sl::Scene& level() { return *levelScene_; }
    LevelManager* referee() const { return LevelManager::InstanceOrNull(); }
    sl::GameObject* Find(const std::string& path) const { return levelScene_ ? levelScene_->Find(path) : nullptr; }
    template <class T>
    T* Get(const std::string& path) const {
        sl::GameObject* o = Find(path);
        return o ? o->GetComponent<T>() : nullptr;
    }

    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) world_->Tick(kFrame);
    }
    // Frames until done() holds; false if it still does not after maxFrames.
    bool FrameUntil(const std::function<bool()>& done, int maxFrames) {
        for (int i = 0; i < maxFrames && !done(); ++i) Frame();
        return done();
    }
    // With the real services, the loading screen takes every touch until it has faded out.
    bool LoadingCoverShown() const {
        sl::GameObject* holder = world_->scenes().GetSceneAt(0)->Find("Loading");
        LoadingUI* loading = holder ? holder->GetComponent<LoadingUI>() : nullptr;
        return loading && loading->loadingScreen && loading->loadingScreen->gameObject().activeInHierarchy();
    }
    bool WaitForLoadingCover() {
        return FrameUntil([this] { return !LoadingCoverShown(); }, 600);
    }
    // Pointer positions as fractions of the screen, from the bottom-left.
    sl::Vec2 At(float x, float y) const {
        return {x * static_cast<float>(world_->time().screenWidth()),
                y * static_cast<float>(world_->time().screenHeight())};
    }
    void Down(float x, float y) { world_->pointer().Queue({sl::PointerAction::Down, At(x, y)}); }
    void MoveTo(float x, float y) { world_->pointer().Queue({sl::PointerAction::Move, At(x, y)}); }
    void Up(float x, float y) { world_->pointer().Queue({sl::PointerAction::Up, At(x, y)}); }
    // A press and a release on two frames.
    void Tap(float x = 0.5f, float y = 0.4f) {
        Down(x, y);
        Frame();
        Up(x, y);
        Frame();
    }

    long long FrameCount() const { return world_->time().frameCount(); }

    std::vector<nlohmann::json> Trace(const std::string& name) const {
        std::vector<nlohmann::json> out;
        for (const auto& line : world_->trace().lines()) {
            auto j = nlohmann::json::parse(line, nullptr, false);
            if (!j.is_discarded() && j.value("event", "") == name) out.push_back(std::move(j));
        }
        return out;
    }

    sl::LogCapture log;
    std::filesystem::path dataDir_;
    std::unique_ptr<sl::World> world_;
    sl::Scene* levelScene_ = nullptr;
};

}  // namespace leveltest
