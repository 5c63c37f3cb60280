#pragma once
#include "platform/object/Event.h"

namespace sl {

class Component;

// The consent gate: the answer is a saved flag, so a player is asked once.
class ConsentService {
public:
    explicit ConsentService(Component& host) : host_(host) {}

    // When an answer is still due: answers it at once under "--consent accept" (headless runs do
    // by default), or opens the dialog.
    void Start();
    bool NeedToShowGDPR() const;
    // Stores the answer and raises OnGDPRInitalized; a second answer changes nothing.
    void Answer(bool accepted);
    bool dialogOpen() const { return dialogOpen_; }

    Event<> OnGDPRInitalized;

private:
    Component& host_;
    bool dialogOpen_ = false;
};

}  // namespace sl
