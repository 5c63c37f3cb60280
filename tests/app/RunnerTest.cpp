// Runs the built game binary headless, as tools and scripts outside the program do.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "../platform/TempDir.h"
#include "GameProcess.h"

using probes::ReadFile;
using probes::Result;
using probes::RunGame;
using probes::TempDir;

namespace {

// The relative part is appended as it stands, so Engine("") gives the fixture folder with a
// trailing slash, which Headless passes as --content.
std::string Engine(const std::string& relative) { return std::string(STOMPLINE_FIXTURES_DIR) + "/engine/" + relative; }
std::string Script(const std::string& name) { return std::string(STOMPLINE_FIXTURES_DIR) + "/scripts/" + name; }

// Exactly one line of text ending in a newline.
bool OneLine(const std::string& text) {
    // The emptiness check comes first because back() must not be called on an empty string. If the
    // last character is a newline and the first newline found is also the last character, there is
    // only one: "a\n" passes, "a\nb\n" fails because the search stops at index 1 of 4. A lone
    // newline passes too.
    return !text.empty() && text.back() == '\n' && text.find('\n') == text.size() - 1;
}

// Owns the data directory that its argument lists point to, so it has to stay in scope until the
// runs using them are over. Every list made from one Headless names the same directory, so
// successive runs share what is stored there.
struct Headless {
    TempDir data;
    // Puts the caller's options after the common ones. The 40 frames set here are what the
    // scripted events have to fit into and what the profile test looks for in the printed summary.
    std::vector<std::string> Args(std::vector<std::string> more) const {
        std::vector<std::string> args{"--headless", "--data-dir", data.path(), "--content",
                                      Engine(""),   "--frames",   "40"};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }
};

}  // namespace

// Searches standard output only, for each option's text anywhere in it, so the wording and order
// of the help can change freely.
TEST(Runner, HelpListsEveryOption) {
    const Result r = RunGame({"--help"});
    EXPECT_EQ(r.code, 0);
    for (const char* option :
         {"--headless", "--frames", "--seed", "--data-dir", "--content", "--script", "--trace", "--scene", "--window",
          "--screenshot", "--render-scale", "--no-shadows", "--bench", "--consent", "--ads", "--help"}) {
        EXPECT_NE(r.out.find(option), std::string::npos) << option;
    }
}

// Neither --content nor --scene is given, so the program's own defaults choose the scene. The
// rfind call with position 0 can match only at the very start of the trace, which makes it a
// prefix test: lines after the first may be anything.
TEST(Runner, PlaysTheBuildListOfTheGamesContentByDefault) {
    TempDir data, out;
    const Result r =
        RunGame({"--headless", "--frames", "3", "--data-dir", data.path(), "--trace", out.File("t.jsonl")});
    EXPECT_EQ(r.code, 0) << r.err;
    // The services scene comes first; what its services then write is theirs to test.
    EXPECT_EQ(ReadFile(out.File("t.jsonl"))
                  .rfind("{\"frame\":0,\"event\":\"scene_loaded\",\"build_index\":0,\"name\":\"boot\"}\n", 0),
              0u);
}

// Both runs use the data directory of one Headless, so the second starts with whatever the first
// stored there. Equal traces therefore also show that such leftovers don't change this scene's
// run.
TEST(Runner, TheSameSceneSeedAndScriptWriteTheSameTraceByteForByte) {
    Headless h;
    TempDir out;
    // The two argument lists differ only in the trace file name, so seed, script and scene can't
    // account for a difference between the traces.
    const auto args = [&](const std::string& trace) {
        return h.Args({"--scene", Engine("scenes/runner.json"), "--seed", "7", "--script", Script("tap.txt"), "--trace",
                       out.File(trace)});
    };
    const Result first = RunGame(args("a.jsonl"));
    const Result second = RunGame(args("b.jsonl"));
    ASSERT_EQ(first.code, 0) << first.err;
    ASSERT_EQ(second.code, 0) << second.err;
    const std::string a = ReadFile(out.File("a.jsonl"));
    EXPECT_EQ(a, ReadFile(out.File("b.jsonl")));
    // The trace format other tools read: one JSON object a line, frame and event first. Events
    // scripted past the last frame never happen.
    EXPECT_EQ(a,
              "{\"frame\":0,\"event\":\"scene_loaded\",\"build_index\":0,\"name\":\"runner\"}\n"
              "{\"frame\":10,\"event\":\"pointer\",\"action\":\"down\",\"x\":0.5,\"y\":0.25}\n"
              "{\"frame\":12,\"event\":\"pointer\",\"action\":\"move\",\"x\":0.6,\"y\":0.25}\n"
              "{\"frame\":12,\"event\":\"pointer\",\"action\":\"move\",\"x\":0.75,\"y\":0.3}\n"
              "{\"frame\":20,\"event\":\"pointer\",\"action\":\"up\",\"x\":0.75,\"y\":0.3}\n"
              "{\"frame\":30,\"event\":\"pointer\",\"action\":\"down\",\"x\":0.0,\"y\":1.0}\n"
              "{\"frame\":31,\"event\":\"pointer\",\"action\":\"up\",\"x\":1.0,\"y\":0.0}\n");
    // Walks the trace line by line, with start moving to the character after each newline; the
    // loop ends once the newline just passed was the last character.
    size_t start = 0;
    while (start < a.size()) {
        const size_t end = a.find('\n', start);
        // The ordered variant keeps keys as they were written. The plain json type sorts them,
        // which would put "event" before "frame" whatever the file holds and defeat the two checks
        // on key order below.
        const auto line = nlohmann::ordered_json::parse(a.substr(start, end - start));
        // This has to stop the test on failure, since the lines below read the first two members
        // of the object.
        ASSERT_GE(line.size(), 2u);
        EXPECT_EQ(line.begin().key(), "frame");
        EXPECT_EQ(std::next(line.begin()).key(), "event");
        start = end + 1;
    }
}

