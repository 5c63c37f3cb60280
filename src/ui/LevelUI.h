#pragma once
#include <string>

#include "ui/BaseUIBehaviour.h"

namespace sl {
class Button;
class Text;
}  // namespace sl
class PerfectText;

namespace Ondrel::UI {

class StageProgress;

// The level label with the restart and shop buttons of the HUD.
class LevelUI : public BaseUIBehaviour {
public:
    sl::Ref<::PerfectText> perfectText;
    sl::Ref<sl::Text> levelText;
    std::string levelFormat = "Level {0}";
    sl::Ref<sl::Button> restartButton;
    sl::Ref<sl::Button> shopButton;
    // Optional: one stage per level of a group of levels, the current one in progress.
    sl::Ref<StageProgress> stageProgress;

    ::PerfectText* PerfectText() const { return perfectText.Get(); }

    void Init() override;
    void OnDestroy() override;
    void Fields(sl::FieldSet& f) override;

    void OnLevelLoaded(int levelNumber);
    void SetLevel(int levelNumber);
    // Levels come in groups as long as the stage row: the ones of the group already played done.
    void SetStage(int levelNumber);
    void OnLevelStartLoading(int levelNumber);
    // Bound to the buttons in the scene.
    void OnRestartButtonClicked();
    void ShopButtonPressed();
};

}  // namespace Ondrel::UI
