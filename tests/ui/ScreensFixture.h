#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "flow/GameC.h"
#include "platform/device/Trace.h"
#include "platform/loop/World.h"
#include "platform/object/GameObject.h"
#include "platform/object/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "save/SaveLoadSystem.h"
#include "ui/MenuUI.h"

// Stands in for the level referee in fixture levels: the test tells it what happens in the level
// and it reports to the screens as the referee does (revival offer after 1 s, level end).
class ScreensTestReferee : public sl::Component {
public:
    float finishMultiplier = 1;
    int revived = 0;
    bool ended = false;
    void Fields(sl::FieldSet& f) override;
    void Die();
    void EndLevel(bool win, float multiplier = 1);
    void Revive() { ++revived; }
    static ScreensTestReferee* Current();
    void Awake() override;
};

// A run of the real services scene (content/scenes/boot.json) with fixture levels, a data folder
// of its own and the trace kept in memory.
class ScreensWorld : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    void StartRun(const std::string& ads = "always", const std::string& consent = "accept", int levels = 4);
    // The same with the game's own build list: the real services scene and the real level scenes.
    void StartContentRun(const std::string& ads = "always", const std::string& bootFile = "");
    void Frames(int n) { world_->RunFrames(n); }
    void Seconds(double s) { Frames(static_cast<int>(s * 60.0 + 0.5)); }
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 1200);
    // Runs until the loading cover is gone and a level is loaded.
    bool RunUntilPlaying(int maxFrames = 600);

    // A tap in the middle of the object's rect, through the pointer and the UI event system.
    void Tap(sl::GameObject* object);
    void Tap(const std::string& path) { Tap(Find(path)); }
    sl::GameObject* Find(const std::string& path) const;
    sl::Text* TextAt(const std::string& path) const;
    std::string Label(const std::string& path) const;
    // Active in the hierarchy and under a fully opaque chain of canvas groups.
    bool Visible(const std::string& path) const;

    std::vector<std::string> TraceEvents(const std::string& name) const;
    int LevelScene() const;
    int SavedLevel() const { return SLS::Data().Game.Level.Value(); }
    int Coins() const { return SLS::Data().Game.Coins.Value(); }
    MenuUI* Menu() const { return MenuUI::InstanceOrNull(); }
    GameC* Game() const { return GameC::InstanceOrNull(); }
    ScreensTestReferee* Referee() const { return ScreensTestReferee::Current(); }

    std::filesystem::path dataDir_;
    std::unique_ptr<sl::World> world_;
};
