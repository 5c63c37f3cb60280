/*
 * Asks the scene's PoolManager for a pool per listed template when the component starts. Entries
 * without a template are skipped, and without a manager nothing is made.
 */
#include "presentation/PoolGenerator.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/object/GameObject.h"
#include "presentation/PoolManager.h"

SL_REGISTER_COMPONENT(PoolGenerator);

void PoolGenerator::PoolData::Fields(sl::FieldSet& f) {
    f.Field("name", name);
    f.Field("template", prefab);
    f.Field("count", count);
}

void PoolGenerator::Fields(sl::FieldSet& f) { f.Field("pools", pools); }

void PoolGenerator::Start() {
    PoolManager* manager = PoolManager::Instance();
    if (!manager) return;
    for (PoolData& p : pools) {
        PoolObject* t = p.prefab.Get();
        if (!t) continue;
        if (p.name.empty()) p.name = t->gameObject().name();  // the label follows the template
        // A template listed twice keeps the pool and count of its first entry.
        manager->CreatePool(&t->gameObject(), p.count);
    }
}
