// A headless run of the real game on a copy of its content whose level keeps only the duel at
// the end of the track, played from a pointer script; the trace comes back as events.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/GameProcess.h"

namespace duelrun {

struct ScriptLine {
    int frame;
    std::string action;
    float x, y;
};

inline void Tap(std::vector<ScriptLine>& s, int frame) {
    s.push_back({frame, "down", 0.5f, 0.4f});
    s.push_back({frame + 2, "up", 0.5f, 0.4f});
}

inline std::vector<nlohmann::json> Only(const std::vector<nlohmann::json>& events, const std::string& name) {
    std::vector<nlohmann::json> out;
    for (const auto& e : events) {
        if (e["event"] == name) out.push_back(e);
    }
    return out;
}

class ScriptedDuelRun : public ::testing::Test {
protected:
    // Copies the content and strips the level's track down to its "Duel" child; `editDuel` may
    // change the duel before it is written back.
    void KeepOnlyTheDuel(const std::string& levelFile,
                         const std::function<void(nlohmann::ordered_json&)>& editDuel = {}) {
        namespace fs = std::filesystem;
        fs::copy(STOMPLINE_CONTENT_DIR, content, fs::copy_options::recursive);
        const std::string level = content + "/scenes/" + levelFile;
        auto scene = nlohmann::ordered_json::parse(probes::ReadFile(level));
        for (auto& object : scene["objects"]) {
            if (object.value("name", "") != "TrackItems") continue;
            nlohmann::ordered_json kept = nlohmann::ordered_json::array();
            for (auto& item : object["children"]) {
                if (item.value("name", "") != "Duel") continue;
                if (editDuel) editDuel(item);
                kept.push_back(item);
            }
            object["children"] = kept;
        }
        std::ofstream(level) << scene.dump(1);
    }

    // Writes `prefs` as the saved data, plays `lines` for `frames` frames and returns the trace;
    // the run must end cleanly and log no error.
    std::vector<nlohmann::json> Play(const std::vector<ScriptLine>& lines, const std::string& prefs, int frames) {
        std::ofstream(data.File("prefs.json")) << prefs;
        std::vector<ScriptLine> sorted = lines;
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const ScriptLine& a, const ScriptLine& b) { return a.frame < b.frame; });
        {
            std::ofstream out(script);
            for (const ScriptLine& l : sorted) out << l.frame << ' ' << l.action << ' ' << l.x << ' ' << l.y << '\n';
        }
        const probes::Result r =
            probes::RunGame({"--headless", "--frames", std::to_string(frames), "--data-dir", data.path(), "--content",
                             content, "--trace", trace, "--script", script});
        EXPECT_EQ(r.code, 0) << r.err;
        std::istringstream out(r.err + r.out);
        for (std::string line; std::getline(out, line);) EXPECT_EQ(line.find("[error]"), std::string::npos) << line;
        std::vector<nlohmann::json> events;
        std::istringstream in(probes::ReadFile(trace));
        for (std::string line; std::getline(in, line);) events.push_back(nlohmann::json::parse(line));
        return events;
    }

    probes::TempDir data;
    const std::string script = data.File("script.txt");
    const std::string trace = data.File("trace.jsonl");
    const std::string content = data.File("content");
};

}  // namespace duelrun
