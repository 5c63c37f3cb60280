// The layer rule check of scripts/check_includes, on the real tree and on planted faults.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>

#include "tests/platform/TempDir.h"

namespace {

// Two parent steps lead from the fixtures folder to the root: /repo/tests/fixtures gives /repo.
const std::string kRoot = std::filesystem::path(STOMPLINE_FIXTURES_DIR).parent_path().parent_path().string();

struct CheckRun {
    // Stays apart from the 0 and 1 that the tests expect, so a run without a normal exit cannot
    // pass as either.
    int code = -1;
    std::string out;
};

CheckRun Check(const std::string& root) {
    // The output goes to a folder of its own, outside the tree being checked.
    probes::TempDir io;
    const std::string out = io.File("out");
    // The order of the redirections matters: stderr joins stdout only after stdout points at the
    // file, so both end up in it.
    const std::string command = "python3 '" + kRoot + "/scripts/check_includes' '" + root + "' > '" + out + "' 2>&1";
    const int status = std::system(command.c_str());
    // std::system returns a wait status, from which the exit code must be extracted. The file is
    // read before io goes out of scope and takes it away.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, probes::ReadFile(out)};
}

void Put(const probes::TempDir& dir, const std::string& relative, const std::string& text) {
    const std::filesystem::path p = std::filesystem::path(dir.path()) / relative;
    std::filesystem::create_directories(p.parent_path());
    probes::WriteFile(p.string(), text);
}

TEST(IncludeCheck, TheTreeFollowsTheLayerRules) {
    const CheckRun r = Check(kRoot);
    EXPECT_EQ(r.code, 0) << r.out;
    // A passing run must also be silent, so a mere warning fails this test.
    EXPECT_EQ(r.out, "");
}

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
    Put(tree, std::string("src/") + p.file, std::string("#pragma once\n#include <vector>\n#include \"") + p.include + "\"\n");
    const CheckRun r = Check(tree.path());
    if (!p.fault) {
        EXPECT_EQ(r.code, 0) << r.out;
        return;
    }
    EXPECT_EQ(r.code, 1) << r.out;
    EXPECT_NE(r.out.find(std::string("src/") + p.file + ":3: #include \"" + p.include + "\""), std::string::npos) << r.out;
}

// Together the cases say that platform code may include neither player nor window code, and combat
// may include player and platform headers but not window ones, while window code may include
// player headers. The last case shows that a library header which is not in the tree is no fault.
INSTANTIATE_TEST_SUITE_P(
    Cases, IncludeCheckPlanted,
    ::testing::Values(Planted{"platform/loop/World.cpp", "player/PlayerController.h", true},
                      Planted{"platform/loop/World.cpp", "app/window/Gl.h", true},
                      Planted{"combat/Duel.cpp", "app/window/Gl.h", true},
                      Planted{"combat/Duel.cpp", "player/PlayerController.h", false},
                      Planted{"combat/Duel.cpp", "platform/object/Object.h", false},
                      Planted{"app/window/Window.cpp", "player/PlayerController.h", false},
                      Planted{"platform/physics/Bullet.cpp", "LinearMath/btVector3.h", false}));

}  // namespace
