/*
 * Sends each log line to every live capture and then, unless something holds it back, to a colored
 * stderr logger. One shared state holds the logger, the console settings and the list of captures.
 * A capture enters itself in that list when constructed and leaves it when destroyed, so the list
 * holds plain pointers it does not own.
 */
#include "platform/device/Log.h"

#include <spdlog/sinks/stdout_color_sinks.h>

#include <algorithm>

namespace sl {

namespace {
struct LogState {
    std::shared_ptr<spdlog::logger> logger;
    std::vector<LogCapture*> captures;
    LogLevel consoleLevel = LogLevel::Info;
    bool consoleEnabled = true;
    LogState() {
        logger = spdlog::stderr_color_mt("stompline");
        logger->set_pattern("[%l] %v");
        logger->set_level(spdlog::level::info);
    }
};
LogState& State() {
    // Built on first use, so logging also works from static initializers, and the logger name is
    // registered just once.
    static LogState state;
    return state;
}
spdlog::level::level_enum ToSpd(LogLevel l) {
    switch (l) {
        case LogLevel::Info: return spdlog::level::info;
        case LogLevel::Warning: return spdlog::level::warn;
        case LogLevel::Error: return spdlog::level::err;
    }
    return spdlog::level::info;
}
}  // namespace

void Log::Write(LogLevel level, const std::string& text) {
    LogState& s = State();
    bool silenced = false;
    for (LogCapture* c : s.captures) {
        c->entries_.push_back({level, text});
        // One silencing capture is enough to mute the console, yet the loop goes on so that outer
        // captures get the line too.
        silenced = silenced || c->silence_;
    }
    if (silenced || !s.consoleEnabled || level < s.consoleLevel) return;
    // The text goes in as an argument, so braces inside it are not read as format fields.
    s.logger->log(ToSpd(level), "{}", text);
}

void Log::SetConsoleLevel(LogLevel level) { State().consoleLevel = level; }
void Log::SetConsoleEnabled(bool enabled) { State().consoleEnabled = enabled; }

LogCapture::LogCapture() { State().captures.push_back(this); }
LogCapture::~LogCapture() {
    auto& c = State().captures;
    // Removes by address, so captures need not end in reverse order.
    c.erase(std::remove(c.begin(), c.end(), this), c.end());
}

bool LogCapture::Contains(const std::string& text) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const LogEntry& e) { return e.text.find(text) != std::string::npos; });
}
bool LogCapture::Contains(LogLevel level, const std::string& text) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const LogEntry& e) { return e.level == level && e.text.find(text) != std::string::npos; });
}
size_t LogCapture::Count(LogLevel level) const {
    return static_cast<size_t>(
        std::count_if(entries_.begin(), entries_.end(), [&](const LogEntry& e) { return e.level == level; }));
}

}  // namespace sl
