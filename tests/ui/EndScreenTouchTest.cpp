// An end screen that a scene leaves active must not sit invisibly over the touch surface.
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/ui/CanvasGroup.h"
#include "tests/ui/ScreensFixture.h"

namespace {

// Sets "active" on the object with this id anywhere in the scene tree.
bool SetActiveById(nlohmann::json& node, const std::string& id, bool active) {
    // Searches depth first and stops at the first match, so a repeated id changes one object only.
    // A missing id falls back to a default and the search goes on into the children.
    if (node.is_object()) {
        if (node.value("id", "") == id) {
            // Changes the caller's document in place and adds the key when the object has none.
            node["active"] = active;
            return true;
        }
        for (auto& [key, child] : node.items()) {
            if (SetActiveById(child, id, active)) return true;
        }
    } else if (node.is_array()) {
        // Arrays need their own branch because their elements have no keys. Plain values match
        // neither branch and end the recursion with false.
        for (auto& child : node) {
            if (SetActiveById(child, id, active)) return true;
        }
    }
    return false;
}

// Walks the tree like SetActiveById, but matches only an object that already has hideOnInit. One
// of the right type without that key is searched further, and no key is added.
bool ClearHideOnInit(nlohmann::json& node, const std::string& type) {
    if (node.is_object()) {
        if (node.value("type", "") == type && node.contains("hideOnInit")) {
            node["hideOnInit"] = false;
            return true;
        }
        for (auto& [key, child] : node.items()) {
            if (ClearHideOnInit(child, type)) return true;
        }
    } else if (node.is_array()) {
        for (auto& child : node) {
            if (ClearHideOnInit(child, type)) return true;
        }
    }
    return false;
}

// Boots from an edited copy of the services scene and reads the trace to tell whether a touch
// reached the game.
class EndScreenTouches : public ScreensWorld {
protected:
    // The services scene with the given end screen's content starting active; with a screen type
    // that screen's hideOnInit is off as well.
    std::string BootWithActivePanel(const std::string& panelId, const char* screenType = nullptr) {
        std::ifstream in(std::string(STOMPLINE_CONTENT_DIR) + "/scenes/boot.json");
        nlohmann::json doc = nlohmann::json::parse(in);
        // Without this check a renamed id would leave the scene unedited, and the test would pass
        // without trying its case.
        EXPECT_TRUE(SetActiveById(doc, panelId, true)) << panelId;
        if (screenType) {
            EXPECT_TRUE(ClearHideOnInit(doc, screenType)) << screenType;
        }
        const std::string path = (dataDir_ / "boot.json").string();
        // The temporary stream closes at the end of this statement, so the file is complete before
        // its path is handed on.
        std::ofstream(path) << doc.dump(1);
        return path;
    }
    // Looks for the quoted state in the traced player events, so it stays true once the run has
    // started.
    bool RunStarted() const {
        for (const auto& line : TraceEvents("player_state")) {
            if (line.find("\"Running\"") != std::string::npos) return true;
        }
        return false;
    }
};

TEST_F(EndScreenTouches, ATapAfterLoadingStartsTheRunWhateverTheEndScreensStartAs) {
    struct Case {
        const char* panel;
        const char* keptBy;  // screen whose hideOnInit is cleared, or none
    };
    // The third case also keeps the win panel from hiding itself, so it stays active under a
    // transparent group.
    for (const Case& c : {Case{"winPanel", nullptr}, Case{"losePanel", nullptr}, Case{"winPanel", "WinUI"}}) {
        SCOPED_TRACE(std::string(c.panel) + (c.keptBy ? " without hideOnInit" : ""));
        StartContentRun("always", BootWithActivePanel(c.panel, c.keptBy));
        ASSERT_TRUE(RunUntil([&] { return LevelScene() == 1 && !Find("Loading/Cover")->activeSelf(); }, 900));
        // Waiting without a touch shows that the run does not start by itself, so the later start
        // must come from the tap.
        Frames(30);
        ASSERT_FALSE(RunStarted());
        EXPECT_FLOAT_EQ(Find("EndScreens/Win")->GetComponent<sl::CanvasGroup>()->alpha, 0.0f);
        const sl::Vec2 middle(world_->time().screenWidth() * 0.5f, world_->time().screenHeight() * 0.5f);
        // Press and release are queued in separate frames, so that each is handled on its own.
        world_->pointer().Queue({sl::PointerAction::Down, middle});
        Frames(2);
        world_->pointer().Queue({sl::PointerAction::Up, middle});
        Frames(2);
        EXPECT_TRUE(RunStarted()) << "the hidden end screen took the touch";
    }
}

TEST_F(EndScreenTouches, AnEndScreenShownAfterStartingActiveFadesInAndTakesTaps) {
    StartContentRun("always", BootWithActivePanel("losePanel"));
    ASSERT_TRUE(RunUntil([&] { return LevelScene() == 1 && !Find("Loading/Cover")->activeSelf(); }, 900));
    EXPECT_FALSE(Find("EndScreens/Lose/Panel")->activeSelf()) << "hideOnInit hides it";
    Game()->LevelEnd(false);
    Seconds(2.6);
    EXPECT_TRUE(Visible("EndScreens/Lose/Panel/Restart"));
    // The boot has already traced a load, so the test compares with the count just before the tap.
    const int loads = static_cast<int>(TraceEvents("level_start_loading").size());
    Tap("EndScreens/Lose/Panel/Restart");
    EXPECT_EQ(static_cast<int>(TraceEvents("level_start_loading").size()), loads + 1);
}

}  // namespace
