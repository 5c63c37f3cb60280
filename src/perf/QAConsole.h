#pragma once
#include <string>

#include "platform/object/Component.h"

namespace sl {
class Button;
class InputField;
class Text;
}  // namespace sl

// The testers' console on the developer panel: jump to a level, add or clear coins, the loaded
// level scene's name and build number, the frame-rate counter on and off.
class QAConsole : public sl::Component {
public:
    sl::Ref<sl::Button> showQAConsoleButton;
    sl::Ref<sl::GameObject> qaPanel;
    sl::Ref<sl::InputField> levelInputField;
    sl::Ref<sl::Button> loadLevelButton;
    sl::Ref<sl::Text> levelName;
    sl::Ref<sl::Text> levelNum;
    sl::Ref<sl::Button> addCoinsButton;
    sl::Ref<sl::Button> removeCoinsButton;
    sl::Ref<sl::Button> showFPSButton;
    sl::Ref<sl::GameObject> FPSCounter;
    int coinAmount = 1000;
    bool isOpen = false;
    sl::Ref<sl::Text> message;  // why a typed level was not taken, or what was done

    void Start() override;
    void OnDestroy() override;
    void Fields(sl::FieldSet& f) override;

    void OpenCloseConsole();
    void ShowHideFPSCounter();
    // Takes the typed text only as a whole number of an existing level; otherwise it changes
    // nothing and says why.
    void LoadLevel();
    void AddCoins();
    void ClearCoins();
    void WriteLevelName(int level);

    // The typed level number, or the reason it is refused (levels 1 to levelCount).
    struct Parsed {
        int level = 0;
        std::string error;
    };
    static Parsed ParseLevel(const std::string& text, int levelCount);

private:
    void Say(const std::string& text);
    void Bind(bool on);
};
