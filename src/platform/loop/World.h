#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/input/Pointer.h"
#include "platform/loop/FrameProfile.h"
#include "platform/loop/Time.h"
#include "platform/loop/WorldSystem.h"
#include "platform/object/FrameCall.h"
#include "platform/object/Object.h"
#include "platform/object/SceneManager.h"
#include "platform/routine/RoutineScheduler.h"

namespace sl {

class Component;
class GameObject;
class Prefs;
class Clock;
class Random;
class Haptics;
class Trace;
class ComponentRegistry;

struct WorldOptions {
    std::string contentDir;  // root of scene, prefab and asset files
    std::string dataDir;     // saved data; empty keeps Prefs in memory
    unsigned long long seed = 1;
    bool headless = true;
    std::map<std::string, std::string> settings;  // launch settings such as "consent" and "ads"
};

// One running game: time, input, scenes, routines, services and the frame loop.
class World {
public:
    explicit World(WorldOptions options = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    const WorldOptions& options() const { return options_; }
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Pointer& pointer() { return pointer_; }
    SceneManager& scenes() { return scenes_; }
    RoutineScheduler& routines() { return routines_; }
    Prefs& prefs() { return *prefs_; }
    Clock& clock() { return *clock_; }
    Random& random() { return *random_; }
    Haptics& haptics() { return *haptics_; }
    Trace& trace() { return *trace_; }
    // Time of each phase of the frames, once switched on.
    FrameProfile& profile() { return profile_; }
    std::string ContentPath(const std::string& relative) const;

    // One frame of realDelta seconds of real time.
    void Tick(double realDelta);
    void RunFrames(int frames, double realDelta = 1.0 / 60.0);

    // Deferred to the end of the frame.
    void Destroy(GameObject* object);
    void Destroy(Component* component);
    // Destroys at once, without waiting for the end of the frame (tear-down, tests).
    void DestroyImmediate(GameObject* object);

    // Engine services, created on first use and run at their frame phases.
    template <class T>
    T& System() {
        auto it = systems_.find(typeid(T));
        if (it != systems_.end()) return static_cast<T&>(*it->second);
        auto owned = std::make_unique<T>(*this);
        T& ref = *owned;
        AddSystem(typeid(T), std::move(owned));
        return ref;
    }
    template <class T>
    T* FindSystem() const {
        auto it = systems_.find(typeid(T));
        return it == systems_.end() ? nullptr : static_cast<T*>(it->second.get());
    }

    // A fault that should stop the program (a broken scene file); the runner exits with it.
    // It is logged as an error unless a reporter is set (a front end that prints its own line).
    void RaiseFatal(int exitCode, const std::string& message);
    void SetFatalReporter(std::function<void(const std::string&)> report) { fatalReporter_ = std::move(report); }
    bool hasFatal() const { return fatalCode_ != 0; }
    int fatalCode() const { return fatalCode_; }
    const std::string& fatalMessage() const { return fatalMessage_; }

    // True inside Tick; between frames code runs "after" the frame that just ended.
    bool inFrame() const { return inFrame_; }

    void RequestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // Number of awoken components not yet destroyed (benchmarks, tests).
    size_t liveComponentCount() const;
    // Game objects made in this world so far, by loads, copies and code (benchmarks, tests).
    uint64_t gameObjectsMade() const { return gameObjectsMade_; }
    // Number of components visited by one per-frame call: only those whose type overrides it.
    size_t frameCallCount(FrameCall call) const;

    // Calls f on a component, logging an escaped exception with the object and component.
    template <class F>
    void Guard(Component* c, const char* what, F&& f);

private:
    // Lifecycle plumbing, called by objects, components, scenes and the loader.
    friend class GameObject;
    friend class Component;
    friend class Scene;
    friend class SceneManager;
    friend class SceneLoader;
    void ActivateLoaded(std::span<GameObject* const> objects);
    void OnComponentAdded(Component* c);
    void OnObjectActivated(GameObject* o);
    void OnObjectDeactivated(GameObject* o);
    void OnComponentEnabled(Component* c);
    void OnComponentDisabled(Component* c);
    // Calls OnDisable/OnDestroy on the objects and all their components (first pass of a destroy).
    void RunDestroyCallbacks(const std::vector<GameObject*>& objects);

    struct CallList {
        std::vector<Component*> items;  // in creation order; null: removed
        size_t removed = 0;
    };
    static constexpr size_t kCallLists = 3;
    static constexpr size_t kFixedCalls = 0, kUpdateCalls = 1, kLateCalls = 2;
    static constexpr FrameCall CallBit(size_t list) { return static_cast<FrameCall>(1u << list); }
    template <class F>
    void RunCalls(size_t list, const char* what, F&& call);
    void ListComponent(Component* c);
    void UnlistComponent(Component* c);

    void AddSystem(std::type_index type, std::unique_ptr<WorldSystem> system);
    void RunPhase(FramePhase phase, float dt);
    void FlushStarts();
    void ProcessDestroy();
    void Compact();
    void AwakeAndEnable(Component* c);
    void LogException(Component* c, const char* what, const char* message);

    WorldOptions options_;
    Time time_;
    Pointer pointer_;
    std::unique_ptr<Prefs> prefs_;
    std::unique_ptr<Clock> clock_;
    std::unique_ptr<Random> random_;
    std::unique_ptr<Haptics> haptics_;
    std::unique_ptr<Trace> trace_;
    RoutineScheduler routines_;
    FrameProfile profile_;
    std::unordered_map<std::type_index, std::unique_ptr<WorldSystem>> systems_;
    std::array<std::vector<WorldSystem*>, static_cast<size_t>(FramePhase::Count)> phases_;
    std::array<CallList, kCallLists> calls_;
    size_t liveComponents_ = 0;
    uint64_t gameObjectsMade_ = 0;
    std::vector<Ref<Component>> pendingStart_;
    std::vector<Ref<GameObject>> pendingDestroyObjects_;
    std::vector<Ref<Component>> pendingDestroyComponents_;
    int fatalCode_ = 0;
    std::string fatalMessage_;
    std::function<void(const std::string&)> fatalReporter_;
    bool quitRequested_ = false;
    bool tearingDown_ = false;
    bool inFrame_ = false;
    // SceneManager last: scenes die before the services their components use.
    SceneManager scenes_;
};

template <class F>
void World::Guard(Component* c, const char* what, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        LogException(c, what, e.what());
    } catch (...) {
        LogException(c, what, "unknown exception");
    }
}

}  // namespace sl
