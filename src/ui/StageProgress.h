#pragma once
#include <string>
#include <vector>

#include "platform/object/Component.h"

namespace sl {
class Image;
}

namespace Ondrel::UI {

// One step of a StageProgress: its image shows one of three sprites.
struct Stage {
    sl::Ref<sl::Image> image;
    std::string inactiveSprite;
    std::string inProgressSprite;
    std::string doneSprite;

    void Fields(sl::FieldSet& f);
    void Inactive() { Show(inactiveSprite); }
    void InProgress() { Show(inProgressSprite); }
    void Done() { Show(doneSprite); }

private:
    void Show(const std::string& sprite);
};

// A row of stages: the ones before the current one done, the current one in progress.
class StageProgress : public sl::Component {
public:
    std::vector<Stage> stages;

    void Fields(sl::FieldSet& f) override;

    // Every stage inactive, the first in progress.
    void ResetStages();
    // Stage number `stage` (from 1) done and the next one in progress; a number outside the list
    // changes nothing, and the last stage done leaves none in progress.
    void EndStage(int stage);
};

}  // namespace Ondrel::UI
