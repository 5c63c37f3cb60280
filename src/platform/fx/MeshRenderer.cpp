/*
 * Keeps the look of a primitive shape as plain data and holds it in the world's mesh list for as
 * long as the component is enabled. Two of its colours can be set and read by property name, and
 * the same values are exposed as named fields.
 */
#include "platform/fx/MeshRenderer.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/fx/Renderables.h"
#include "platform/loop/World.h"

namespace sl {

SL_REGISTER_COMPONENT(MeshRenderer);

// Any name other than "_EmissionColor" lands on the base colour, so a misspelt property changes
// color without an error.
void MeshRenderer::SetColor(const std::string& property, const Color& c) {
    if (property == "_EmissionColor") {
        emission = c;
    } else {
        color = c;
    }
}

Color MeshRenderer::GetColor(const std::string& property) const {
    return property == "_EmissionColor" ? emission : color;
}

void MeshRenderer::OnEnable() { world().System<Renderables>().meshes.Add(this); }
void MeshRenderer::OnDisable() { world().System<Renderables>().meshes.Remove(this); }

void MeshRenderer::Fields(FieldSet& f) {
    f.Enum("mesh", mesh,
           {{"Box", PrimitiveMesh::Box},
            {"Sphere", PrimitiveMesh::Sphere},
            {"Capsule", PrimitiveMesh::Capsule},
            {"Cylinder", PrimitiveMesh::Cylinder},
            {"Plane", PrimitiveMesh::Plane}});
    f.Field("color", color);
    f.Field("emission", emission);
    f.Field("visible", visible);
    f.Field("castShadows", castShadows);
    f.Field("receiveShadows", receiveShadows);
}

}  // namespace sl
