/*
 * Switches an enemy between its human and titan looks by toggling two objects and scaling the
 * shared graphics. Every reference is optional and skipped when unset.
 */
#include "transformation/EnemyTransformation.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"

SL_REGISTER_COMPONENT(EnemyTransformation);

void EnemyTransformation::Start() {
    if (hideTitanOnStart && titanForm) titanForm->gameObject().SetActive(false);
    if (humanGameplay && gfx) gfx->SetLocalScale(minScale);
}

void EnemyTransformation::SetTitanForm(sl::Vec3 targetScale, bool enemyWin) {
    if (humanForm) humanForm->gameObject().SetActive(false);
    // With a target of 5, 5, 5 and the default minScale, a losing enemy grows to 5, 5, 5 while a
    // winning one gets 2, 2, 2.
    if (gfx) gfx->SetLocalScale(enemyWin ? minScale : targetScale);
    if (titanForm) titanForm->gameObject().SetActive(true);
}

void EnemyTransformation::Fields(sl::FieldSet& f) {
    f.Field("humanGameplay", humanGameplay);
    f.Field("humanForm", humanForm);
    f.Field("titanForm", titanForm);
    f.Field("gfx", gfx);
    f.Field("minScale", minScale);
    f.Field("hideTitanOnStart", hideTitanOnStart);
}
