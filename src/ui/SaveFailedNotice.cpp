/*
 * Listens to the save system and shows a timed notice when a save fails. SaveFailed decides
 * whether a notice is due, fills it in and starts ShowFor, which waits, fades and hides it;
 * SaveRecovered cuts that short through Hide. lastShownAt_ carries the pacing between calls, with
 * -1 for no notice since the start or the last recovery. Waits and fade run on real time, so a
 * changed game time scale does not stretch them.
 */
#include "ui/SaveFailedNotice.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/loop/Time.h"
#include "platform/object/GameObject.h"
#include "platform/tween/Tween.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"
#include "save/SaveLoadSystem.h"

namespace Ondrel::UI {

SL_REGISTER_COMPONENT(SaveFailedNotice);

void SaveFailedNotice::Fields(sl::FieldSet& f) {
    f.Field("showSeconds", showSeconds);
    f.Field("fadeSeconds", fadeSeconds);
    f.Field("remindSeconds", remindSeconds);
    f.Field("content", content);
    f.Field("messageText", messageText);
    f.Field("reasonText", reasonText);
    f.Field("group", group);
}

void SaveFailedNotice::Awake() {
    if (messageText) messageText->SetText(Message);
    if (content) content->SetActive(false);
}

void SaveFailedNotice::Start() {
    SaveLoadSystem* saves = SaveLoadSystem::InstanceOrNull();
    if (!saves) return;
    saves->OnSaveFailed.Subscribe(this, &SaveFailedNotice::SaveFailed);
    saves->OnSaveRecovered.Subscribe(this, &SaveFailedNotice::SaveRecovered);
    // Tells OnDestroy that there is something to undo; without a save system in Start it stays
    // false.
    subscribed_ = true;
    // A save may have failed before this screen started (the first write of the run).
    if (saves->saveFailing()) SaveFailed(saves->saveError());
}

void SaveFailedNotice::OnDestroy() {
    if (!subscribed_) return;
    if (SaveLoadSystem* saves = SaveLoadSystem::InstanceOrNull()) {
        saves->OnSaveFailed.Unsubscribe(this, &SaveFailedNotice::SaveFailed);
        saves->OnSaveRecovered.Unsubscribe(this, &SaveFailedNotice::SaveRecovered);
    }
}

bool SaveFailedNotice::shown() const { return content && content->activeSelf(); }

void SaveFailedNotice::SaveFailed(std::string reason) {
    const double now = time().realtimeSinceStartup();
    // Every retry fails the same way; the player needs to hear it now and then, not every second.
    if (shown() || (lastShownAt_ >= 0 && now - lastShownAt_ < remindSeconds)) return;
    // The interval counts from when a notice appears: with 60 s, one shown at 100 blocks a failure
    // at 130 and lets one at 160 through.
    lastShownAt_ = now;
    if (reasonText) {
        // The system's own words for it ("No space left on device"), without the file names.
        const size_t colon = reason.rfind(": ");
        // Takes what follows the last colon and space, so "a.dat: write: Disk full" becomes "Disk
        // full"; without that mark the whole text is shown.
        reasonText->SetText(colon == std::string::npos ? reason : reason.substr(colon + 2));
    }
    if (content) content->SetActive(true);
    if (group) {
        // The previous fade leaves alpha at 0 or may still be running; either would hide the new
        // notice.
        sl::Tween::KillTweensOf(static_cast<sl::IAlphaTarget&>(*group));
        group->alpha = 1.0f;
    }
    if (showing_.IsRunning()) StopRoutine(showing_);
    showing_ = StartRoutine(ShowFor());
}

void SaveFailedNotice::SaveRecovered() {
    // Lets the next failure show at once instead of waiting out remindSeconds.
    lastShownAt_ = -1;
    Hide();
}

sl::Routine SaveFailedNotice::ShowFor() {
    co_await sl::WaitForSecondsRealtime(showSeconds);
    if (group && fadeSeconds > 0) {
        sl::Tween::Fade(static_cast<sl::IAlphaTarget&>(*group), 0.0f, fadeSeconds).SetUnscaled().SetLink(gameObject());
        co_await sl::WaitForSecondsRealtime(fadeSeconds);
    }
    if (content) content->SetActive(false);
}

void SaveFailedNotice::Hide() {
    if (showing_.IsRunning()) StopRoutine(showing_);
    showing_.Clear();
    if (group) sl::Tween::KillTweensOf(static_cast<sl::IAlphaTarget&>(*group));
    if (content) content->SetActive(false);
}

}  // namespace Ondrel::UI
