#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "SaveTestSupport.h"
#include "platform/device/Log.h"
#include "save/SaveDocument.h"

extern char** environ;

namespace {

constexpr const char* kDirEnv = "STOMPLINE_SAVE_BURST_DIR";
constexpr const char* kReadyEnv = "STOMPLINE_SAVE_BURST_READY_FD";
constexpr const char* kChildFilter = "--gtest_filter=SaveCrash.DISABLED_SaveBurstChild";

}  // namespace

// The child of the kill test: saves through the real service as fast as it can until killed.
TEST(SaveCrash, DISABLED_SaveBurstChild) {
    const char* dir = std::getenv(kDirEnv);
    const char* ready = std::getenv(kReadyEnv);
    if (!dir || !ready) GTEST_SKIP() << "only run by SaveCrash.KilledDuringSaveBurstsEveryStartReadsAValidDocument";
    savetest::SaveWorld w(dir, 1.0f);
    // As in the window: the frame thread only queues, the writer thread writes.
    w.world.prefs().SetBackgroundWrites(true);
    const int fd = std::atoi(ready);
    const int none = -1;  // about to start the burst
    if (::write(fd, &none, sizeof none) != static_cast<ssize_t>(sizeof none)) std::_Exit(3);
    size_t seen = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < until) {
        SaveLoadData& d = SLS::Data();
        const int coins = d.Game.Coins.Value() + 1;
        // Vary the length of the text from one write to the next; the list goes first so that
        // every write holds a matching pair.
        d.Shop.UnlockedHats.resize(static_cast<size_t>(coins % 37) + 1);
        for (size_t i = 0; i < d.Shop.UnlockedHats.size(); ++i) d.Shop.UnlockedHats[i] = static_cast<int>(i * 1000);
        d.Game.Coins.SetValue(coins);
        SLS::Save();
        w.Frames(1);
        // Tell the parent the newest state a "save" event has reported as written.
        const auto& lines = w.world.trace().lines();
        int reported = -1;
        for (; seen < lines.size(); ++seen) {
            const nlohmann::json e = nlohmann::json::parse(lines[seen]);
            if (e.value("event", "") == "save") reported = std::max(reported, e.value("coins", -1));
        }
        if (reported >= 0 && ::write(fd, &reported, sizeof reported) != static_cast<ssize_t>(sizeof reported))
            std::_Exit(3);
    }
    std::_Exit(4);  // never killed: the parent notices
}

TEST(SaveCrash, KilledDuringSaveBurstsEveryStartReadsAValidDocument) {
    savetest::TempDir dir;
    ASSERT_FALSE(dir.path().empty());
    std::vector<std::string> envStrings;
    for (char** e = environ; *e; ++e) envStrings.emplace_back(*e);
    envStrings.push_back(std::string(kDirEnv) + "=" + dir.path());

    std::mt19937 rng(90210);
    std::uniform_int_distribution<int> pauseMicros(0, 2000);
    std::uniform_int_distribution<int> ackCount(0, 3);
    int lastCoins = 0;
    int acknowledged = 0;  // the newest state a "save" event of a child reported as written
    int tornTemps = 0;
    for (int run = 0; run < 200; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        ::fcntl(pipeFds[0], F_SETFD, FD_CLOEXEC);
        // Everything the child needs is built before fork: only exec-safe calls after it.
        std::vector<std::string> env = envStrings;
        env.push_back(std::string(kReadyEnv) + "=" + std::to_string(pipeFds[1]));
        std::vector<char*> envp;
        for (std::string& s : env) envp.push_back(s.data());
        envp.push_back(nullptr);
        std::string arg0 = "stompline_tests", arg1 = kChildFilter, arg2 = "--gtest_also_run_disabled_tests";
        char* argv[] = {arg0.data(), arg1.data(), arg2.data(), nullptr};

        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            const int devnull = ::open("/dev/null", O_WRONLY);
            ::dup2(devnull, 1);
            ::dup2(devnull, 2);
            ::execve("/proc/self/exe", argv, envp.data());
            ::_exit(127);
        }
        ::close(pipeFds[1]);
        // Wait for the burst to start, let the child finish a few saves (none in some runs), then
        // kill it at a random moment of the following ones.
        const int acks = 1 + ackCount(rng);
        bool alive = true;
        for (int a = 0; a < acks && alive; ++a) {
            pollfd p{pipeFds[0], POLLIN, 0};
            int coins = 0;
            alive = ::poll(&p, 1, 20000) == 1 &&
                    ::read(pipeFds[0], &coins, sizeof coins) == static_cast<ssize_t>(sizeof coins);
            if (alive && coins >= 0) acknowledged = coins;
        }
        if (alive) std::this_thread::sleep_for(std::chrono::microseconds(pauseMicros(rng)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ::close(pipeFds[0]);
        ASSERT_TRUE(alive) << "the saving child stopped on its own";
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;
        if (std::filesystem::exists(dir.path() + "/prefs.json.tmp")) ++tornTemps;

        // A fresh start of the program, as the player would make it.
        sl::LogCapture log;
        sl::Prefs prefs(dir.path());
        ASSERT_EQ(prefs.loadProblem(), "");
        const std::string text = prefs.GetString(SaveLoadSystem::DataKey, "");
        if (text.empty()) {
            ASSERT_EQ(acknowledged, 0) << "a written state disappeared";
            continue;
        }
        auto state = std::make_unique<SaveLoadData>();
        const auto result = SaveDocument::Read(text, *state);
        ASSERT_TRUE(result.clean()) << text;
        ASSERT_GE(state->Game.Coins.Value(), lastCoins) << "went back to an older state";
        ASSERT_GE(state->Game.Coins.Value(), acknowledged) << "a finished write was lost";
        ASSERT_EQ(state->Shop.UnlockedHats.size(), static_cast<size_t>(state->Game.Coins.Value() % 37) + 1);
        lastCoins = state->Game.Coins.Value();
        savetest::SaveWorld start(dir.path());
        ASSERT_EQ(SLS::Data().Game.Coins.Value(), lastCoins);
        ASSERT_FALSE(start.world.prefs().HasKey(SaveLoadSystem::UnreadableKey));
        ASSERT_EQ(log.Count(sl::LogLevel::Warning) + log.Count(sl::LogLevel::Error), 0u);
    }
    RecordProperty("final_coins", lastCoins);
    RecordProperty("kills_with_a_temp_file_left", tornTemps);
}
