// scripts/format --check on a planted tree with the repository's .clang-format: it fails naming
// a file that differs and changes nothing; scripts/format then makes the check pass.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/platform/TempDir.h"

// A namespace of its own: the unity build compiles this file together with the other checks' tests.
namespace format_check {

// Two levels above the fixtures folder: /repo/tests/fixtures gives /repo. A trailing slash in the
// macro would cost one of the two steps.
const std::string kRoot = std::filesystem::path(STOMPLINE_FIXTURES_DIR).parent_path().parent_path().string();

// The code stays -1 unless the shell exited normally; out holds both output streams.
struct FormatRun {
    int code = -1;
    std::string out;
};

FormatRun Format(const std::string& args, const std::string& root) {
    // A folder apart from the tree, so the captured output is not among the files being checked.
    probes::TempDir io;
    const std::string out = io.File("out");
    // args stands unquoted so that an empty one vanishes instead of becoming an empty argument.
    const std::string command = "bash '" + kRoot + "/scripts/format' " + args + " '" + root + "' > '" + out + "' 2>&1";
    const int status = std::system(command.c_str());
    // system() returns a wait status and not the exit code: exit 1 arrives as 256 and has to be
    // unpacked.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, probes::ReadFile(out)};
}

void Put(const std::string& root, const std::string& relative, const std::string& text) {
    const std::filesystem::path p = std::filesystem::path(root) / relative;
    std::filesystem::create_directories(p.parent_path());
    probes::WriteFile(p.string(), text);
}

TEST(FormatCheck, NamesTheFileThatDiffersAndFormatMendsIt) {
    if (std::system("command -v clang-format > /dev/null 2>&1") != 0) GTEST_SKIP() << "clang-format is not installed";
    probes::TempDir tree;
    // The planted tree lies outside the repository, so it needs its own copy of the settings.
    std::filesystem::copy_file(kRoot + "/.clang-format", tree.path() + "/.clang-format");
    const std::string good = "#pragma once\n\nint Twice(int x);\n";
    const std::string bad = "int Twice(int x)   {return 2*x;}\n";
    Put(tree.path(), "src/core/Good.h", good);
    Put(tree.path(), "tests/core/Bad.cpp", bad);
    Put(tree.path(), "bench/empty.txt", "");

    // The check must fail with 1, name only the differing file and leave its bytes alone.
    const FormatRun check = Format("--check", tree.path());
    EXPECT_EQ(check.code, 1) << check.out;
    EXPECT_NE(check.out.find("tests/core/Bad.cpp: differs from .clang-format"), std::string::npos) << check.out;
    EXPECT_EQ(check.out.find("Good.h"), std::string::npos) << check.out;
    EXPECT_EQ(probes::ReadFile(tree.path() + "/tests/core/Bad.cpp"), bad) << "the check changed the file";

    // Without --check the script rewrites files in place and succeeds; the good file must come
    // through unchanged.
    EXPECT_EQ(Format("", tree.path()).code, 0);
    EXPECT_EQ(probes::ReadFile(tree.path() + "/tests/core/Bad.cpp"), "int Twice(int x) { return 2 * x; }\n");
    EXPECT_EQ(probes::ReadFile(tree.path() + "/src/core/Good.h"), good);
    const FormatRun again = Format("--check", tree.path());
    EXPECT_EQ(again.code, 0) << again.out;
}

}  // namespace format_check
