#include "core/RoutineItem.h"

#include <utility>

RoutineItem::RoutineItem(sl::Component* host_, Body routine_) : host(host_), routine(std::move(routine_)) {}

void RoutineItem::Start() {
    sl::Component* h = host.Get();
    if (!h || !routine) return;
    Stop();
    handle = h->StartRoutine(routine());
}

void RoutineItem::Stop() {
    if (!handle) return;
    // A host that is gone took its routines with it.
    if (sl::Component* h = host.Get()) h->StopRoutine(handle);
}
