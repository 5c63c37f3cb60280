/*
 * Recolours the water by setting the base and emission colours on its mesh renderer; with no
 * renderer assigned, the call does nothing.
 */
#include "world/Water.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/fx/MeshRenderer.h"

SL_REGISTER_COMPONENT(Water);

void Water::SetWaterMaterial(const sl::Color& color, const sl::Color& emission) {
    if (sl::MeshRenderer* r = waterMeshRend.Get()) {
        r->SetColor("_Color", color);
        r->SetColor("_EmissionColor", emission);
    }
}

void Water::Fields(sl::FieldSet& f) { f.Field("waterMeshRend", waterMeshRend); }
