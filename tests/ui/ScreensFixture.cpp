#include "tests/ui/ScreensFixture.h"

#include "core/Routines.h"
#include "meta/LevelRewardHandler.h"
#include "platform/data/BuildList.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/ui/CanvasGroup.h"
#include "ui/ReviveUI.h"
#include "ui/WinUI.h"

SL_REGISTER_COMPONENT(ScreensTestReferee);

namespace {
// Overwritten by each referee that wakes, so after a level change it refers to the new level's
// one.
sl::Ref<ScreensTestReferee> g_referee;
}

void ScreensTestReferee::Fields(sl::FieldSet& f) { f.Field("finishMultiplier", finishMultiplier); }

void ScreensTestReferee::Awake() { g_referee.Reset(this); }

ScreensTestReferee* ScreensTestReferee::Current() { return g_referee.Get(); }

// A second death, once the revival offer has been shown, loses the level at once. The delayed call
// captures nothing and looks the menu up again when it fires.
void ScreensTestReferee::Die() {
    MenuUI* menu = MenuUI::Instance();
    if (menu->ReviveUI()->AlreadyShown()) {
        EndLevel(false);
        return;
    }
    Routines::WaitAndDo(this, 1.0f, [] { MenuUI::Instance()->ReviveUI()->Show(); });
}

void ScreensTestReferee::EndLevel(bool win, float multiplier) {
    // A level ends once; later calls change nothing, not even the multiplier.
    if (ended) return;
    ended = true;
    MenuUI* menu = MenuUI::Instance();
    // Cleared at the end of a level, so that the next one can offer a revival again.
    menu->ReviveUI()->SetAlreadyShown(false);
    if (win) menu->WinUI()->RewardHandler()->SetFinishMultipliersAmount(multiplier);
    GameC::Instance()->LevelEnd(win);
}

void ScreensWorld::SetUp() {
    // The process id keeps test processes running side by side out of each other's folders, and
    // the test name does so within one process.
    dataDir_ =
        std::filesystem::temp_directory_path() / ("stompline-screens-" + std::to_string(::getpid()) + "-" +
                                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dataDir_);
    std::filesystem::create_directories(dataDir_);
}

void ScreensWorld::TearDown() {
    // The world goes before its folder, so nothing is still using the files when they are deleted.
    world_.reset();
    std::filesystem::remove_all(dataDir_);
}

void ScreensWorld::StartRun(const std::string& ads, const std::string& consent, int levels) {
    // Destroyed before the new world is built, so two never share the data folder. The folder
    // itself stays: a second start within a test finds what the first one saved.
    world_.reset();
    sl::WorldOptions o;
    o.contentDir = STOMPLINE_CONTENT_DIR;
    o.dataDir = dataDir_.string();
    o.settings["ads"] = ads;
    o.settings["consent"] = consent;
    world_ = std::make_unique<sl::World>(o);
    // Turned on before the boot scene loads, so TraceEvents can find events from the very start.
    world_->trace().KeepInMemory(true);
    std::vector<sl::BuildEntry> build;
    build.push_back({"boot", std::string(STOMPLINE_CONTENT_DIR) + "/scenes/boot.json", nullptr});
    // The boot scene takes index 0, so level n has build index n, which lets tests compare
    // LevelScene() with a level number. All levels share one fixture file.
    for (int i = 1; i <= levels; ++i) {
        build.push_back({"level" + std::to_string(i), std::string(STOMPLINE_FIXTURES_DIR) + "/ui/level.json", nullptr});
    }
    world_->scenes().SetBuildList(build);
    std::string error;
    ASSERT_NE(world_->scenes().LoadScene(0, &error), nullptr) << error;
}

void ScreensWorld::StartContentRun(const std::string& ads, const std::string& bootFile) {
    world_.reset();
    sl::WorldOptions o;
    o.contentDir = STOMPLINE_CONTENT_DIR;
    o.dataDir = dataDir_.string();
    o.settings["ads"] = ads;
    o.settings["consent"] = "accept";
    world_ = std::make_unique<sl::World>(o);
    world_->trace().KeepInMemory(true);
    std::vector<sl::BuildEntry> build;
    std::string error;
    ASSERT_TRUE(sl::LoadBuildList(world_->ContentPath("build.json"), build, error)) << error;
    // Swaps the scene file of the first entry but keeps its place in the list, so the level
    // indices do not shift.
    if (!bootFile.empty()) build[0].path = bootFile;
    world_->scenes().SetBuildList(build);
    ASSERT_NE(world_->scenes().LoadScene(0, &error), nullptr) << error;
}

bool ScreensWorld::RunUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        // Tested before each tick, so a condition that already holds costs no frame; the return
        // below tests once more after the last tick.
        if (done()) return true;
        world_->Tick(1.0 / 60.0);
    }
    return done();
}

bool ScreensWorld::RunUntilPlaying(int maxFrames) {
    return RunUntil([this] { return LevelScene() > 0 && Referee() && !Find("Loading/Cover")->activeSelf(); },
                    maxFrames);
}

int ScreensWorld::LevelScene() const {
    sl::Scene* s = world_->scenes().GetSceneAt(1);
    return s ? s->buildIndex() : -1;
}

// Searches the services scene alone, not the level. A missing object fails the test without
// stopping it, and the caller gets null.
sl::GameObject* ScreensWorld::Find(const std::string& path) const {
    sl::Scene* boot = world_->scenes().GetSceneAt(0);
    sl::GameObject* o = boot ? boot->Find(path) : nullptr;
    EXPECT_NE(o, nullptr) << "no object " << path;
    return o;
}

sl::Text* ScreensWorld::TextAt(const std::string& path) const {
    sl::GameObject* o = Find(path);
    return o ? o->GetComponent<sl::Text>() : nullptr;
}

std::string ScreensWorld::Label(const std::string& path) const {
    sl::Text* t = TextAt(path);
    return t ? t->text : "<none>";
}

bool ScreensWorld::Visible(const std::string& path) const {
    sl::GameObject* o = Find(path);
    // An object still fading in does not count as visible until its combined alpha is above 0.99.
    return o && o->activeInHierarchy() && sl::CanvasGroup::Effective(*o).alpha > 0.99f;
}

void ScreensWorld::Tap(sl::GameObject* object) {
    ASSERT_NE(object, nullptr);
    auto* rt = object->GetComponent<sl::RectTransform>();
    ASSERT_NE(rt, nullptr);
    // Taken once, so press and release hit the same point even if the object moves in between.
    // Each gets a frame of its own.
    const sl::Vec2 p = rt->ScreenCenter();
    world_->pointer().Queue({sl::PointerAction::Down, p});
    world_->Tick(1.0 / 60.0);
    world_->pointer().Queue({sl::PointerAction::Up, p});
    world_->Tick(1.0 / 60.0);
}

std::vector<std::string> ScreensWorld::TraceEvents(const std::string& name) const {
    std::vector<std::string> out;
    for (const auto& l : world_->trace().lines()) {
        // The closing quote is part of the search, so "save" does not also match "save_failed".
        // The match relies on there being no space after the colon.
        if (l.find("\"event\":\"" + name + "\"") != std::string::npos) out.push_back(l);
    }
    return out;
}
