#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/object/Scene.h"

namespace sl {

class World;

// One entry of the build list: a scene file, or code that fills the scene (tests, benches).
struct BuildEntry {
    std::string name;
    std::string path;                     // scene file, relative to the content folder or absolute
    std::function<void(Scene&)> builder;  // used instead of a file when set
};

struct AsyncOperationState {
    bool isDone = false;
    float progress = 0;
    std::string error;  // set when the load failed
    int buildIndex = -1;
    Scene* scene = nullptr;
    std::vector<std::function<void()>> completed;
};

// Handle of a scene load or unload that finishes on a later frame.
class AsyncOperation {
public:
    AsyncOperation() = default;
    explicit AsyncOperation(std::shared_ptr<AsyncOperationState> s) : state_(std::move(s)) {}
    bool isDone() const { return !state_ || state_->isDone; }
    float progress() const { return state_ ? state_->progress : 1.0f; }
    const std::string& error() const;
    void OnCompleted(std::function<void()> f);
    const std::shared_ptr<AsyncOperationState>& state() const { return state_; }

private:
    std::shared_ptr<AsyncOperationState> state_;
};

enum class LoadSceneMode { Single, Additive };

// Scenes by build index: asynchronous additive loading and unloading, the active scene.
class SceneManager {
public:
    explicit SceneManager(World& world) : world_(world) {}
    ~SceneManager();

    void SetBuildList(std::vector<BuildEntry> entries) { build_ = std::move(entries); }
    const std::vector<BuildEntry>& buildList() const { return build_; }
    int sceneCountInBuildSettings() const { return static_cast<int>(build_.size()); }

    // Loads now (the first scene at start). Returns null and logs when it fails.
    Scene* LoadScene(int buildIndex, std::string* error = nullptr);
    AsyncOperation LoadSceneAsync(int buildIndex, LoadSceneMode mode = LoadSceneMode::Additive);
    AsyncOperation UnloadSceneAsync(int buildIndex);
    AsyncOperation UnloadSceneAsync(Scene* scene);

    int sceneCount() const { return static_cast<int>(scenes_.size()); }
    Scene* GetSceneAt(int i) const;
    Scene* GetSceneByBuildIndex(int buildIndex) const;
    Scene* GetSceneByName(const std::string& name) const;
    std::vector<std::string> LoadedSceneNames() const;
    Scene* GetActiveScene() const { return active_; }
    bool SetActiveScene(Scene* scene);

    // Called every frame by the world after deferred destruction.
    void ProcessCompletions();
    // Destroys every scene (world shutdown).
    void UnloadAll();

    // Listeners for loads done (trace, tools).
    std::vector<std::function<void(Scene&)>> sceneLoaded;

private:
    struct Pending {
        bool load;
        int buildIndex;
        Scene* scene;  // unload target
        LoadSceneMode mode;
        long long requestedFrame;
        std::shared_ptr<AsyncOperationState> op;
    };
    Scene* Build(int buildIndex, std::string* error);
    long long RequestFrame() const;
    void Unload(Scene* scene);

    World& world_;
    std::vector<BuildEntry> build_;
    std::vector<std::unique_ptr<Scene>> scenes_;
    std::vector<Pending> pending_;
    std::vector<Pending> due_;  // requests being completed this frame
    Scene* active_ = nullptr;
};

}  // namespace sl