// One case for either fault suite. The scene suite searches for where as a separate piece of text,
// while the script suite joins it directly to the file name. Each string is matched as a fragment
// of the message, and an empty one matches anything.
struct FileFault {
    const char* file;
    const char* where;  // object path and field, or line number
    const char* reason;
};

// GoogleTest prints a parameter through this operator, so a failing case is reported by its file
// name instead of as raw bytes.
std::ostream& operator<<(std::ostream& os, const FileFault& f) { return os << f.file; }

// Holds no state of its own; it gives the scene cases a suite name, and the TEST_P body below runs
// once for each value listed for it.
class RunnerSceneFaults : public ::testing::TestWithParam<FileFault> {};

// Each case loads one faulty scene and expects a single prefixed line on standard error. A trace
// file is requested as well, so that the last check can tell whether any event was written before
// the scene was refused.
TEST_P(RunnerSceneFaults, GiveOneLineAndExitStatus2) {
    const FileFault f = GetParam();
    Headless h;
    TempDir out;
    const Result r =
        RunGame(h.Args({"--scene", Engine(std::string("faults/") + f.file), "--trace", out.File("t.jsonl")}));
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(OneLine(r.err)) << r.err;
    EXPECT_TRUE(r.err.starts_with("stompline: ")) << r.err;
    // The file named is the one holding the faulty entry (for a loop, the prefab that closes it).
    const std::string named = std::string(f.file) == "prefab_loop.json" ? "prefabs/loop_b.json" : f.file;
    // The colon and space after the name tie it to the place where the message names its file, so
    // a mere mention of the name elsewhere in the text is not enough.
    EXPECT_NE(r.err.find(named + ": "), std::string::npos) << r.err;
    // Place and reason are searched for separately, so their order in the message is not checked.
    // The unreadable JSON case uses this: its where holds the kind of fault and its reason holds
    // the line.
    EXPECT_NE(r.err.find(f.where), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(f.reason), std::string::npos) << r.err;
    // Refused before anything played.
    EXPECT_EQ(ReadFile(out.File("t.jsonl")), "");
}

// Adding a kind of scene fault takes a fixture under engine/faults and one entry here. Keep the
// strings to the stable part of the message: the prefab loop reason stops after its colon, leaving
// the chain that follows unchecked.
INSTANTIATE_TEST_SUITE_P(
    Classes, RunnerSceneFaults,
    ::testing::Values(FileFault{"unknown_type.json", "Track/Wall: components[1]", "unknown component type \"Wobbler\""},
                      FileFault{"unknown_field.json", "Track/Wall: MeshRenderer.colour", "unknown field"},
                      FileFault{"unknown_object_field.json", "Track/Wall: visible", "unknown field"},
                      FileFault{"wrong_type.json", "Track/Wall: MeshRenderer.castShadows", "expected true or false"},
                      FileFault{"wrong_transform.json", "Track/Wall: position", "expected [x, y, z]"},
                      FileFault{"prefab_loop.json", "Track/Wall/Inner/Back: prefab", "prefab loop: "},
                      FileFault{"missing_prefab.json", "Track/Wall: prefab", "cannot be read"},
                      FileFault{"unreadable.json", "unreadable JSON", "line 4"},
                      FileFault{"wrong_layer.json", "Track/Wall: layer", "unknown layer \"Grond\""},
                      FileFault{"duplicate_id.json", "Track/Wall: id", "duplicate id \"wall\""},
                      FileFault{"too_deep.json", "n198/n199/n200", "objects nested deeper than 200 levels"},
                      FileFault{"no_such_scene.json", "no_such_scene.json", "cannot be read"}));

