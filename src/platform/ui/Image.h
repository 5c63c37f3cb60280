#pragma once
#include <string>
#include <vector>
#include "platform/tween/TweenTargets.h"

#include "platform/ui/Graphic.h"
#include "platform/ui/Rect.h"

namespace sl {

enum class ImageType { Simple = 0, Filled = 1 };
enum class FillMethod { Horizontal = 0, Vertical = 1, Radial360 = 2 };
// fillOrigin values per method.
enum class OriginHorizontal { Left = 0, Right = 1 };
enum class OriginVertical { Bottom = 0, Top = 1 };
enum class Origin360 { Bottom = 0, Right = 1, Top = 2, Left = 3 };

// A sprite (by name) drawn in the element's rect, tinted by its colour. A Filled image shows
// only fillAmount of itself: a bar growing from one edge, or a pie sweeping round the centre.
class Image : public Graphic, public IFillTarget {
public:
    std::string sprite;  // empty: a plain coloured rect
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;  // OriginHorizontal, OriginVertical or Origin360, by method
    bool fillClockwise = true;
    float fillAmount = 1;  // 0..1
    bool preserveAspect = false;

    float GetFillAmount() const override { return fillAmount; }
    void SetFillAmount(float amount) override;  // clamped to 0..1
    void SetSprite(std::string name) { sprite = std::move(name); }

    // The part of the element's rect (own space) the sprite covers: the whole rect, or with
    // preserveAspect the largest rect of the sprite's shape, placed by the pivot.
    Rect DrawRect(const Rect& elementRect) const;
    Rect DrawRect();
    // Triangles of the visible part, counter-clockwise, in coordinates 0..1 across the draw rect
    // (which are also the sprite's texture coordinates). Empty when nothing shows.
    std::vector<Vec2> FillTriangles() const;

    void Fields(FieldSet& f) override;
};

}  // namespace sl
