#pragma once
#include <cstdio>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace sl {

class World;

// Game events as JSON lines: {"frame":N,"event":"name",...members}. Off unless opened or kept.
class Trace {
public:
    explicit Trace(World& world) : world_(world) {}
    ~Trace();
    bool Open(const std::string& path);
    void KeepInMemory(bool keep) { keep_ = keep; }
    bool active() const { return file_ || keep_ || listener_; }
    // Sees every event as it is written (the autoplay's tally of a run).
    using Listener = std::function<void(const std::string& event, const nlohmann::ordered_json& members)>;
    void SetListener(Listener listener) { listener_ = std::move(listener); }
    void Write(const std::string& event, const nlohmann::ordered_json& members = nlohmann::ordered_json::object());
    const std::vector<std::string>& lines() const { return lines_; }
    void Flush();

private:
    World& world_;
    std::FILE* file_ = nullptr;
    bool keep_ = false;
    std::vector<std::string> lines_;
    Listener listener_;
};

}  // namespace sl
