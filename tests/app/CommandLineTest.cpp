// The command line as a user types it: every fault one plain line, and --scene inside the game.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "../platform/TempDir.h"
#include "GameProcess.h"

#include <csignal>

using probes::ReadFile;
using probes::Result;
using probes::RunGame;
using probes::TempDir;

namespace {

// The fault table builds both the argument and the expected message from this path, so the text
// the game echoes must match it byte for byte.
std::string Content(const std::string& relative) { return std::string(STOMPLINE_CONTENT_DIR) + "/" + relative; }

// The first newline must also be the last character. "abc\n" passes (found at 3, size 4), "a\nb\n"
// fails (found at 1, size 4), and empty or unterminated text fails before the comparison.
bool OneLine(const std::string& text) {
    return !text.empty() && text.back() == '\n' && text.find('\n') == text.size() - 1;
}

// Points the default data folder somewhere the test can see, for the length of a test.
class HomeAt {
public:
    // The old values are read in the member initializers, before the body overwrites them. The
    // change applies to the whole test process, so nested instances must end in reverse order, as
    // locals do.
    explicit HomeAt(const std::string& dir) : home_(Get("HOME")), xdg_(Get("XDG_DATA_HOME")) {
        ::setenv("HOME", dir.c_str(), 1);
        ::setenv("XDG_DATA_HOME", (dir + "/share").c_str(), 1);
    }
    ~HomeAt() {
        Restore("HOME", home_);
        Restore("XDG_DATA_HOME", xdg_);
    }

private:
    // The value is copied into a string because a later setenv may invalidate the pointer from
    // getenv. An unset variable gives nullopt, which stays distinct from one set to an empty
    // string.
    static std::optional<std::string> Get(const char* name) {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    }
    // A variable that was unset before is removed again rather than left empty, since programs can
    // tell the two apart.
    static void Restore(const char* name, const std::optional<std::string>& v) {
        if (v)
            ::setenv(name, v->c_str(), 1);
        else
            ::unsetenv(name);
    }
    std::optional<std::string> home_, xdg_;
};

// One bad command line and the start of the message it must produce. The args follow --headless,
// and says is compared after the "stompline: " prefix.
struct Fault {
    std::vector<std::string> args;
    std::string says;  // the line names the option and what it expects
};

// GoogleTest finds this by argument-dependent lookup and uses it to show the failing parameter.
// The brackets keep an empty argument visible as [].
void PrintTo(const Fault& f, std::ostream* os) {
    for (const auto& a : f.args) *os << "[" << a << "] ";
}

}  // namespace

class CommandLineFaults : public ::testing::TestWithParam<Fault> {};

TEST_P(CommandLineFaults, GetOnePlainLineNamingTheOptionAndExitStatus2) {
    const Fault f = GetParam();
    TempDir home;
    // Declared after the temporary folder so that it is destroyed first: the environment stops
    // pointing at the folder before the folder object goes away.
    HomeAt at(home.path());
    std::vector<std::string> args{"--headless"};
    args.insert(args.end(), f.args.begin(), f.args.end());
    const Result r = RunGame(args);
    EXPECT_EQ(r.code, 2) << r.err;
    EXPECT_TRUE(OneLine(r.err)) << r.err;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test. A
    // table entry may therefore stop early, leaving out the quoted value or the rest of a reason.
    EXPECT_EQ(r.err.rfind("stompline: " + f.says, 0), 0u) << r.err;
    // No parser internals: ranges written out to six decimals, type names, "required".
    for (const char* raw : {".000000", "not in range", "INT", "FLOAT", "TEXT", "required"}) {
        EXPECT_EQ(r.err.find(raw), std::string::npos) << r.err;
    }
    // Nothing ran: not even the player's own data folder was made.
    EXPECT_TRUE(std::filesystem::is_empty(home.path())) << "something was written under HOME";
}

