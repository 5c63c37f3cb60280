/*
 * Switches the overlay's content object, not the component's own, and writes a trace entry for
 * each call, even if there is no content or its state stays the same.
 */
#include "ui/TutorialUI.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/device/Trace.h"
#include "platform/loop/World.h"

SL_REGISTER_COMPONENT(TutorialUI);

void TutorialUI::Fields(sl::FieldSet& f) { f.Field("content", content); }

void TutorialUI::Show() {
    if (content) content->SetActive(true);
    world().trace().Write("screen", {{"name", "TutorialUI"}, {"shown", true}});
}

void TutorialUI::Hide() {
    if (content) content->SetActive(false);
    world().trace().Write("screen", {{"name", "TutorialUI"}, {"shown", false}});
}
