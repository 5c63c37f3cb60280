#pragma once
#include <memory>
#include <string>
#include <vector>

#include "core/Event.h"
#include "platform/object/Component.h"
#include "platform/object/GameObject.h"
#include "platform/tween/Tween.h"
#include "ui/ScreenParts.h"

namespace sl {
class Image;
class ParticleSystem;
class Text;
}  // namespace sl
class RoutineItem;

// The skin picture on the win screen that fills a little with every won level. A full picture
// counts as unlocked (GameData.UnlockedSkins) and the next skin starts on the following win.
class FillingSkin : public sl::Component, public IWinSkin {
public:
    struct Skin {
        std::string skinLocked;    // sprite of the empty picture, drawn behind
        std::string skinUnlocked;  // sprite of the full picture, drawn on top with the fill
        float progress = 0;        // filled share when the win screen opened
        float progressPerLevel = 0.25f;
        void Fields(sl::FieldSet& f);
    };

    Event<int> OnSkinFilled;
    std::vector<Skin> skins;  // entry 0 is the starting skin, never filled
    sl::Ref<sl::GameObject> skinView;
    sl::Ref<sl::Image> skinImage;
    sl::Ref<sl::Image> skinBackImage;
    sl::Ref<sl::Text> skinProgressText;
    float delayToFill = 0.5f;
    float fillTime = 2.0f;
    sl::Ref<sl::ParticleSystem> filledVfx;
    int currentSkinIndex = 0;
    float currentProgressValue = 0;
    float newProgressValue = 0;
    float maxProgressValue = 1;
    float minProgressValue = 0;

    void Show() override;
    void Hide() override;
    int GetSkinIndex() const;
    bool CheckIfItemAvailable(int itemIndex) const;
    void Init();
    void ChargeSkinProgres();
    void UpdateSkinProgress();
    void CheckSkinCompletelyFilled();
    void SetSkinFilled();

    // "25%": the progress in whole percent, halves to the even neighbour.
    static std::string PercentText(float progress);

    void Fields(sl::FieldSet& f) override;

private:
    void StartFill();

    std::shared_ptr<RoutineItem> delayedFill_;
    sl::Tween fill_;
};
