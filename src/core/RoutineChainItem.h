#pragma once
#include <memory>

#include "core/RoutineItem.h"

// One element of a chain of routines that run one after another: when this element's body has
// finished, nextRoutine is started. Elements live in shared pointers; a chain is owned from its
// head (each element owns its successor and only observes its parent).
class RoutineChainItem : public RoutineItem, public std::enable_shared_from_this<RoutineChainItem> {
    struct Key {};

public:
    RoutineChainItem(Key, sl::Component* host, Body routine) : RoutineItem(host, std::move(routine)) {}
    static std::shared_ptr<RoutineChainItem> Create(sl::Component* host, Body routine);

    // Starts the chain wrapper: the body, then the successor. Stopping this element stops the
    // wrapper, so the successor is then never started.
    void Start() override;

    // Stops next (if it was running), links a new element with next's host and body after this one
    // and returns it, so links can be strung: a->Then(b)->Then(c).
    std::shared_ptr<RoutineChainItem> Then(const std::shared_ptr<RoutineItem>& next);

    std::shared_ptr<RoutineChainItem> ParentRoutine() const { return parentRoutine.lock(); }

    std::shared_ptr<RoutineChainItem> nextRoutine;
    std::weak_ptr<RoutineChainItem> parentRoutine;
};
