#include "core/RoutineChainItem.h"

#include <utility>

namespace {

// Holds the element while it runs, so a chain whose caller let go of the head still finishes.
sl::Routine ChainWrapper(std::shared_ptr<RoutineChainItem> self) {
    co_await self->routine();  // runs as a child: stopping the wrapper stops the body too
    if (self->nextRoutine) self->nextRoutine->Start();
}

}  // namespace

std::shared_ptr<RoutineChainItem> RoutineChainItem::Create(sl::Component* host, Body routine) {
    return std::make_shared<RoutineChainItem>(Key{}, host, std::move(routine));
}

void RoutineChainItem::Start() {
    sl::Component* h = host.Get();
    if (!h || !routine) return;
    Stop();
    handle = h->StartRoutine(ChainWrapper(shared_from_this()));
}

std::shared_ptr<RoutineChainItem> RoutineChainItem::Then(const std::shared_ptr<RoutineItem>& next) {
    if (!next) return nullptr;
    next->Stop();
    auto element = Create(next->host.Get(), next->routine);
    element->parentRoutine = weak_from_this();
    nextRoutine = element;
    return element;
}
