#pragma once

// What the tools below the screens may ask of the settings screen.
class ISettingsScreen {
public:
    virtual ~ISettingsScreen() = default;
    virtual bool SettingsOpened() const = 0;
};
