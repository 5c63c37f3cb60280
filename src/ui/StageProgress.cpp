/*
 * Marks progress by swapping the sprites of a row of images. No current stage is stored: the
 * caller names the stage that ends, and the sprites are the only record.
 */
#include "ui/StageProgress.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/ui/Image.h"

namespace Ondrel::UI {

SL_REGISTER_COMPONENT(StageProgress);

void Stage::Fields(sl::FieldSet& f) {
    f.Field("image", image);
    f.Field("inactiveSprite", inactiveSprite);
    f.Field("inProgressSprite", inProgressSprite);
    f.Field("doneSprite", doneSprite);
}

void Stage::Show(const std::string& sprite) {
    if (image) image->SetSprite(sprite);
}

void StageProgress::Fields(sl::FieldSet& f) { f.Field("stages", stages); }

void StageProgress::ResetStages() {
    for (Stage& s : stages) s.Inactive();
    if (!stages.empty()) stages.front().InProgress();
}

void StageProgress::EndStage(int stage) {
    const int count = static_cast<int>(stages.size());
    if (stage < 1 || stage > count) return;
    // The number counts from 1, so it is also the index of the next stage. With three stages,
    // EndStage(1) sets stages[0] done and stages[1] in progress, while EndStage(3) touches only
    // stages[2].
    stages[stage - 1].Done();
    if (stage < count) stages[stage].InProgress();
}

}  // namespace Ondrel::UI
