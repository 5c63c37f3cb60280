/*
 * Loads and unloads scenes, at once or on a later frame, and tells callers when a request is done.
 * Queued requests wait in pending_ with a frame stamp until ProcessCompletions carries them out in
 * request order, using the same Build that LoadScene calls directly. Each request shares an
 * AsyncOperationState with the caller's handle, which carries the result one way and the callbacks
 * the other. scenes_ owns the scenes, while active_ and the queued requests hold plain pointers
 * that Unload must reset.
 */
#include "platform/object/SceneManager.h"

#include <algorithm>

#include "platform/data/SceneLoader.h"
#include "platform/device/Log.h"
#include "platform/loop/World.h"
#include "platform/object/GameObject.h"

namespace sl {

const std::string& AsyncOperation::error() const {
    // The return type is a reference, so a handle without state needs a string that outlives the
    // call.
    static const std::string none;
    return state_ ? state_->error : none;
}

void AsyncOperation::OnCompleted(std::function<void()> f) {
    // A function added after completion runs right here, in the caller's stack, because the list
    // in the state has been run already.
    if (!state_ || state_->isDone) {
        f();
        return;
    }
    state_->completed.push_back(std::move(f));
}

SceneManager::~SceneManager() { UnloadAll(); }

long long SceneManager::RequestFrame() const {
    // A request between frames belongs to the frame that just ended, so the next frame completes it.
    const long long frame = world_.time().frameCount();
    // With a frame count of 10, a request inside the frame is stamped 10 and waits for a higher
    // count, while one between frames is stamped 9 and is due at count 10.
    return world_.inFrame() ? frame : frame - 1;
}

Scene* SceneManager::GetSceneAt(int i) const {
    if (i < 0 || i >= sceneCount()) return nullptr;
    return scenes_[static_cast<size_t>(i)].get();
}

Scene* SceneManager::GetSceneByBuildIndex(int buildIndex) const {
    for (const auto& s : scenes_) {
        if (s->buildIndex() == buildIndex) return s.get();
    }
    return nullptr;
}

Scene* SceneManager::GetSceneByName(const std::string& name) const {
    for (const auto& s : scenes_) {
        if (s->name() == name) return s.get();
    }
    return nullptr;
}

std::vector<std::string> SceneManager::LoadedSceneNames() const {
    std::vector<std::string> names;
    for (const auto& s : scenes_) names.push_back(s->name());
    return names;
}

bool SceneManager::SetActiveScene(Scene* scene) {
    if (!scene || !scene->isLoaded()) return false;
    active_ = scene;
    return true;
}

Scene* SceneManager::Build(int buildIndex, std::string* error) {
    if (buildIndex < 0 || buildIndex >= sceneCountInBuildSettings()) {
        const std::string msg = "scene build index " + std::to_string(buildIndex) + " is not in the build list";
        if (error) *error = msg;
        return nullptr;
    }
    const BuildEntry& entry = build_[static_cast<size_t>(buildIndex)];
    auto scene = std::make_unique<Scene>(world_, entry.name, buildIndex);
    Scene* raw = scene.get();
    std::vector<GameObject*> created;
    if (entry.builder) {
        entry.builder(*raw);
        for (const auto& o : raw->objects()) {
            // A builder may use CreateGameObject, which activates at once, so objects that are
            // live already stay out of the batch activated below.
            if (!o->live()) created.push_back(o.get());
        }
    } else {
        SceneLoader loader(world_);
        std::string err;
        if (!loader.LoadInto(*raw, world_.ContentPath(entry.path), created, &err)) {
            if (error) *error = err;
            return nullptr;  // nothing was woken: the half-built scene just goes away
        }
    }
    // The scene is listed, marked loaded and, if there was none, made active before its objects
    // wake, so code run by their activation can already find it here.
    scenes_.push_back(std::move(scene));
    raw->loaded_ = true;
    if (!active_) active_ = raw;
    world_.ActivateLoaded(created);
    for (auto& f : sceneLoaded) {
        try {
            f(*raw);
        } catch (const std::exception& e) {
            Log::Error("Exception in a listener of the load of scene {}: {}", raw->name(), e.what());
        }
    }
    return raw;
}

Scene* SceneManager::LoadScene(int buildIndex, std::string* error) {
    std::string err;
    Scene* s = Build(buildIndex, &err);
    if (!s) {
        if (error) *error = err;
        Log::Error("{}", err);
    }
    return s;
}

AsyncOperation SceneManager::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
    auto op = std::make_shared<AsyncOperationState>();
    op->buildIndex = buildIndex;
    pending_.push_back({true, buildIndex, nullptr, mode, RequestFrame(), op});
    return AsyncOperation(op);
}

