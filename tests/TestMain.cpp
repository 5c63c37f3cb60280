// The test program's entry: the log stays quiet unless a test fails, then that test's lines are
// printed after its result. STOMPLINE_TEST_LOG=1 prints every line as it comes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/device/Log.h"

namespace {

const char* TestLogLevelName(sl::LogLevel level) {
    switch (level) {
        case sl::LogLevel::Info: return "info";
        case sl::LogLevel::Warning: return "warning";
        case sl::LogLevel::Error: return "error";
    }
    return "?";
}

class TestLogOnFailure : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override { capture_ = std::make_unique<sl::LogCapture>(); }

    void OnTestEnd(const ::testing::TestInfo& info) override {
        if (capture_ && info.result()->Failed() && !capture_->entries().empty()) {
            std::fprintf(stderr, "--- log of %s.%s ---\n", info.test_suite_name(), info.name());
            for (const sl::LogEntry& e : capture_->entries()) {
                std::fprintf(stderr, "[%s] %s\n", TestLogLevelName(e.level), e.text.c_str());
            }
            std::fprintf(stderr, "--- end of log ---\n");
        }
        capture_.reset();
    }

private:
    std::unique_ptr<sl::LogCapture> capture_;
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    const char* all = std::getenv("STOMPLINE_TEST_LOG");
    if (!all || std::string(all) != "1") {
        ::testing::UnitTest::GetInstance()->listeners().Append(new TestLogOnFailure);
    }
    return RUN_ALL_TESTS();
}