// Several entries sit just outside a limit: 0 frames, a seed of 18446744073709551616 (2^64, one
// past the largest accepted), a render scale of 0.05 under 0.1. Others are values a lenient number
// parser could let through: "1e3", " 7", "nan", "0.5x". The lone --ads has to come last on its
// command line, because a following argument could be taken as its value.
INSTANTIATE_TEST_SUITE_P(
    Options, CommandLineFaults,
    ::testing::Values(
        Fault{{"--frames", "abc"}, "--frames: expected a whole number of frames above 0, got \"abc\""},
        Fault{{"--frames", "0"}, "--frames: expected a whole number of frames above 0, got \"0\""},
        Fault{{"--frames", "-5"}, "--frames: expected a whole number of frames above 0"},
        Fault{{"--frames", "1e3"}, "--frames: expected a whole number of frames above 0"},
        Fault{{"--seed", "-1"}, "--seed: expected a whole number from 0 to 2^64 - 1, got \"-1\""},
        Fault{{"--seed", ""}, "--seed: expected a whole number from 0 to 2^64 - 1, got an empty value"},
        Fault{{"--seed", "18446744073709551616"}, "--seed: expected a whole number"},
        Fault{{"--seed", " 7"}, "--seed: expected a whole number"},
        Fault{{"--render-scale", "nan"}, "--render-scale: expected a number from 0.1 to 1, got \"nan\""},
        Fault{{"--render-scale", "inf"}, "--render-scale: expected a number from 0.1 to 1"},
        Fault{{"--render-scale", "0.05"}, "--render-scale: expected a number from 0.1 to 1"},
        Fault{{"--render-scale", "0.5x"}, "--render-scale: expected a number from 0.1 to 1"},
        Fault{{"--data-dir", ""}, "--data-dir: expected a path, got an empty value"},
        Fault{{"--content", ""}, "--content: expected a path"}, Fault{{"--trace", ""}, "--trace: expected a path"},
        Fault{{"--scene", ""}, "--scene: expected a path"},
        Fault{{"--window", "10x10"}, "--window: expected WxH such as 540x960, each from 64 to 8192, got \"10x10\""},
        Fault{{"--window", "540x960x"}, "--window: expected WxH"},
        Fault{{"--consent", "maybe"}, "--consent: expected accept or pending, got \"maybe\""},
        Fault{{"--ads", "sometimes"}, "--ads: expected always, never or fail, got \"sometimes\""},
        Fault{{"--ads"}, "--ads: expected a value after it"},
        Fault{{"--frames", "5", "--frames", "6"}, "--frames: given more than once"},
        Fault{{"--frobnicate"}, "unknown option --frobnicate"}, Fault{{"stray"}, "unexpected argument stray"},
        Fault{{"--scene", Content("scenes/boot.json")},
              "--scene " + Content("scenes/boot.json") + ": this is the services scene"},
        Fault{{"--scene", Content("scenes")}, "--scene " + Content("scenes") + ": cannot be read (it is a folder"},
        Fault{{"--scene", "/no/such/level.json"}, "--scene /no/such/level.json: cannot be read"},
        Fault{{"--screenshot", "/tmp/never.png"}, "--screenshot: a picture needs the window"},
        Fault{{"--no-shadows=99999999999999999999"}, "--no-shadows: takes no value here"}));

// Opening a FIFO for reading normally blocks until something opens it for writing, and nothing
// here does. The game has to look at the file type before a blocking open, or this test would hang
// instead of failing.
TEST(CommandLine, AFifoGivenAsAFileIsRefusedWithoutWaitingForAWriter) {
    TempDir dir;
    const std::string fifo = dir.File("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    for (const char* option : {"--scene", "--script"}) {
        const Result r = RunGame({"--headless", "--frames", "5", "--data-dir", dir.File("data"), option, fifo});
        EXPECT_EQ(r.code, 2) << option;
        EXPECT_TRUE(OneLine(r.err)) << r.err;
        EXPECT_NE(r.err.find(fifo + ": cannot be read (it is not a regular file)"), std::string::npos) << r.err;
    }
}

