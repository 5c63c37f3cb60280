/*
 * Decides at start whether a coin gift is due, shows its window and pays when the button is
 * pressed. A timestamp in the preferences holds the moment after which the next gift may be
 * offered. CheckBonus loads it, compares it with the clock and, if the gift is due, moves the
 * stamp on before the window opens.
 */
#include "meta/DailyBonusController.h"

#include <algorithm>
#include <limits>

#include "core/UIFormat.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/device/Log.h"
#include "platform/device/Prefs.h"
#include "platform/device/Trace.h"
#include "platform/loop/World.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "save/CoinsBalance.h"
#include "save/SaveLoadSystem.h"

namespace Ondrel::DailyBonus {

SL_REGISTER_COMPONENT(DailyBonusController);

namespace {
constexpr float kTweenTime = 0.15f;
}

void DailyBonusController::Fields(sl::FieldSet& f) {
    f.Field("content", content);
    f.Field("shade", shade);
    f.Field("bonusText", bonusText);
    f.Field("bonusTextFormat", bonusTextFormat);
    f.Field("getButton", getButton);
    f.Field("dailyBonusAmount", dailyBonusAmount);
    f.Field("dailyBonusAmountPerLevel", dailyBonusAmountPerLevel);
    f.Field("dailyBonusDelayInHours", dailyBonusDelayInHours);
}

void DailyBonusController::Start() {
    if (sl::Button* button = getButton.Get()) button->onClick.Subscribe(this, &DailyBonusController::GetBonus);
    CheckBonus();
}

void DailyBonusController::OnDestroy() {
    if (sl::Button* button = getButton.Get()) button->onClick.Unsubscribe(this, &DailyBonusController::GetBonus);
}

void DailyBonusController::CheckBonus() {
    LoadDailyBonusTime();
    if (IsBonusAvailable()) {
        // The new stamp is stored before the window appears, so the offer counts as used even if
        // the player quits without taking the coins.
        SetNextBonusTime();
        ShowBonusWindow();
    } else if (content) {
        content->gameObject().SetActive(false);
        if (sl::GameObject* s = shade.Get()) s->SetActive(false);
    }
}

void DailyBonusController::LoadDailyBonusTime() {
    sl::Prefs& prefs = world().prefs();
    if (!prefs.HasKey(DailyBonusTimeKey)) {
        // With no stamp yet, one is set ahead of the current time, so with the usual 24-hour delay
        // the very first start shows no gift.
        SetNextBonusTime();
        return;
    }
    const std::string text = prefs.GetString(DailyBonusTimeKey);
    if (auto parsed = sl::DateTime::Parse(text)) {
        dailyBonusTime = *parsed;
        return;
    }
    // A damaged stamp is treated as a first start: the gift is due tomorrow, never lost for good.
    sl::Log::Warning("{}: \"{}\" is not a date and time; the next gift is set to tomorrow", DailyBonusTimeKey, text);
    SetNextBonusTime();
}

// The comparison is strict: at exactly the stored moment the gift is not yet due.
bool DailyBonusController::IsBonusAvailable() const { return dailyBonusTime < world().clock().Now(); }

void DailyBonusController::SetNextBonusTime() {
    // The time of day is dropped first, so the hour of play does not shift the schedule. With a
    // delay of 24, a start on Monday at 18:30 gives Tuesday at 10:00.
    dailyBonusTime = world().clock().Now().Date().AddHours(10).AddHours(dailyBonusDelayInHours);
    SaveDailyBonusTime();
}

void DailyBonusController::SaveDailyBonusTime() {
    world().prefs().SetString(DailyBonusTimeKey, dailyBonusTime.Format());
    world().prefs().Save();
}

int DailyBonusController::Amount() const {
    // The sum is done in 64 bits so a huge level cannot overflow before the clamp. With 1000 plus
    // 100 per level, level 5 gives 1500.
    const long long amount = static_cast<long long>(dailyBonusAmount) +
                             static_cast<long long>(dailyBonusAmountPerLevel) * SLS::Data().Game.Level.Value();
    return static_cast<int>(std::clamp<long long>(amount, 0, std::numeric_limits<int>::max()));
}

void DailyBonusController::ShowBonusWindow() {
    offered_ = true;
    sl::Transform* window = content.Get();
    if (!window) return;
    // The window starts at zero scale before it is switched on, so it grows into view instead of
    // flashing at full size.
    window->SetLocalScale(sl::Vec3(0.0f));
    window->gameObject().SetActive(true);
    if (sl::GameObject* s = shade.Get()) s->SetActive(true);
    if (sl::Button* button = getButton.Get()) button->SetInteractable(true);
    if (sl::Text* label = bonusText.Get())
        label->SetText(Ondrel::UI::FormatLabel(bonusTextFormat, {std::to_string(Amount())}));
    sl::Tween::Scale(*window, 1.0f, kTweenTime).SetEase(sl::Ease::InOutCubic);
}

void DailyBonusController::GetBonus() {
    const int amount = Amount();
    CoinsBalance::Add(amount, "daily_gift");
    world().trace().Write("daily_gift", {{"coins", amount}});
    // With the button off, another tap while the window shrinks does not pay again.
    // ShowBonusWindow turns it back on.
    if (sl::Button* button = getButton.Get()) button->SetInteractable(false);
    if (sl::GameObject* s = shade.Get()) s->SetActive(false);
    if (sl::Transform* window = content.Get())
        sl::Tween::Scale(*window, 0.0f, kTweenTime).SetEase(sl::Ease::InOutCubic);
}

}  // namespace Ondrel::DailyBonus
