#pragma once
#include <string>
#include <vector>

#include "platform/object/Math.h"
#include "platform/ui/Image.h"

namespace Ondrel::UI {

// The ring drawn round a selected shop tile: a rectangle with rounded corners, built from the
// element's rect. The ring's vertices come in inner/outer pairs round the four corner arcs; u
// runs 0..1 once round the perimeter, v is 0 on the inner and 1 on the outer edge. Drawn as an
// image (a rounded frame) by the front end; the ring itself is for renderers that take meshes.
class UIOutline : public sl::Image {
public:
    struct Vertex {
        sl::Vec2 position;
        sl::Vec2 uv;
    };

    std::string m_Texture;  // empty: plain white
    float _outlineWidth = 12;
    float _cornerRadius = 24;
    int _cornerSegments = 6;
    float _mappingBias = 0.5f;
    bool _fillCenter = false;

    // The ring for the element's current rect; rebuilt only when the rect changes size.
    const std::vector<Vertex>& Ring();
    // The ring round a rect (own space), as the mesh builder lays it out.
    void BuildRing(const sl::Rect& rect);
    const std::vector<Vertex>& vertices() const { return _verts; }
    // The filled centre, when _fillCenter is set: a fan of the inner points (first the centre).
    const std::vector<sl::Vec2>& centre() const { return centre_; }

    void Fields(sl::FieldSet& f) override;

private:
    std::vector<sl::Vec2> _corners;  // inner points round the rect, corner by corner
    std::vector<Vertex> _verts;
    std::vector<sl::Vec2> centre_;
    sl::Vec2 builtSize_{-1, -1};
};

}  // namespace Ondrel::UI
