#pragma once
#include <string>

#include "presentation/Sounds.h"

namespace sl {
class FieldSet;
}

// One row of the audio manager's table: a member and the name of its clip in the clip library.
struct SoundEffects {
    Sounds sound = Sounds::Win;
    std::string audioClip;

    void Fields(sl::FieldSet& f);
};
