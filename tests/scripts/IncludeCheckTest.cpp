// The layer rule check of scripts/check_includes and its floor table, on the real tree and on planted faults.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/platform/TempDir.h"

namespace {

// The root is found by stepping up twice from the fixtures folder, so a path like
// /r/tests/fixtures gives /r. The fixtures path must have no slash at its end, as parent_path()
// would use up one of the two steps on it.
const std::string kRoot = std::filesystem::path(STOMPLINE_FIXTURES_DIR).parent_path().parent_path().string();

struct CheckRun {
    int code = -1;
    std::string out;
};

// Runs the script through the shell and returns its exit code with everything it printed. An empty
// table leaves the --table option out, so the script picks its table itself. The paths are put in
// single quotes, which keeps spaces in them intact.
CheckRun Check(const std::string& root, const std::string& table = "") {
    probes::TempDir io;
    const std::string out = io.File("out");
    // The redirection to the file must come before 2>&1, or error output would still go to the
    // terminal and not into the captured text.
    const std::string command = "python3 '" + kRoot + "/scripts/check_includes' '" + root + "'" +
                                (table.empty() ? "" : " --table '" + table + "'") + " > '" + out + "' 2>&1";
    const int status = std::system(command.c_str());
    // std::system() gives a wait status and not an exit code, so the code has to be unpacked. A
    // run that did not exit normally becomes -1, which matches none of the codes 0, 1 and 2
    // expected here.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, probes::ReadFile(out)};
}

void Put(const probes::TempDir& dir, const std::string& relative, const std::string& text) {
    const std::filesystem::path p = std::filesystem::path(dir.path()) / relative;
    // Opening a file for writing does not create its folders, so they are made first.
    std::filesystem::create_directories(p.parent_path());
    probes::WriteFile(p.string(), text);
}

TEST(IncludeCheck, TheTreeFollowsTheLayerRules) {
    const CheckRun r = Check(kRoot);
    EXPECT_EQ(r.code, 0) << r.out;
    // A run without faults prints nothing. Since errors are captured too, a stray Python warning
    // also fails this.
    EXPECT_EQ(r.out, "");
}

// Both paths are relative to src/. The include is written into the file exactly as given here.
struct Planted {
    const char* file;
    const char* include;
    bool fault;
};

class IncludeCheckPlanted : public ::testing::TestWithParam<Planted> {};

TEST_P(IncludeCheckPlanted, FailsWithTheOffendingLine) {
    const Planted p = GetParam();
    probes::TempDir tree;
    Put(tree, "src/platform/object/Object.h", "#pragma once\n");
    Put(tree, "src/player/PlayerController.h", "#pragma once\n");
    Put(tree, "src/app/window/Gl.h", "#pragma once\n");
    // LevelManager.h is planted both under core/flow and directly under flow, so cases can aim at
    // a folder nested in another layer as well as at a top one.
    for (const char* header : {"core/flow/LevelManager.h", "flow/LevelManager.h", "world/Villager.h", "combat/Duel.h",
                               "meta/Reward.h", "ui/MenuUI.h", "save/Data.h", "extra/Thing.h"}) {
        Put(tree, std::string("src/") + header, "#pragma once\n");
    }
    Put(tree, std::string("src/") + p.file,
        std::string("#pragma once\n#include <vector>\n#include \"") + p.include + "\"\n");
    const CheckRun r = Check(tree.path());
    if (!p.fault) {
        EXPECT_EQ(r.code, 0) << r.out;
        return;
    }
    EXPECT_EQ(r.code, 1) << r.out;
    // The code alone is not enough, because an uncaught Python exception also exits with 1. For
    // combat/Duel.cpp the text sought is src/combat/Duel.cpp:3: #include "app/window/Gl.h".
    EXPECT_NE(r.out.find(std::string("src/") + p.file + ":3: #include \"" + p.include + "\""), std::string::npos)
        << r.out;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IncludeCheckPlanted,
    ::testing::Values(Planted{"platform/loop/World.cpp", "player/PlayerController.h", true},
                      Planted{"platform/loop/World.cpp", "app/window/Gl.h", true},
                      Planted{"combat/Duel.cpp", "app/window/Gl.h", true},
                      Planted{"combat/Duel.cpp", "player/PlayerController.h", false},
                      Planted{"combat/Duel.cpp", "platform/object/Object.h", false},
                      Planted{"app/window/Window.cpp", "player/PlayerController.h", false},
                      Planted{"platform/physics/Bullet.cpp", "LinearMath/btVector3.h", false},
                      // The floors: lower floors freely, neighbours one way as the table says, nothing higher.
                      Planted{"flow/GameC.cpp", "ui/MenuUI.h", false}, Planted{"ui/WinUI.cpp", "save/Data.h", false},
                      Planted{"world/Trap.cpp", "core/flow/LevelManager.h", true},
                      Planted{"world/traps/Trap.cpp", "flow/LevelManager.h", true},
                      Planted{"core/Event.h", "save/Data.h", true},
                      Planted{"combat/Duel.cpp", "world/Villager.h", false},
                      Planted{"world/finish/LimitWall.cpp", "combat/Duel.h", true},
                      Planted{"meta/Shop.cpp", "ui/MenuUI.h", false}, Planted{"ui/WinUI.cpp", "meta/Reward.h", true},
                      Planted{"world/Trap.cpp", "extra/Thing.h", true}));

// A table that must be refused, and a piece of the message that has to name the reason.
struct BadTable {
    const char* text;
    const char* message;
};

class IncludeTableFaults : public ::testing::TestWithParam<BadTable> {};

TEST_P(IncludeTableFaults, RefusedWithOneLine) {
    probes::TempDir tree;
    Put(tree, "src/core/Event.h", "#pragma once\n");
    const std::string table = tree.File("floors");
    probes::WriteFile(table, GetParam().text);
    const CheckRun r = Check(tree.path(), table);
    // Code 2 sets a refused table apart from faults found in the tree, which give 1. Python itself
    // exits with 2 when it cannot open a script, so the message is checked as well.
    EXPECT_EQ(r.code, 2) << r.out;
    EXPECT_NE(r.out.find(GetParam().message), std::string::npos) << r.out;
}

INSTANTIATE_TEST_SUITE_P(Cases, IncludeTableFaults,
                         ::testing::Values(BadTable{"floor ui meta\nui may include meta\nmeta may include ui\n",
                                                    "both ways"},
                                           BadTable{"floor ui\nfloor meta\nui may include meta\n", "not neighbours"},
                                           BadTable{"floor ui\nfloor ui core\n", "two floors"},
                                           BadTable{"floor ui\nui may include shop\n", "shop is on no floor"},
                                           BadTable{"floor ui\nui needs meta\n", "cannot read"}));

}  // namespace
