#pragma once
#include "core/Event.h"
#include "core/SceneSingleton.h"

// The level's run clock: it starts at the first touch. Things on the track that move on their own
// start with it, so where they stand when the runner meets them does not depend on how long the
// player waited before touching.
class RunClock : public SceneSingleton<RunClock> {
public:
    Event<> OnRunStarted;

    bool Running() const { return running_; }
    // Starts the run; later calls change nothing.
    void Begin();
    void Fields(sl::FieldSet& f) override;

private:
    bool running_ = false;
};
