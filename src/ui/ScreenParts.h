#pragma once
#include <functional>

#include "core/Event.h"

class AbstractShopPanel;
namespace sl {
class Button;
}

// What the screens use of the meta parts they show. meta/ implements these, so a screen names
// the parts without including meta/ (which drives its screens, not the other way round).

// A tab of the shop screen.
class IShopTab {
public:
    virtual ~IShopTab() = default;
    virtual Event<AbstractShopPanel*>& OnTabSelected() = 0;
    // The panel this tab is, as the selection event names it.
    virtual const AbstractShopPanel* Panel() const = 0;
    // The tab's button, which shows whether the tab is the selected one.
    virtual sl::Button* SelectButton() const = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
};

// The skin that fills a little with every won level, shown on the win screen.
class IWinSkin {
public:
    virtual ~IWinSkin() = default;
    virtual void Show() = 0;
    virtual void Hide() = 0;
};

// The level's reward as the win screen counts and offers it.
class ILevelReward {
public:
    virtual ~ILevelReward() = default;
    virtual void ShowReward() = 0;
    virtual int GetRewardAmount() = 0;
    virtual int GetAdditionalRewardAmount() const = 0;
    virtual void GenerateAdditionalReward(std::function<void()> failedCallback,
                                          std::function<void()> successCallback) = 0;
};