class RunnerScriptFaults : public ::testing::TestWithParam<FileFault> {};

// The scene is the one the trace test plays successfully, so the refusal has to come from the
// script.
TEST_P(RunnerScriptFaults, GiveTheirLineNumberOnOneLineAndExitStatus2) {
    const FileFault f = GetParam();
    Headless h;
    const Result r = RunGame(h.Args({"--scene", Engine("scenes/runner.json"), "--script", Script(f.file)}));
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(OneLine(r.err)) << r.err;
    // For bad_frame.txt this looks for "bad_frame.txt:4:", so the line number must follow the name
    // directly. The script that can't be read has no line to report, and its empty where leaves
    // just the name to find.
    EXPECT_NE(r.err.find(std::string(f.file) + f.where), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(f.reason), std::string::npos) << r.err;
}

// The "nan" case needs its own check in the parser: NaN compares false with everything, so a test
// for values below 0 or above 1 would let it through.
INSTANTIATE_TEST_SUITE_P(Classes, RunnerScriptFaults,
                         ::testing::Values(FileFault{"bad_frame.txt", ":4:", "bad frame \"x1\""},
                                           FileFault{"negative_frame.txt", ":4:", "bad frame \"-3\""},
                                           FileFault{"unknown_action.txt", ":4:", "unknown action \"press\""},
                                           FileFault{"missing_field.txt", ":4:", "too few fields"},
                                           FileFault{"extra_field.txt", ":4:", "too many fields"},
                                           FileFault{"out_of_range.txt", ":4:", "x 1.5 is outside 0..1"},
                                           FileFault{"negative_fraction.txt", ":4:", "y -0.1 is outside 0..1"},
                                           FileFault{"not_a_number.txt", ":4:", "y \"half\" is not a number"},
                                           FileFault{"not_finite.txt", ":4:", "x \"nan\" is not a number"},
                                           FileFault{"no_such_script.txt", "", "cannot be read"}));

TEST(Runner, ABadCommandLineGivesOneLineAndExitStatus2) {
    TempDir data;
    // The first entry spells out its type so that the loop's element type can be deduced; the
    // others can then be bare braces. Each entry keeps the faulty option at index 1, which is what
    // labels a failed exit status below.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--headless", "--frobnicate"},
                                                 {"--headless", "--frames", "0"},
                                                 {"--headless", "--frames", "many"},
                                                 {"--headless", "--window", "10x10"},
                                                 {"--headless", "--ads", "sometimes"},
                                                 {"--headless", "--render-scale", "4"}}) {
        // Entries of the braced list are const, so a copy takes the extra arguments. The temporary
        // data directory keeps a run that is wrongly accepted away from real saved data.
        std::vector<std::string> full = args;
        full.insert(full.end(), {"--data-dir", data.path()});
        const Result r = RunGame(full);
        EXPECT_EQ(r.code, 2) << args[1];
        EXPECT_TRUE(OneLine(r.err)) << r.err;
    }
}

TEST(Runner, ABrokenBuildListGivesOneLineAndExitStatus2) {
    TempDir content, data;
    // The JSON is well formed and only its list is empty, so the refusal must come from checking
    // the contents, and the message must name the field as well as the file.
    probes::WriteFile(content.File("build.json"), "{\"scenes\": []}");
    const Result r = RunGame({"--headless", "--frames", "2", "--content", content.path(), "--data-dir", data.path()});
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(OneLine(r.err)) << r.err;
    EXPECT_NE(r.err.find("build.json: scenes"), std::string::npos) << r.err;
}

TEST(Runner, ABrokenLayerListGivesOneLineAndExitStatus2) {
    TempDir content, data;
    // The number among the names is the fault under test; the file itself parses.
    probes::WriteFile(content.File("layers.json"), "{\"layers\": [\"Default\", 8]}");
    probes::WriteFile(content.File("empty.json"), "{\"objects\": []}");
    // This test writes no build.json, so the scene is named directly. Otherwise the run could fail
    // over the build list before the layers mattered.
    const Result r = RunGame({"--headless", "--frames", "2", "--content", content.path(), "--data-dir", data.path(),
                              "--scene", content.File("empty.json")});
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(OneLine(r.err)) << r.err;
    EXPECT_NE(r.err.find("layers.json: expected"), std::string::npos) << r.err;
}