// Plays a real level through --scene with a scripted input and checks the trace for both halves:
// the services scene started, and the level's coins and save went through the game around it.
TEST(CommandLine, ASceneIsPlayedInPlaceOfTheSavedLevelWithTheServicesScene) {
    TempDir data, out;
    const Result r = RunGame(
        {"--headless", "--frames", "700", "--data-dir", data.path(), "--scene", Content("scenes/level05.json"),
         "--script", std::string(STOMPLINE_FIXTURES_DIR) + "/window/run_level.txt", "--trace", out.File("t.jsonl")});
    ASSERT_EQ(r.code, 0) << r.err;
    // The game around the level ran: no missing services, no exceptions.
    EXPECT_EQ(r.err.find("[error]"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("[warning]"), std::string::npos) << r.err;
    std::vector<nlohmann::json> events;
    const std::string trace = ReadFile(out.File("t.jsonl"));
    // Cuts the trace at its newlines and parses each record by itself. For "{}\n[]\n" the first
    // pass takes 0 to 2 and continues at 3, just past the newline.
    for (size_t at = 0; at < trace.size();) {
        const size_t end = trace.find('\n', at);
        events.push_back(nlohmann::json::parse(trace.substr(at, end - at)));
        at = end + 1;
    }
    // Returns a copy of the earliest event with that name, or a null JSON value if there is none,
    // which is what the is_null checks below rely on.
    const auto first = [&](const std::string& name) {
        for (const auto& e : events) {
            if (e["event"] == name) return e;
        }
        return nlohmann::json();
    };
    EXPECT_EQ(first("scene_loaded")["name"], "boot");
    // The saved level number (1 in a fresh folder) plays the given scene.
    const nlohmann::json loaded = first("level_loaded");
    // Name and number come from different places: the name from the scene on the command line, the
    // number from the saved state. Seeing level05 together with level 1 shows that only the scene
    // was replaced.
    EXPECT_EQ(loaded["name"], "level05");
    EXPECT_EQ(loaded["level"], 1);
    EXPECT_FALSE(first("coins").is_null()) << "no coin reached the saved balance";
    EXPECT_FALSE(first("save").is_null());
}

TEST(CommandLine, ASceneThatIsNoLevelStillPlaysAlone) {
    TempDir data, out;
    const Result r =
        RunGame({"--headless", "--frames", "3", "--data-dir", data.path(), "--scene",
                 std::string(STOMPLINE_FIXTURES_DIR) + "/window/colors.json", "--trace", out.File("t.jsonl")});
    ASSERT_EQ(r.code, 0) << r.err;
    // The whole trace is compared, so one more event, such as a boot scene or a level load, or a
    // different key order would fail.
    EXPECT_EQ(ReadFile(out.File("t.jsonl")),
              "{\"frame\":0,\"event\":\"scene_loaded\",\"build_index\":0,\"name\":\"colors\"}\n");
}

// Outside text in an error is shown escaped: one line, no terminal codes.
TEST(CommandLine, AFaultLineCarriesNoRawControlCharacters) {
    TempDir dir;
    const std::string scene = dir.File("level.json");
    probes::WriteFile(scene, "{\"objects\": [{\"name\": \"Wall\", \"bad\\nline\\u001b[31m\": 1}]}");
    const Result r = RunGame({"--headless", "--frames", "5", "--data-dir", dir.File("data"), "--scene", scene});
    EXPECT_EQ(r.code, 2) << r.err;
    EXPECT_TRUE(OneLine(r.err)) << r.err;
    EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("bad\\x0aline\\x1b[31m"), std::string::npos) << r.err;
}

// Nested far past the loader's limit: refused in one line, not a stack overflow on the way.
TEST(CommandLine, ASceneNestedTensOfThousandsDeepIsRefused) {
    TempDir dir;
    // Each level opens an object and an array, so the text nests about 80000 brackets deep. The
    // closing loop matches the opening one, which leaves depth as the reason for refusal, not
    // broken syntax.
    const int depth = 40000;
    std::string text = "{\"objects\": [";
    for (int i = 0; i < depth; ++i) text += "{\"name\": \"n\", \"children\": [";
    for (int i = 0; i < depth; ++i) text += "]}";
    text += "]}";
    probes::WriteFile(dir.File("deep.json"), text);
    // Playing the scene and only checking it must both refuse the file with the same message.
    for (const bool check : {false, true}) {
        std::vector<std::string> args{"--headless", "--frames",           "5", "--data-dir", dir.File("data"),
                                      "--scene",    dir.File("deep.json")};
        if (check) args.push_back("--check-content");
        const Result r = RunGame(args);
        EXPECT_EQ(r.code, 2) << r.err;
        EXPECT_NE(r.err.find("nested deeper than 200 levels"), std::string::npos) << r.err.substr(0, 300);
    }
}

