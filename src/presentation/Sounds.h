#pragma once
#include <array>
#include <string_view>

// Every game sound by name; the numbers are those of the audio manager's table.
enum class Sounds {
    Win = 0,
    Lose = 1,
    Button = 2,
    Villager = 3,
    Titan = 4,
    Collect = 5,
    Wall = 6,
    Spikes = 7,
    Death = 8,
    BladeFury = 9,
    Transformation = 10,
    SillyTitanSteps = 11,
    HumanoidTitanSteps = 12,
    ArmoredTitanSteps = 13,
    CollasalTitanSteps = 14,
    Hit = 15,
    Coin = 16,
    CannonDestroy = 17,
    UpgradeButton = 18,
    ChangePanel = 19,
    GroundSmash = 20,
    Whoosh = 21,
    Jump = 22,
    Roar = 23,
    BloodyHit = 24,
};

inline constexpr int kSoundsCount = 25;

enum class Music { Default = 0 };

// "Coin" for Sounds::Coin; "" for a number outside the enum.
std::string_view SoundName(Sounds sound);
// Name of the clip the game synthesises for the member, such as "sfx/coin".
std::string_view SoundClipName(Sounds sound);