// Runs the check on the default content and then on one faulty scene. The first search starts with
// a space instead of a number, so scenes can be added without touching the test. On failure the
// summary still goes to standard output, while the fault goes to standard error.
TEST(Runner, CheckContentChecksEveryScene) {
    const Result good = RunGame({"--check-content"});
    EXPECT_EQ(good.code, 0) << good.err;
    EXPECT_NE(good.out.find(" scenes checked, 0 faulty"), std::string::npos) << good.out;
    EXPECT_EQ(good.err, "");

    const Result bad =
        RunGame({"--check-content", "--content", Engine(""), "--scene", Engine("faults/wrong_type.json")});
    EXPECT_EQ(bad.code, 2);
    EXPECT_TRUE(OneLine(bad.err)) << bad.err;
    EXPECT_TRUE(bad.err.starts_with("stompline: ")) << bad.err;
    EXPECT_NE(bad.err.find("wrong_type.json: Track/Wall: MeshRenderer.castShadows"), std::string::npos) << bad.err;
    EXPECT_NE(bad.out.find("1 scenes checked, 1 faulty"), std::string::npos) << bad.out;
}

// Each phase name is searched for with a newline before it and a space after it, so it must open
// its own line. Without the newline, "update" would also be found inside "late update", and a
// missing row would go unnoticed.
TEST(Runner, ProfilePrintsEveryPhaseOfTheRun) {
    Headless h;
    const Result r = RunGame(h.Args({"--scene", Engine("scenes/runner.json"), "--profile"}));
    ASSERT_EQ(r.code, 0) << r.err;
    for (const char* phase : {"pointer dispatch", "fixed steps + physics", "update", "routines", "tweens", "animation",
                              "late update", "render", "destruction", "scene completions", "frame"}) {
        EXPECT_NE(r.out.find(std::string("\n") + phase + " "), std::string::npos) << phase << "\n" << r.out;
    }
    EXPECT_NE(r.out.find("mean ms"), std::string::npos);
    EXPECT_NE(r.out.find("p99 ms"), std::string::npos);
    EXPECT_NE(r.out.find("40 frames"), std::string::npos) << r.out;
}

TEST(Runner, TheGuidesExampleSceneRuns) {
    // Going up two folders from the fixtures reaches the root that holds docs:
    // /repo/tests/fixtures would give /repo. This relies on the fixture path having no trailing
    // slash, because parent_path would then remove only the slash.
    const std::string scene =
        std::filesystem::path(STOMPLINE_FIXTURES_DIR).parent_path().parent_path() / "docs/examples/first_scene.json";
    Headless h;
    TempDir out;
    // Builds its arguments by hand because Headless::Args would set --content to the engine
    // fixtures, while the example is to run on the default content.
    const Result r = RunGame({"--headless", "--data-dir", h.data.path(), "--scene", scene, "--frames", "90"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
}

// The examples beside it, run with the commands docs/architecture.md gives for them.
struct GuideExample {
    std::vector<std::string> args;  // after --headless --data-dir; "EX/" is docs/examples/
    const char* traced;             // a line the trace must hold ("" for none)
};

class GuideExamples : public ::testing::TestWithParam<GuideExample> {};

// Runs one documented command from its argument list, adding only what keeps the run headless, its
// data temporary and its trace readable.
TEST_P(GuideExamples, RunAsTheGuideSays) {
    const std::string examples =
        (std::filesystem::path(STOMPLINE_FIXTURES_DIR).parent_path().parent_path() / "docs/examples/").string();
    Headless h;
    TempDir out;
    std::vector<std::string> args{"--headless", "--data-dir", h.data.path(), "--trace", out.File("trace.jsonl")};
    // An argument starting with "EX/" has those three characters replaced by the examples folder,
    // which already ends in a slash; "EX/component.json" becomes that folder plus
    // "component.json". Options and numbers pass through unchanged.
    for (std::string a : GetParam().args) args.push_back(a.rfind("EX/", 0) == 0 ? examples + a.substr(3) : a);
    const Result r = RunGame(args);
    ASSERT_EQ(r.code, 0) << r.err;
    // Looks for the two log tags instead of requiring silence, so other output on standard error
    // is allowed here, unlike in the first scene's test.
    EXPECT_EQ(r.err.find("[error]"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("[warning]"), std::string::npos) << r.err;
    // Reads the first character, so a case without an expected line must give "" and not a null
    // pointer.
    if (*GetParam().traced) {
        EXPECT_NE(ReadFile(out.File("trace.jsonl")).find(GetParam().traced), std::string::npos);
    }
}

// The last case names no scene and so starts from the default build list. Its expected text leaves
// out the frame number, so the run may begin at any frame within the 420.
INSTANTIATE_TEST_SUITE_P(Examples, GuideExamples,
                         ::testing::Values(GuideExample{{"--scene", "EX/component.json", "--frames", "120"}, ""},
                                           GuideExample{{"--scene", "EX/prefab_overrides.json", "--frames", "120"}, ""},
                                           // The script's first touch starts the run on level 1.
                                           GuideExample{{"--script", "EX/tap_and_drag.txt", "--frames", "420"},
                                                        "\"player_state\",\"state\":\"Running\""}));
