// scripts/check_generated: the committed content is what its generators write, and says which
// script writes it. On the real tree and on small planted trees.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/platform/TempDir.h"

// A namespace of its own: the unity build compiles this file together with the include check's test.
namespace generated_check {

const std::string kRoot = std::filesystem::path(STOMPLINE_FIXTURES_DIR).parent_path().parent_path().string();

struct CheckRun {
    int code = -1;
    std::string out;
};

CheckRun Check(const std::string& root) {
    probes::TempDir io;
    const std::string out = io.File("out");
    const std::string command = "python3 '" + kRoot + "/scripts/check_generated' '" + root + "' > '" + out + "' 2>&1";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, probes::ReadFile(out)};
}

void Put(const probes::TempDir& dir, const std::string& relative, const std::string& text) {
    const std::filesystem::path p = std::filesystem::path(dir.path()) / relative;
    std::filesystem::create_directories(p.parent_path());
    probes::WriteFile(p.string(), text);
}

TEST(GeneratedCheck, TheCommittedContentIsWhatItsScriptsWrite) {
    const CheckRun r = Check(kRoot);
    EXPECT_EQ(r.code, 0) << r.out;
}

// A generator that writes content/a.json (and, when asked, more) into the folder after --content.
std::string Generator(const std::string& body) {
    return "import os, sys\n"
           "out = sys.argv[sys.argv.index('--content') + 1]\n"
           "def put(name, text):\n"
           "    with open(os.path.join(out, name), 'w') as f:\n"
           "        f.write(text)\n" +
           body;
}

const std::string kNoted = R"({"generated": "by scripts/make_a.py", "x": 1})";

struct Planted {
    const char* what;
    std::string generator;
    std::string committed;
    const char* message;  // "" when the tree is in step
};

class GeneratedCheckPlanted : public ::testing::TestWithParam<Planted> {};

TEST_P(GeneratedCheckPlanted, ReportsTheFileAndTheScript) {
    const Planted& p = GetParam();
    probes::TempDir tree;
    Put(tree, "scripts/make_a.py", p.generator);
    Put(tree, "content/a.json", p.committed);
    Put(tree, "content/hand.json", "{}");  // written by no script: never compared
    const CheckRun r = Check(tree.path());
    if (std::string(p.message).empty()) {
        EXPECT_EQ(r.code, 0) << p.what << "\n" << r.out;
        return;
    }
    EXPECT_EQ(r.code, 1) << p.what << "\n" << r.out;
    EXPECT_NE(r.out.find(p.message), std::string::npos) << p.what << "\n" << r.out;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GeneratedCheckPlanted,
    ::testing::Values(Planted{"in step", Generator("put('a.json', '" + kNoted + "')\n"), kNoted, ""},
                      Planted{"edited by hand", Generator("put('a.json', '" + kNoted + "')\n"),
                              R"({"generated": "by scripts/make_a.py", "x": 2})",
                              "content/a.json: differs from what scripts/make_a.py writes"},
                      Planted{"no note", Generator("put('a.json', '{\"x\": 1}')\n"), R"({"x": 1})",
                              "content/a.json: written by scripts/make_a.py but does not say so"},
                      Planted{"a file never committed",
                              Generator("put('a.json', '" + kNoted + "')\nput('b.json', '" + kNoted + "')\n"), kNoted,
                              "content/b.json: written by scripts/make_a.py but not committed"},
                      Planted{"the generator fails", Generator("raise SystemExit('no table')\n"), kNoted,
                              "scripts/make_a.py: failed (no table)"}));

}  // namespace generated_check
