#include "platform/device/Trace.h"

#include "platform/loop/World.h"

namespace sl {

Trace::~Trace() {
    if (file_) std::fclose(file_);
}

bool Trace::Open(const std::string& path) {
    if (file_) std::fclose(file_);
    file_ = std::fopen(path.c_str(), "w");
    return file_ != nullptr;
}

void Trace::Write(const std::string& event, const nlohmann::ordered_json& members) {
    if (!active()) return;
    if (listener_) listener_(event, members);
    if (!file_ && !keep_) return;
    nlohmann::ordered_json line = nlohmann::ordered_json::object();
    line["frame"] = world_.time().frameCount();
    line["event"] = event;
    if (members.is_object()) {
        for (auto it = members.begin(); it != members.end(); ++it) line[it.key()] = it.value();
    }
    std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    if (file_) {
        std::fputs(text.c_str(), file_);
        std::fputc('\n', file_);
    }
    if (keep_) lines_.push_back(std::move(text));
}

void Trace::Flush() {
    if (file_) std::fflush(file_);
}

}  // namespace sl
