#pragma once
#include <array>

#include "platform/object/Component.h"
#include "platform/object/Math.h"
#include "platform/ui/Rect.h"

namespace sl {

class Canvas;

// Where a rect sits: its rect in its own space (origin at its pivot) and the matrix to canvas units.
struct RectLayout {
    Affine2 toCanvas{1.0f};
    Rect rect;
    // What its graphics cover and its raycasts catch, in the same space: the rect, or for a
    // backdrop that bleeds, the rect carried on to the screen's edges (children still use rect).
    Rect reach;
    Canvas* canvas = nullptr;  // the root canvas; null for a rect outside any canvas

    // Inverse mapping; false when the rect is collapsed (scaled to zero) and nothing maps back.
    bool CanvasToLocal(const Vec2& canvasPoint, Vec2& local) const;
    bool ContainsCanvasPoint(const Vec2& canvasPoint) const;
};

// Layout of a UI element inside its parent's rect, in canvas units of a 1080 x 1920 portrait
// reference screen. The anchors are fractions of the parent rect; the pivot a fraction of this
// rect; anchoredPosition places the pivot relative to the anchor point; sizeDelta is the size
// beyond the anchors' span. The object's Transform rotation and scale turn and scale the rect
// around the pivot (and everything under it).
//
// The Transform's localPosition is kept equal to the pivot's offset from the parent's pivot, as
// in common UI systems: moving the Transform (a local-move tween) moves anchoredPosition by the
// same amount, and a change of the parent's size keeps anchoredPosition. The first layout takes
// anchoredPosition as it stands (scene files place UI elements through it).
class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 sizeDelta{100.0f, 100.0f};
    // A backdrop (a dimmer, a fader, a cover): each of its edges that lies on the edge of the safe
    // area reaches on to the screen's edge, behind the notch and the home bar. What it holds is
    // still laid out in its rect, inside the safe area. Unrotated, unscaled elements only.
    bool bleed = false;

    Vec2 anchoredPosition() const;
    void SetAnchoredPosition(const Vec2& p);
    // Anchors, pivot and size in one go (a full-stretch rect: Stretch()).
    void SetAnchors(const Vec2& min, const Vec2& max) {
        anchorMin = min;
        anchorMax = max;
    }
    void Stretch(float inset = 0);

    // Resolved through the parents every call, so it always reflects the current tree.
    RectLayout Layout();
    Rect rect() { return Layout().rect; }
    Vec2 size() { return rect().size(); }
    Affine2 canvasMatrix() { return Layout().toCanvas; }
    Canvas* canvas() { return Layout().canvas; }
    std::array<Vec2, 4> CanvasCorners();
    // Screen pixels, origin at the bottom-left of the screen.
    std::array<Vec2, 4> ScreenCorners();
    Rect ScreenRect();  // bounds of the screen corners
    Vec2 ScreenCenter();
    bool ContainsScreenPoint(const Vec2& screen);
    bool ScreenToLocalPoint(const Vec2& screen, Vec2& local);

    // This rect laid out in a parent's layout (the walk of a canvas tree calls it top-down).
    RectLayout LayoutIn(const RectLayout& parent);

    void Fields(FieldSet& f) override;

private:
    friend class Canvas;  // compares what its cached layout was made from
    void Reconcile() const;
    void Bleed(RectLayout& l) const;

    mutable Vec2 anchoredPosition_{0, 0};
    mutable Vec2 lastWritten_{0, 0};
    mutable bool synced_ = false;
};

}  // namespace sl
