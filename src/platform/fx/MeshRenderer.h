#pragma once
#include <cstddef>
#include <string>

#include "platform/object/Component.h"
#include "platform/object/Math.h"

namespace sl {

enum class PrimitiveMesh { Box = 0, Sphere = 1, Capsule = 2, Cylinder = 3, Plane = 4 };

// A primitive mesh of unit size (scaled by the transform) in one colour. State only: the
// window front end draws it.
class MeshRenderer : public Component {
public:
    PrimitiveMesh mesh = PrimitiveMesh::Box;
    Color color = Color::White();
    Color emission = Color(0, 0, 0, 0);  // added light (hit flashes)
    bool visible = true;
    bool castShadows = true;
    bool receiveShadows = true;

    void SetColor(const std::string& property, const Color& c);  // "_Color" or "_EmissionColor"
    Color GetColor(const std::string& property) const;

    void OnEnable() override;
    void OnDisable() override;
    void Fields(FieldSet& f) override;

private:
    template <class T>
    friend class DrawList;
    size_t drawListIndex_ = static_cast<size_t>(-1);
};

}  // namespace sl
