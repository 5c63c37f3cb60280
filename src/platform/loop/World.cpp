/*
 * Drives a game world frame by frame and takes components through their lifecycle. Tick advances
 * the clocks, then runs input, fixed steps, updates, routines, services and rendering in a set
 * order, with queued destruction near the end. Waking a component puts it on the per-call lists
 * and queues its start, which is flushed before the fixed steps and again before the updates.
 * Removal from a list only nulls the slot, so loops by index and stored indices stay valid until
 * Compact closes the gaps after the frame's calls.
 */
#include "platform/loop/World.h"

#include <algorithm>
#include <unordered_set>

#include "platform/device/Clock.h"
#include "platform/device/Haptics.h"
#include "platform/device/Log.h"
#include "platform/device/Prefs.h"
#include "platform/device/Random.h"
#include "platform/device/Trace.h"
#include "platform/object/Component.h"
#include "platform/object/GameObject.h"
#include "platform/physics/PhysicsBatch.h"

namespace sl {

namespace {
// Bounds the catch-up work of one frame. With the default 1/50 s step and 1/3 s maximum delta, a
// long stall would owe 16 steps; 8 run and the remainder is dropped.
constexpr int kMaxFixedStepsPerFrame = 8;
}

// Members are built in declaration order, with scenes_ last. Trace and the scheduler receive the
// world while it is still incomplete, so their constructors must not reach for members declared
// after them.
World::World(WorldOptions options)
    : options_(std::move(options)),
      prefs_(std::make_unique<Prefs>(options_.dataDir)),
      clock_(std::make_unique<Clock>()),
      random_(std::make_unique<Random>(options_.seed)),
      haptics_(std::make_unique<Haptics>()),
      trace_(std::make_unique<Trace>(*this)),
      routines_(*this),
      scenes_(*this) {}

World::~World() {
    tearingDown_ = true;
    // Scenes go first, while routines and services still exist for the components being torn down.
    scenes_.UnloadAll();
    // Services go before the device pieces they may flush into.
    systems_.clear();
}

std::string World::ContentPath(const std::string& relative) const {
    // Empty and absolute paths pass through unchanged, as does everything when no content root is
    // set. Otherwise "data" and "data/" both turn "a.json" into "data/a.json".
    if (relative.empty() || relative.front() == '/' || options_.contentDir.empty()) return relative;
    const bool slash = options_.contentDir.back() == '/';
    return options_.contentDir + (slash ? "" : "/") + relative;
}

void World::AddSystem(std::type_index type, std::unique_ptr<WorldSystem> system) {
    // systems_ owns the service; the phase lists keep this raw pointer, which stays valid because
    // moving the unique_ptr does not move the object.
    WorldSystem* s = system.get();
    systems_.emplace(type, std::move(system));
    for (size_t p = 0; p < phases_.size(); ++p) {
        if (!s->RunsIn(static_cast<FramePhase>(p))) continue;
        auto& list = phases_[p];
        list.push_back(s);
        // The sort is stable, so services of equal Order run in the order they were created.
        std::stable_sort(list.begin(), list.end(),
                         [](WorldSystem* a, WorldSystem* b) { return a->Order() < b->Order(); });
    }
}

void World::RunPhase(FramePhase phase, float dt) {
    auto& list = phases_[static_cast<size_t>(phase)];
    // The size is read again on each pass because a running service may create another one through
    // System and lengthen this list.
    for (size_t i = 0; i < list.size(); ++i) {
        try {
            list[i]->Run(phase, dt);
        } catch (const std::exception& e) {
            Log::Error("Exception in engine service: {}", e.what());
        }
    }
}

void World::LogException(Component* c, const char* what, const char* message) {
    Log::Error("Exception in {}.{}: {}", c ? c->DebugName() : std::string("?"), what, message);
}

void World::Tick(double realDelta) {
    if (realDelta < 0) realDelta = 0;
    time_.unscaledDeltaTime_ = realDelta;
    time_.unscaledTime_ += realDelta;
    time_.SampleFrameDuration(realDelta);
    // The cap applies before the scale: a 0.5 s stall at timeScale 2 gives 1/3 * 2 = 0.667 s of
    // game time. At scale 0 the delta is 0, yet Update still runs.
    const double gameDelta = std::min(realDelta, time_.maximumDeltaTime_) * time_.timeScale_;
    time_.deltaTime_ = gameDelta;
    time_.time_ += gameDelta;
    inFrame_ = true;
    // Read once, so switching the profile on or off in mid-frame cannot separate BeginFrame from
    // its EndFrame.
    const bool profiling = profile_.enabled();
    const auto mark = [this, profiling](ProfilePhase p) {
        if (profiling) profile_.Mark(p);
    };
    if (profiling) profile_.BeginFrame();
    pointer_.BeginFrame();
    RunPhase(FramePhase::PointerDispatch, time_.deltaTime());
    mark(ProfilePhase::PointerDispatch);

    // Components woken since the last flush, for instance by a pointer event, get Start before
    // their first FixedUpdate.
    FlushStarts();
    time_.fixedAccumulator_ += gameDelta;
    int steps = 0;
    // The small tolerance lets a sum that rounding left just under a full step still count as one;
    // the accumulator may then end a hair below zero.
    while (time_.fixedAccumulator_ + 1e-9 >= time_.fixedDeltaTime_ && steps < kMaxFixedStepsPerFrame) {
        time_.fixedAccumulator_ -= time_.fixedDeltaTime_;
        ++steps;
        time_.inFixedStep_ = true;
        // During a fixed step deltaTime() reads the fixed step. The frame's own delta is put back
        // afterwards, before later phases read it.
        time_.deltaTime_ = time_.fixedDeltaTime_;
        RunCalls(kFixedCalls, "FixedUpdate", [](Component* c) { c->FixedUpdate(); });
        RunPhase(FramePhase::FixedStep, time_.fixedDeltaTime());
        time_.inFixedStep_ = false;
        time_.deltaTime_ = gameDelta;
    }
    if (steps == kMaxFixedStepsPerFrame) time_.fixedAccumulator_ = 0;  // drop the backlog of a stall
    mark(ProfilePhase::FixedSteps);

    // Fixed steps may have created components too; these must start before the Update pass.
    FlushStarts();
    RunCalls(kUpdateCalls, "Update", [](Component* c) { c->Update(); });
    mark(ProfilePhase::Update);
    routines_.ResumeFramePhase();
    mark(ProfilePhase::Routines);
    RunPhase(FramePhase::Tweens, time_.deltaTime());
    mark(ProfilePhase::Tweens);
    RunPhase(FramePhase::Animation, time_.deltaTime());
    mark(ProfilePhase::Animation);
    RunCalls(kLateCalls, "LateUpdate", [](Component* c) { c->LateUpdate(); });
    RunPhase(FramePhase::PostLateUpdate, time_.deltaTime());
    mark(ProfilePhase::LateUpdate);
    RunPhase(FramePhase::Render, time_.deltaTime());
    mark(ProfilePhase::Render);
    routines_.ResumeEndOfFramePhase();
    mark(ProfilePhase::Routines);
    // Objects destroyed earlier in the frame still exist through rendering and end-of-frame
    // routines. Compact follows because it moves list slots, which must not happen inside
    // RunCalls.
    ProcessDestroy();
    Compact();
    mark(ProfilePhase::Destruction);
    scenes_.ProcessCompletions();
    mark(ProfilePhase::SceneCompletions);
    if (profiling) profile_.EndFrame();
    ++time_.frameCount_;
    inFrame_ = false;
}

void World::RunFrames(int frames, double realDelta) {
    for (int i = 0; i < frames && !quitRequested_ && !hasFatal(); ++i) Tick(realDelta);
}

void World::RaiseFatal(int exitCode, const std::string& message) {
    // The first fault wins; later ones are neither stored nor reported. The code must not be 0,
    // since 0 means no fault.
    if (fatalCode_ != 0) return;
    fatalCode_ = exitCode;
    fatalMessage_ = message;
    if (fatalReporter_) {
        fatalReporter_(message);
    } else {
        Log::Error("{}", message);
    }
}

size_t World::liveComponentCount() const { return liveComponents_; }

size_t World::frameCallCount(FrameCall call) const {
    // Matches a single call bit only; a combination of bits finds no list and yields 0.
    for (size_t k = 0; k < kCallLists; ++k) {
        if (call == CallBit(k)) return calls_[k].items.size() - calls_[k].removed;
    }
    return 0;
}

template <class F>
void World::RunCalls(size_t list, const char* what, F&& call) {
    auto& items = calls_[list].items;
    const size_t n = items.size();  // components made during the loop wait for the next frame
    for (size_t i = 0; i < n; ++i) {
        // Components lie all over the heap; a type's own fields start on the line after the
        // base's, and most calls move their object, whose transform is asked for once the
        // component has arrived.
        if (i + 8 < n) {
            // This slot may be null, which a prefetch tolerates because it never faults. The
            // nearer look-ahead reads owner_ and therefore needs its null check.
            const char* ahead = reinterpret_cast<const char*>(items[i + 8]);
            __builtin_prefetch(ahead);
            __builtin_prefetch(ahead + 64);
        }
        if (i + 4 < n) {
            if (const Component* ahead = items[i + 4]) {
                const char* t = reinterpret_cast<const char*>(&ahead->owner_->transform_);
                __builtin_prefetch(t, 1);
                __builtin_prefetch(t + 63, 1);
            }
        }
        Component* c = items[i];
        // The slot is read only now, since an earlier call in this loop may have nulled it. Listed
        // components whose Start is still pending are passed over.
        if (c && c->started_ && c->isActiveAndEnabled()) Guard(c, what, [c, &call] { call(c); });
    }
}

void World::ListComponent(Component* c) {
    c->listed_ = true;
    ++liveComponents_;
    for (size_t k = 0; k < kCallLists; ++k) {
        if (!(c->frameCalls_ & CallBit(k))) continue;
        // The remembered slot lets UnlistComponent clear the entry without a search.
        c->callIndex_[k] = static_cast<uint32_t>(calls_[k].items.size());
        calls_[k].items.push_back(c);
    }
}

void World::UnlistComponent(Component* c) {
    // Components that never woke were never listed, so they must not lower the live count.
    if (!c->listed_) return;
    c->listed_ = false;
    --liveComponents_;
    for (size_t k = 0; k < kCallLists; ++k) {
        uint32_t& index = c->callIndex_[k];
        if (index == Component::kNotListed) continue;
        calls_[k].items[index] = nullptr;
        ++calls_[k].removed;
        index = Component::kNotListed;
    }
}

// --- lifecycle -----------------------------------------------------------------------

void World::AwakeAndEnable(Component* c) {
    if (!c->awoken_) {
        c->awoken_ = true;
        // Listed before Awake runs, so this component precedes any that its Awake creates.
        ListComponent(c);
        Guard(c, "Awake", [c] { c->Awake(); });
    }
    // Awake may have destroyed the component or deactivated its object, so both are checked
    // afresh.
    if (c->destroyed_ || !c->owner_->activeInHierarchy()) return;
    if (c->enabled_ && !c->enableCalled_) {
        // Set before the call, so that disabling from inside OnEnable still brings the matching
        // OnDisable.
        c->enableCalled_ = true;
        Guard(c, "OnEnable", [c] { c->OnEnable(); });
    }
    // OnEnable may have switched the component off again. startQueued_ keeps it from being queued
    // twice when it is toggled before the flush.
    if (c->enabled_ && !c->started_ && !c->startQueued_) {
        c->startQueued_ = true;
        pendingStart_.emplace_back(c);
    }
}

void World::ActivateLoaded(std::span<GameObject* const> objects) {
    BeginPhysicsBatch();
    // All objects go live before the first Awake, because SetEnabled makes no callbacks on an
    // object that is not live and an Awake may toggle a component elsewhere in the load.
    for (GameObject* o : objects) o->live_ = true;
    // Creation calls of the whole load come before any start.
    for (GameObject* o : objects) {
        if (!o->activeInHierarchy_) continue;
        // The count is fixed up front and the loop goes by index, since Awake may add components
        // and so reallocate the vector; OnComponentAdded wakes those.
        const size_t n = o->components_.size();
        for (size_t i = 0; i < n; ++i) AwakeAndEnable(o->components_[i].get());
    }
    EndPhysicsBatch(*this);
}

void World::OnComponentAdded(Component* c) {
    if (c->owner_->activeInHierarchy()) AwakeAndEnable(c);
}

void World::OnObjectActivated(GameObject* o) {
    const size_t n = o->components_.size();
    for (size_t i = 0; i < n; ++i) AwakeAndEnable(o->components_[i].get());
}

void World::OnObjectDeactivated(GameObject* o) {
    for (auto& up : o->components_) {
        Component* c = up.get();
        if (c->enableCalled_) {
            c->enableCalled_ = false;
            Guard(c, "OnDisable", [c] { c->OnDisable(); });
        }
        routines_.StopAll(c);  // routines stop for good with their host's object
    }
}

void World::OnComponentEnabled(Component* c) {
    if (c->owner_->activeInHierarchy()) AwakeAndEnable(c);
}

void World::OnComponentDisabled(Component* c) {
    // OnDisable only answers an earlier OnEnable. Unlike deactivating the object, disabling one
    // component leaves its routines running.
    if (c->enableCalled_) {
        c->enableCalled_ = false;
        Guard(c, "OnDisable", [c] { c->OnDisable(); });
    }
}

void World::FlushStarts() {
    // Starts may create components whose start must also come before their first frame.
    while (!pendingStart_.empty()) {
        std::vector<Ref<Component>> batch;
        // Swapping the queue out lets Start append to pendingStart_ without disturbing this loop;
        // the outer loop then picks up the additions.
        batch.swap(pendingStart_);
        for (auto& ref : batch) {
            Component* c = ref.Get();
            if (!c) continue;
            // Cleared before the checks, so a component skipped here for being disabled can be
            // queued again when it is next enabled.
            c->startQueued_ = false;
            if (c->started_ || c->destroyed_ || !c->isActiveAndEnabled()) continue;
            // Set before the call, so a Start that throws is not tried again.
            c->started_ = true;
            Guard(c, "Start", [c] { c->Start(); });
        }
    }
}

void World::Destroy(GameObject* object) {
    if (!object || object->destroyPending_) return;
    object->destroyPending_ = true;
    pendingDestroyObjects_.emplace_back(object);
}

void World::Destroy(Component* component) {
    if (!component || component->destroyPending_) return;
    component->destroyPending_ = true;
    pendingDestroyComponents_.emplace_back(component);
}

static void CollectSubtree(GameObject* o, std::vector<GameObject*>& out) {
    out.push_back(o);
    for (Transform* c : o->transform().children()) CollectSubtree(&c->gameObject(), out);
}

void World::RunDestroyCallbacks(const std::vector<GameObject*>& objects) {
    // Two passes: every component in the set gets its OnDisable before any gets OnDestroy.
    for (GameObject* o : objects) {
        for (auto& up : o->components_) {
            Component* c = up.get();
            if (c->destroyed_) continue;
            if (c->enableCalled_) {
                c->enableCalled_ = false;
                Guard(c, "OnDisable", [c] { c->OnDisable(); });
            }
            routines_.StopAll(c);
        }
    }
    for (GameObject* o : objects) {
        for (auto& up : o->components_) {
            Component* c = up.get();
            if (c->destroyed_) continue;
            // Marked before OnDestroy, so a nested destroy or a repeated object in the list does
            // not call it twice.
            c->destroyed_ = true;
            if (c->awoken_) Guard(c, "OnDestroy", [c] { c->OnDestroy(); });
            // Another component's OnDisable may have started a routine here after the first pass
            // stopped them.
            routines_.StopAll(c);
            UnlistComponent(c);
        }
    }
}

void World::DestroyImmediate(GameObject* object) {
    if (!object) return;
    std::vector<GameObject*> subtree;
    CollectSubtree(object, subtree);
    // Makes Destroy calls on these objects from their own callbacks do nothing.
    for (GameObject* o : subtree) o->destroyPending_ = true;
    RunDestroyCallbacks(subtree);
    object->transform().SetParent(nullptr, false);
    Scene& scene = object->scene();
    std::unordered_set<GameObject*> dead(subtree.begin(), subtree.end());
    auto& objs = scene.objects_;
    objs.erase(std::remove_if(objs.begin(), objs.end(), [&](const auto& p) { return dead.count(p.get()) > 0; }),
               objs.end());
}

void World::ProcessDestroy() {
    // Components destroyed alone.
    while (!pendingDestroyComponents_.empty()) {
        std::vector<Ref<Component>> batch;
        batch.swap(pendingDestroyComponents_);
        for (auto& ref : batch) {
            Component* c = ref.Get();
            if (!c || c->destroyed_) continue;
            if (c->enableCalled_) {
                c->enableCalled_ = false;
                Guard(c, "OnDisable", [c] { c->OnDisable(); });
            }
            c->destroyed_ = true;
            if (c->awoken_) Guard(c, "OnDestroy", [c] { c->OnDestroy(); });
            routines_.StopAll(c);
            UnlistComponent(c);
            // Fetched before the erase, after which c must not be used.
            GameObject* owner = c->owner_;
            auto& list = owner->components_;
            list.erase(std::remove_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; }),
                       list.end());
            owner->RecountContactListeners();
            Transform::HierarchyChanged();
        }
    }
    // Objects, with their children; OnDestroy may destroy more, so go until quiet.
    while (!pendingDestroyObjects_.empty()) {
        // OnDestroy calls below may queue single components; that loop has already finished, so
        // they wait for the next ProcessDestroy.
        std::vector<Ref<GameObject>> batch;
        batch.swap(pendingDestroyObjects_);
        std::vector<GameObject*> dying;
        for (auto& ref : batch) {
            // If a parent and its child were both queued, the child appears twice in dying;
            // destroyed_ and the dead set absorb the repeat.
            if (GameObject* o = ref.Get()) CollectSubtree(o, dying);
        }
        std::unordered_set<GameObject*> dead(dying.begin(), dying.end());
        for (GameObject* o : dying) o->destroyPending_ = true;
        RunDestroyCallbacks(dying);
        std::unordered_set<Scene*> scenes;
        for (GameObject* o : dying) {
            Transform* parent = o->transform().parent();
            // Only links to a surviving parent are detached here.
            if (parent && !dead.count(&parent->gameObject())) o->transform().SetParent(nullptr, false);
            scenes.insert(&o->scene());
        }
        Transform::HierarchyChanged();
        for (Scene* s : scenes) {
            auto& objs = s->objects_;
            // Children before parents do not matter: every link inside the set dies together.
            for (auto& p : objs) {
                if (dead.count(p.get())) p->transform_.Unlink();
            }
            objs.erase(std::remove_if(objs.begin(), objs.end(), [&](const auto& p) { return dead.count(p.get()) > 0; }),
                       objs.end());
        }
    }
}

void World::Compact() {
    for (size_t k = 0; k < kCallLists; ++k) {
        CallList& list = calls_[k];
        // Compacts only when at least 256 slots, and at least a quarter of the list, are null:
        // 2000 slots need 500 removals, 800 need 256.
        if (list.removed < 256 || list.removed * 4 < list.items.size()) continue;
        size_t w = 0;
        for (Component* c : list.items) {
            if (!c) continue;
            // Indices must follow the move, or UnlistComponent would clear another component's
            // slot.
            c->callIndex_[k] = static_cast<uint32_t>(w);
            list.items[w++] = c;
        }
        list.items.resize(w);
        list.removed = 0;
    }
}

}  // namespace sl
