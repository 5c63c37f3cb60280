#pragma once
#include "core/SceneSingleton.h"

// Asks for a store rating once a run, from level 10 on, at most once every 7 days.
class RateUsHelper : public SceneSingleton<RateUsHelper> {
public:
    int minLevelToShow = 10;
    int timeDelayInDays = 7;
    bool showedInThisSession = false;
    long long timeDelayInSeconds = 0;

    void Start() override;
    void OnDestroy() override;
    void Fields(sl::FieldSet& f) override;
    void Show();

private:
    void OnLevelStartLoading(int level);
};
