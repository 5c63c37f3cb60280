#pragma once
#include <string>

#include "platform/object/Math.h"
#include "platform/object/Object.h"
#include "transformation/TitanForm.h"

namespace sl {
class Animator;
class FieldSet;
class FKOffsetSolver;
class GameObject;
class Transform;
}  // namespace sl

// One titan form of a level's form table, as edited in the scene.
struct Transformation {
    std::string Name;                 // header of the progress bar
    int Index = 0;                    // informative only: the table key is what counts
    int RequiredCollectedNumber = 1;  // progress units that fill the bar in this form
    ::TitanForm TitanForm = ::TitanForm::Stupid;
    sl::Ref<sl::GameObject> TitanModel;  // the model shown in this form
    sl::Ref<sl::GameObject> Camera;      // virtual camera made live on entering the form
    sl::Ref<sl::Animator> Animator;      // handed to the player's animation driver
    sl::Ref<sl::FKOffsetSolver> FKOffset;
    float AnimatorMoveType = 0;
    float Scale = 1;                   // size factor applied to the graphics on entering
    float Speed = 0;                   // forward running speed
    sl::Vec3 startScale{1, 1, 1};      // base local scale of the titan graphics
    sl::Ref<sl::Transform> RightHand;  // where caught people are held

    void Fields(sl::FieldSet& f);
};
