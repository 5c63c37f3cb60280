/*
 * Connects a component to its owner object and world. Lookups are forwarded, enable changes go to
 * the World, which decides on the lifecycle calls, and routines run in the world's scheduler with
 * this component as host. Apart from SetEnabled, which accepts a missing owner, the methods that
 * use owner_ or world_ need them set.
 */
#include "platform/object/Component.h"

#include <algorithm>

#include "platform/data/ComponentRegistry.h"
#include "platform/loop/World.h"

namespace sl {

Component::~Component() = default;

Transform& Component::transform() const { return owner_->transform(); }
World& Component::world() const { return *world_; }
Time& Component::time() const { return world_->time(); }
const std::string& Component::name() const { return owner_->name(); }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    Transform::HierarchyChanged();
    // Not attached yet (the loader sets "enabled" before adding) or not woken: nothing to call.
    if (!owner_ || !owner_->live() || destroyed_) return;
    if (enabled) {
        world().OnComponentEnabled(this);
    } else {
        world().OnComponentDisabled(this);
    }
}

std::string_view Component::TypeName() const { return ComponentRegistry::Get().NameOf(*this); }

std::string Component::DebugName() const { return owner_->Path() + " (" + std::string(TypeName()) + ")"; }

RoutineHandle Component::StartRoutine(Routine&& body) {
    // The caller gets an empty handle, which StopRoutine ignores.
    if (!owner_->activeInHierarchy() || destroyed_) return {};  // an inactive host runs nothing
    return world().routines().Start(this, std::move(body));
}

void Component::StopRoutine(const RoutineHandle& handle) {
    if (handle) world().routines().Stop(handle);
}

void Component::StopAllRoutines() { world().routines().StopAll(this); }

void Component::TrackRoutine(const std::shared_ptr<RoutineState>& state) {
    // Finished routines are pruned only from eight entries on: eight with three done become five,
    // then six. With none done the list simply grows.
    if (ownedRoutines_.size() >= 8) {
        ownedRoutines_.erase(
            std::remove_if(ownedRoutines_.begin(), ownedRoutines_.end(), [](const auto& s) { return s->done; }),
            ownedRoutines_.end());
    }
    ownedRoutines_.push_back(state);
}

}  // namespace sl
