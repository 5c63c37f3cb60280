/*
 * Turns a sound's enum number into its two strings, the plain name and the clip name, through one
 * table that both lookups index directly. A number outside the table gives an empty view, so a bad
 * cast never reads past the end.
 */
#include "presentation/Sounds.h"

namespace {

struct SoundNames {
    std::string_view name;
    std::string_view clip;
};

// The position of a row is the enum value, so rows must stay in enum order: Coin is 16 and sits at
// index 16. A new member needs its row here and a larger kSoundsCount.
constexpr std::array<SoundNames, kSoundsCount> kNames = {{
    {"Win", "sfx/win"},
    {"Lose", "sfx/lose"},
    {"Button", "sfx/button"},
    {"Villager", "sfx/villager"},
    {"Titan", "sfx/titan"},
    {"Collect", "sfx/collect"},
    {"Wall", "sfx/wall"},
    {"Spikes", "sfx/spikes"},
    {"Death", "sfx/death"},
    {"BladeFury", "sfx/blade_fury"},
    {"Transformation", "sfx/transformation"},
    {"SillyTitanSteps", "sfx/silly_titan_steps"},
    {"HumanoidTitanSteps", "sfx/humanoid_titan_steps"},
    {"ArmoredTitanSteps", "sfx/armored_titan_steps"},
    {"CollasalTitanSteps", "sfx/collasal_titan_steps"},
    {"Hit", "sfx/hit"},
    {"Coin", "sfx/coin"},
    {"CannonDestroy", "sfx/cannon_destroy"},
    {"UpgradeButton", "sfx/upgrade_button"},
    {"ChangePanel", "sfx/change_panel"},
    {"GroundSmash", "sfx/ground_smash"},
    {"Whoosh", "sfx/whoosh"},
    {"Jump", "sfx/jump"},
    {"Roar", "sfx/roar"},
    {"BloodyHit", "sfx/bloody_hit"},
}};

}  // namespace

std::string_view SoundName(Sounds sound) {
    const int i = static_cast<int>(sound);
    return i >= 0 && i < kSoundsCount ? kNames[static_cast<size_t>(i)].name : std::string_view();
}

std::string_view SoundClipName(Sounds sound) {
    const int i = static_cast<int>(sound);
    return i >= 0 && i < kSoundsCount ? kNames[static_cast<size_t>(i)].clip : std::string_view();
}