TEST(CommandLine, ANumberNoDoubleHoldsIsAFaultOfTheFileForCheckContent) {
    TempDir dir;
    // 1e999 is well-formed as a JSON number but lies beyond the largest double, about 1.8e308. It
    // must be reported as a fault of the file, with exit status 2.
    probes::WriteFile(dir.File("huge.json"), "{\"objects\": [{\"name\": \"Wall\", \"position\": [0, 1e999, 0]}]}");
    const Result r = RunGame({"--headless", "--check-content", "--scene", dir.File("huge.json")});
    EXPECT_EQ(r.code, 2) << r.err;
    EXPECT_NE(r.err.find("unreadable JSON"), std::string::npos) << r.err;
}

// The writing side of the FIFO case: a blocking open for writing waits for a reader, and none ever
// comes.
TEST(CommandLine, ATraceFifoThatNobodyReadsIsRefusedWithoutBlocking) {
    TempDir dir;
    const std::string fifo = dir.File("trace");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const Result r = RunGame({"--headless", "--frames", "5", "--data-dir", dir.File("data"), "--trace", fifo});
    EXPECT_EQ(r.code, 2) << r.err;
    EXPECT_NE(r.err.find("cannot write the trace file"), std::string::npos) << r.err;
}

// A terminate signal is a quit: the run stops at the next frame, writes its trace whole and
// saves, as closing the window does.
TEST(CommandLine, ATerminateSignalEndsTheRunAsAQuitWithTheFinalSave) {
    TempDir dir;
    const std::string trace = dir.File("trace.jsonl");
    // The process is spawned directly because the test needs its pid while it is still running.
    // The frame count is far too large to be reached, so the run ends through the signal.
    std::vector<std::string> argv{STOMPLINE_BINARY, "--headless",     "--frames", "100000000",
                                  "--data-dir",     dir.File("data"), "--trace",  trace};
    // These pointers refer to the strings in argv, which must stay unchanged until the spawn. The
    // list must end with a null pointer.
    std::vector<char*> raw;
    for (auto& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Descriptor 2 of the child goes to a file, so its messages can be shown if the exit status is
    // wrong.
    posix_spawn_file_actions_addopen(&actions, 2, dir.File("err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, raw[0], &actions, nullptr, raw.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // Until the level is up and the state was saved once.
    // The first file may hold only the consent answer and the gift time, written a moment earlier.
    auto savedOnce = [&] {
        // Parsing without exceptions turns a half-written file into a discarded value, which is
        // not an object, so the poll simply tries again.
        if (!std::filesystem::exists(dir.File("data/prefs.json"))) return false;
        const auto j = nlohmann::json::parse(ReadFile(dir.File("data/prefs.json")), nullptr, false);
        return j.is_object() && j.contains("Data");
    };
    // Waits at most 600 times 50 ms, about 30 seconds, plus the time of the checks. The signal is
    // sent even if the wait runs out, so the child does not run on.
    for (int i = 0; i < 600 && !savedOnce(); ++i) ::usleep(50 * 1000);
    ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A process that dies from the signal itself does not count as exited, so this tells a handled
    // quit from the default action of SIGTERM.
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0) << ReadFile(dir.File("err"));
    const std::string text = ReadFile(trace);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n') << "the last line is whole";
    // Starting at size - 2 skips the final newline and finds the one before the last record. In
    // "1\n2\n" that is index 1, so the record starts at 2. With a single record the search gives
    // npos, and adding 1 wraps to 0, the start of the text.
    const size_t lastStart = text.rfind('\n', text.size() - 2);
    EXPECT_FALSE(nlohmann::json::parse(text.substr(lastStart + 1), nullptr, false).is_discarded());
    const auto prefs = nlohmann::json::parse(ReadFile(dir.File("data/prefs.json")), nullptr, false);
    ASSERT_TRUE(prefs.is_object());
    EXPECT_TRUE(prefs.contains("Data"));
}
