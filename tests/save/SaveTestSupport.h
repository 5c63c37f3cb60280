/*
 * Shared ground for the save tests: the fresh document text, a way to edit it, a temporary folder
 * and a small world running the save service. A test usually makes a TempDir, builds a SaveWorld
 * on it, steps it with Frames() and reads the result through Saves() or StoredOnDisk(). The folder
 * has to outlive the world, because a pending change is still written while the world is
 * destroyed.
 */
#pragma once
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/device/Prefs.h"
#include "platform/device/Trace.h"
#include "platform/loop/World.h"
#include "platform/object/GameObject.h"
#include "platform/object/Scene.h"
#include "save/SaveLoadSystem.h"

namespace savetest {

// Must match the writer's output character for character, including member order and 0.0 for
// floats, as the tests compare whole texts. A new member or another default has to be entered here
// too.
inline const std::string kFresh =
    R"({"Game":{"Level":{"Value":1},"Coins":{"Value":0},"FTUE_UpgradeButtonsCompleted":{"Value":false},"FTUE_ShopPurchaseCompleted":{"Value":false},"FilledSkinIndex":{"Value":1},"FilledSkinProgress":{"Value":0.0},"UnlockedSkins":[0]},"Settings":{"SoundEnabled":{"Value":true},"VibrationEnabled":{"Value":true}},"Shop":{"PowerBoost":{"Value":0},"PowerBoostCost":{"Value":0},"MultiplierBoost":{"Value":0.0},"MultiplierBoostCost":{"Value":0},"GetGoldAmount":{"Value":0},"BuyItemCost":{"Value":0},"CurrentGloves":{"Value":0},"CurrentHat":{"Value":0},"CurrentPlayerSkin":{"Value":0},"UnlockedGloves":[0],"UnlockedHats":[0],"UnlockedPlayerSkins":[0]}})";

// Replaces each `from` (which must occur) by `to`.
inline std::string With(std::string text, const std::vector<std::pair<std::string, std::string>>& edits) {
    // Edits apply in order, each to the result of the one before, and replace only the first
    // match. Targets therefore name the member, as "Value":0 alone occurs many times.
    for (const auto& [from, to] : edits) {
        const size_t at = text.find(from);
        if (at == std::string::npos) return "edit target missing: " + from;
        text.replace(at, from.size(), to);
    }
    return text;
}

class TempDir {
public:
    TempDir() {
        // mkdtemp writes the unique name over the X's, so it needs this string's own buffer. If it
        // fails, path_ stays empty and the destructor removes nothing.
        std::string tmpl = (std::filesystem::temp_directory_path() / "stompline-save-XXXXXX").string();
        if (::mkdtemp(tmpl.data())) path_ = tmpl;
    }
    ~TempDir() {
        // With an error code remove_all reports failure without throwing, which a destructor must
        // not do.
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    // Two copies would own the same folder, and the first to go would delete it under the other.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// A world whose first scene holds the save service, as the boot scene does. Prefs can be
// seeded before the service loads.
class SaveWorld {
public:
    explicit SaveWorld(std::string dataDir = "", float saveDelay = 1.0f,
                       const std::function<void(sl::Prefs&)>& seed = {})
        : world(MakeOptions(std::move(dataDir))) {
        world.trace().KeepInMemory(true);
        // Must come before LoadScene: creating the service there makes it read its stored text.
        if (seed) seed(world.prefs());
        world.scenes().SetBuildList(
            {{"boot", "", [](sl::Scene& s) { s.CreateGameObject("SaveLoadSystem").AddComponent<SaveLoadSystem>(); }}});
        sl::Scene* scene = world.scenes().LoadScene(0);
        service = scene->Find("SaveLoadSystem")->GetComponent<SaveLoadSystem>();
        // Set after loading, which is early enough because no change has started a quiet period
        // yet.
        service->saveDelay = saveDelay;
    }

    void Frames(int n) { world.RunFrames(n, 1.0 / 60.0); }
    // Writes of "Data" so far, from the trace.
    int Saves() const {
        int n = 0;
        for (const std::string& line : const_cast<sl::World&>(world).trace().lines()) {
            // The quote after save keeps "save_failed" events out.
            if (line.find("\"event\":\"save\"") != std::string::npos) ++n;
        }
        return n;
    }

    sl::World world;
    // Belongs to the scene inside world, so it is valid only as long as that scene is.
    SaveLoadSystem* service = nullptr;

private:
    static sl::WorldOptions MakeOptions(std::string dataDir) {
        sl::WorldOptions o;
        o.dataDir = std::move(dataDir);
        return o;
    }
};

// What a fresh start of the program would read from the data folder.
inline std::string StoredOnDisk(const std::string& dir, const std::string& key = SaveLoadSystem::DataKey) {
    // Opened anew for each call to see the current file. A missing key also gives "", so use
    // HasKey to tell the two apart.
    sl::Prefs prefs(dir);
    return prefs.GetString(key, "");
}

}  // namespace savetest
