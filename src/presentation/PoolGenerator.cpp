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
    for (const PoolData& p : pools) {
        if (PoolObject* t = p.prefab.Get()) manager->CreatePool(&t->gameObject(), p.count);
    }
}