AsyncOperation SceneManager::UnloadSceneAsync(int buildIndex) {
    return UnloadSceneAsync(GetSceneByBuildIndex(buildIndex));
}

AsyncOperation SceneManager::UnloadSceneAsync(Scene* scene) {
    auto op = std::make_shared<AsyncOperationState>();
    // The overload by build index passes null when its lookup finds nothing. The operation then
    // comes back finished with an error, without entering the queue.
    if (!scene) {
        op->isDone = true;
        op->progress = 1;
        op->error = "no such scene is loaded";
        return AsyncOperation(op);
    }
    op->buildIndex = scene->buildIndex();
    op->scene = scene;
    pending_.push_back({false, scene->buildIndex(), scene, LoadSceneMode::Additive, RequestFrame(), op});
    return AsyncOperation(op);
}

void SceneManager::Unload(Scene* scene) {
    auto it = std::find_if(scenes_.begin(), scenes_.end(), [&](const auto& p) { return p.get() == scene; });
    if (it == scenes_.end()) return;
    // Requests still waiting for this scene now point at nothing (its address may be reused).
    for (auto* list : {&pending_, &due_}) {
        for (auto& q : *list) {
            // If one scene has two unloads queued, the first clears the target of the second,
            // which then ends with an error text instead of using a freed scene.
            if (!q.load && q.scene == scene) q.scene = nullptr;
        }
    }
    std::vector<GameObject*> all;
    for (const auto& o : scene->objects()) all.push_back(o.get());
    // Every object is flagged before the first callback runs, so Scene::Find skips them all from
    // then on.
    for (GameObject* o : all) o->destroyPending_ = true;
    world_.RunDestroyCallbacks(all);
    // Ownership moves to a local, so the scene outlives its slot in scenes_ while its objects are
    // taken apart, and dies on return.
    std::unique_ptr<Scene> dead = std::move(*it);
    scenes_.erase(it);
    dead->loaded_ = false;
    if (active_ == scene) active_ = scenes_.empty() ? nullptr : scenes_.front().get();
    // Break links inside the scene first so objects die in any order.
    Transform::HierarchyChanged();
    for (const auto& o : dead->objects_) o->transform().Unlink();
    dead->objects_.clear();
}

void SceneManager::ProcessCompletions() {
    const long long frame = world_.time().frameCount();
    std::vector<Pending> later;
    due_.clear();
    // A request stamped with the current frame stays behind. The split is finished before any work
    // starts, so what a callback queues goes into pending_ and is left for a later call.
    for (auto& p : pending_) (p.requestedFrame < frame ? due_ : later).push_back(std::move(p));
    pending_ = std::move(later);
    // By index: completion callbacks may queue more work, and unloads clear entries of due_.
    for (size_t i = 0; i < due_.size(); ++i) {
        // The copy is taken when the entry's turn comes, so it includes a target cleared by an
        // earlier unload in this same pass.
        Pending p = due_[i];
        if (p.load) {
            // A Single load removes all scenes before it builds the new one, and they do not come
            // back if the build fails.
            if (p.mode == LoadSceneMode::Single) {
                while (!scenes_.empty()) Unload(scenes_.back().get());
            }
            std::string err;
            Scene* s = Build(p.buildIndex, &err);
            p.op->scene = s;
            if (!s) {
                p.op->error = err;
                world_.RaiseFatal(2, err);
            }
        } else if (p.scene) {
            Unload(p.scene);
        } else {
            p.op->error = "the scene was unloaded already";
        }
        // Set before the callbacks run, so isDone is true inside them and a further OnCompleted
        // call there runs its function at once.
        p.op->isDone = true;
        p.op->progress = 1;
        // Taking the list out of the state also breaks a cycle: a callback that captured its own
        // handle would otherwise keep the state alive.
        auto completed = std::move(p.op->completed);
        p.op->completed.clear();
        for (auto& f : completed) {
            try {
                f();
            } catch (const std::exception& e) {
                Log::Error("Exception in a completion of scene {} ({}): {}", p.buildIndex, p.load ? "load" : "unload",
                           e.what());
            }
        }
    }
    due_.clear();
}

void SceneManager::UnloadAll() {
    while (!scenes_.empty()) Unload(scenes_.back().get());
    // Comes after the scenes are gone, so requests queued during their destruction are dropped
    // too; their operations stay unfinished and their callbacks are not run.
    pending_.clear();
}

}  // namespace sl
