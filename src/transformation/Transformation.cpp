/*
 * Names the titan forms and binds a transformation entry's members to their scene field names. The
 * form is read by name, and the names in the table match those TitanFormName returns, so a new
 * form needs adding in both places.
 */
#include "transformation/Transformation.h"

#include "platform/anim/Animator.h"
#include "platform/anim/FKOffsetSolver.h"
#include "platform/data/FieldSet.h"

const char* TitanFormName(TitanForm form) {
    switch (form) {
        case TitanForm::Stupid: return "Stupid";
        case TitanForm::Humanoid: return "Humanoid";
        case TitanForm::Armored: return "Armored";
        case TitanForm::Collosal: return "Collosal";
    }
    // Reached only by a value outside the enum, such as one cast from an int.
    return "Unknown";
}

void Transformation::Fields(sl::FieldSet& f) {
    f.Field("Name", Name);
    f.Field("Index", Index);
    f.Field("RequiredCollectedNumber", RequiredCollectedNumber);
    // The leading :: is needed because the member TitanForm hides the enum of the same name inside
    // this class.
    f.Enum("TitanForm", TitanForm,
           {{"Stupid", ::TitanForm::Stupid},
            {"Humanoid", ::TitanForm::Humanoid},
            {"Armored", ::TitanForm::Armored},
            {"Collosal", ::TitanForm::Collosal}});
    f.Field("TitanModel", TitanModel);
    f.Field("Camera", Camera);
    f.Field("Animator", Animator);
    f.Field("FKOffset", FKOffset);
    f.Field("AnimatorMoveType", AnimatorMoveType);
    f.Field("Scale", Scale);
    f.Field("Speed", Speed);
    f.Field("startScale", startScale);
    f.Field("RightHand", RightHand);
}
