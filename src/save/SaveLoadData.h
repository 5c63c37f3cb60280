/*
 * Holds the saved state as three records of cells and integer lists, with the in-class
 * initialisers serving as the defaults of a fresh save. Each record passes its members by name to
 * a visitor, so one list drives both writing and reading. The names are the JSON keys: renaming
 * one makes the old entry unknown on reading and leaves the default in place. A field left out of
 * its Members list is neither written nor read.
 */
#pragma once
#include <vector>

#include "save/StoredValue.h"

// The whole saved state. Each record lists its members once, in document order, through
// Members(self, visit); the document writer and reader both walk that list.

struct GameData {
    // Starts at 1, the lowest level the reader accepts.
    StoredValue<int> Level{1};
    StoredValue<int> Coins;
    StoredValue<bool> FTUE_UpgradeButtonsCompleted;
    StoredValue<bool> FTUE_ShopPurchaseCompleted;
    StoredValue<int> FilledSkinIndex{1};
    StoredValue<float> FilledSkinProgress;
    // Entry 0 is there from the start; a list found in the text replaces this one entirely.
    std::vector<int> UnlockedSkins{0};

    // Self is deduced as const when writing and non-const when reading, so one function serves
    // both.
    template <class Self, class V>
    static void Members(Self& self, V&& visit) {
        visit("Level", self.Level);
        visit("Coins", self.Coins);
        visit("FTUE_UpgradeButtonsCompleted", self.FTUE_UpgradeButtonsCompleted);
        visit("FTUE_ShopPurchaseCompleted", self.FTUE_ShopPurchaseCompleted);
        visit("FilledSkinIndex", self.FilledSkinIndex);
        visit("FilledSkinProgress", self.FilledSkinProgress);
        visit("UnlockedSkins", self.UnlockedSkins);
    }
};

struct SettingsData {
    // Both settings stay on when the text has no entry for them.
    StoredValue<bool> SoundEnabled{true};
    StoredValue<bool> VibrationEnabled{true};

    template <class Self, class V>
    static void Members(Self& self, V&& visit) {
        visit("SoundEnabled", self.SoundEnabled);
        visit("VibrationEnabled", self.VibrationEnabled);
    }
};

struct ShopData {
    StoredValue<int> PowerBoost;
    StoredValue<int> PowerBoostCost;
    StoredValue<float> MultiplierBoost;
    StoredValue<int> MultiplierBoostCost;
    StoredValue<int> GetGoldAmount;
    StoredValue<int> BuyItemCost;
    StoredValue<int> CurrentGloves;
    StoredValue<int> CurrentHat;
    StoredValue<int> CurrentPlayerSkin;
    std::vector<int> UnlockedGloves{0};
    std::vector<int> UnlockedHats{0};
    std::vector<int> UnlockedPlayerSkins{0};

    template <class Self, class V>
    static void Members(Self& self, V&& visit) {
        visit("PowerBoost", self.PowerBoost);
        visit("PowerBoostCost", self.PowerBoostCost);
        visit("MultiplierBoost", self.MultiplierBoost);
        visit("MultiplierBoostCost", self.MultiplierBoostCost);
        visit("GetGoldAmount", self.GetGoldAmount);
        visit("BuyItemCost", self.BuyItemCost);
        visit("CurrentGloves", self.CurrentGloves);
        visit("CurrentHat", self.CurrentHat);
        visit("CurrentPlayerSkin", self.CurrentPlayerSkin);
        visit("UnlockedGloves", self.UnlockedGloves);
        visit("UnlockedHats", self.UnlockedHats);
        visit("UnlockedPlayerSkins", self.UnlockedPlayerSkins);
    }
};

struct SaveLoadData {
    GameData Game;
    SettingsData Settings;
    ShopData Shop;

    // Reading requires each of these to be a JSON object if present, so a plain list added at this
    // level would make the text unreadable.
    template <class Self, class V>
    static void Members(Self& self, V&& visit) {
        visit("Game", self.Game);
        visit("Settings", self.Settings);
        visit("Shop", self.Shop);
    }
};
