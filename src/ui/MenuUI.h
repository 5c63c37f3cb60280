#pragma once
#include "core/SceneSingleton.h"
#include "core/ScreenHost.h"

class CombatUI;
class TutorialUI;
namespace Ondrel::UI {
class CoinsUI;
class LevelUI;
class LoseUI;
class MetaUI;
class ReviveUI;
class SettingsUI;
class ShopUI;
class WinUI;
}  // namespace Ondrel::UI

// The registry of every screen: the rest of the game reaches the screens through Instance().
// It opens the win or lose screen when a level ends and hides the HUD while an end screen is up.
class MenuUI : public SceneSingleton<MenuUI>, public ScreenHost {
public:
    sl::Ref<Ondrel::UI::SettingsUI> settingsUI;
    sl::Ref<Ondrel::UI::WinUI> winUI;
    sl::Ref<Ondrel::UI::LoseUI> loseUI;
    sl::Ref<Ondrel::UI::LevelUI> levelUI;
    sl::Ref<Ondrel::UI::CoinsUI> coinsUI;
    sl::Ref<::CombatUI> combatUI;
    sl::Ref<::TutorialUI> tutorialUI;
    sl::Ref<Ondrel::UI::MetaUI> metaUI;
    sl::Ref<Ondrel::UI::ShopUI> shopUI;
    sl::Ref<Ondrel::UI::ReviveUI> reviveUI;

    Ondrel::UI::WinUI* WinUI() const { return winUI.Get(); }
    Ondrel::UI::LevelUI* LevelUI() const { return levelUI.Get(); }
    ::CombatUI* CombatUI() const override { return combatUI.Get(); }
    ::PerfectText* LevelPerfectText() const override;
    ::TutorialUI* TutorialUI() const { return tutorialUI.Get(); }
    Ondrel::UI::MetaUI* MetaUI() const { return metaUI.Get(); }
    Ondrel::UI::ShopUI* ShopUI() const { return shopUI.Get(); }
    Ondrel::UI::ReviveUI* ReviveUI() const { return reviveUI.Get(); }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Fields(sl::FieldSet& f) override;

    void Init();
    void OnLevelEnd(bool playerWon);
    void WinUI_Activate(bool activated);
    void LoseUI_Activate(bool activated);

private:
    void EndScreenActivated(bool activated);
    bool levelEndSubscribed_ = false;
};
