#pragma once
#include <string>

#include "platform/device/Clock.h"
#include "platform/object/Component.h"

namespace sl {
class Button;
class Text;
class Transform;
}  // namespace sl

namespace Ondrel::DailyBonus {

// Once a day, at the first start after 10:00 of the day after the last offer, a small window
// offers coins that grow with the level. Its own timestamp sits beside the saved state.
class DailyBonusController : public sl::Component {
public:
    static constexpr const char* DailyBonusTimeKey = "DailyBonusTime";

    sl::DateTime dailyBonusTime;
    sl::Ref<sl::Transform> content;
    sl::Ref<sl::GameObject> shade;  // optional: holds every other touch while the window is up
    sl::Ref<sl::Text> bonusText;
    std::string bonusTextFormat = "+{0}";
    sl::Ref<sl::Button> getButton;
    int dailyBonusAmount = 1000;
    int dailyBonusAmountPerLevel = 100;
    int dailyBonusDelayInHours = 24;

    void Start() override;
    void OnDestroy() override;
    void Fields(sl::FieldSet& f) override;

    void CheckBonus();
    void LoadDailyBonusTime();
    bool IsBonusAvailable() const;
    void SetNextBonusTime();
    void SaveDailyBonusTime();
    void ShowBonusWindow();
    void GetBonus();
    int Amount() const;
    bool Offered() const { return offered_; }

private:
    bool offered_ = false;
};

}  // namespace Ondrel::DailyBonus
