/*
 * Resolves anchors, pivot and offsets into a rect and a matrix to canvas units. Layout climbs to
 * the nearest ancestor with a rect or a root canvas, and LayoutIn then works back down, each
 * parent's result feeding its child. Laying out also writes the pivot's position into the
 * Transform, and Reconcile later turns outside moves of that Transform into changes of
 * anchoredPosition_. The screen queries start from a new Layout and convert between canvas units
 * and pixels with the canvas's scale factor.
 */
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/object/GameObject.h"
#include "platform/ui/Canvas.h"

namespace sl {

SL_REGISTER_COMPONENT(RectTransform);

bool RectLayout::CanvasToLocal(const Vec2& canvasPoint, Vec2& local) const {
    const float det = glm::determinant(toCanvas);
    // A determinant near zero means the matrix flattens the plane and has no usable inverse; local
    // is then left untouched.
    if (!std::isfinite(det) || std::fabs(det) < 1e-12f) return false;
    local = Apply(glm::inverse(toCanvas), canvasPoint);
    return true;
}

bool RectLayout::ContainsCanvasPoint(const Vec2& canvasPoint) const {
    Vec2 local;
    return CanvasToLocal(canvasPoint, local) && reach.Contains(local);
}

// Adds whatever the Transform moved since the last layout to the anchored position. If the layout
// wrote x = 30 and a tween set 45, the anchored x grows by 15. Recording the new position stops
// the same move from being counted twice.
void RectTransform::Reconcile() const {
    // Before the first layout lastWritten_ holds no real position, so a difference would mean
    // nothing.
    if (!synced_) return;
    const Vec3& lp = transform().localPosition();
    const Vec2 now(lp.x, lp.y);
    if (now != lastWritten_) {
        anchoredPosition_ += now - lastWritten_;
        lastWritten_ = now;
    }
}

Vec2 RectTransform::anchoredPosition() const {
    Reconcile();
    return anchoredPosition_;
}

void RectTransform::SetAnchoredPosition(const Vec2& p) {
    // Absorbs a pending Transform move first; otherwise the next Reconcile would add it on top of
    // p.
    Reconcile();
    anchoredPosition_ = p;
}

void RectTransform::Stretch(float inset) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    // With the anchors at the parent's corners, sizeDelta is the change in size: an inset of 20 in
    // a parent 1000 wide gives 960.
    sizeDelta = {-2 * inset, -2 * inset};
    SetAnchoredPosition({0, 0});
}

RectLayout RectTransform::LayoutIn(const RectLayout& parent) {
    Reconcile();
    const Rect& p = parent.rect;
    const Vec2 pmin = p.min(), psize = p.size();
    const Vec2 aMin = pmin + anchorMin * psize;
    const Vec2 aMax = pmin + anchorMax * psize;
    const Vec2 size = (aMax - aMin) + sizeDelta;
    // The pivot fraction also picks the point between the anchors. In a parent spanning -500 to
    // 500 with anchors and pivot at 0.5, that point is 0, so an anchored x of 30 puts the pivot at
    // 30.
    const Vec2 pivotAt = aMin + (aMax - aMin) * pivot + anchoredPosition_;

    // Keep the Transform in step with the layout (the first layout takes anchoredPosition as is).
    const Vec3& lp = transform().localPosition();
    if (lp.x != pivotAt.x || lp.y != pivotAt.y) transform().SetLocalPosition({pivotAt.x, pivotAt.y, lp.z});
    // Remembers the layout's own write, so Reconcile does not take it for an outside move.
    lastWritten_ = pivotAt;
    synced_ = true;

    // Rotation and scale of the Transform, seen from the front (the x-y plane of the canvas).
    glm::mat3 rs = glm::mat3_cast(transform().localRotation());
    const Vec3& scale = transform().localScale();
    rs[0] *= scale.x;
    rs[1] *= scale.y;
    rs[2] *= scale.z;
    Affine2 local(1.0f);
    // Dropping z projects the turned axes onto the canvas: a 60 degree turn about y halves the
    // width.
    local[0] = glm::vec3(rs[0].x, rs[0].y, 0);
    local[1] = glm::vec3(rs[1].x, rs[1].y, 0);
    local[2] = glm::vec3(pivotAt, 1);

    RectLayout out;
    out.toCanvas = parent.toCanvas * local;
    // The pivot is the origin of the rect's own space, so a 200 x 100 rect with a centred pivot
    // starts at (-100, -50).
    out.rect = Rect(-pivot.x * size.x, -pivot.y * size.y, size.x, size.y);
    out.reach = out.rect;
    out.canvas = parent.canvas;
    if (bleed && out.canvas) Bleed(out);
    return out;
}

void RectTransform::Bleed(RectLayout& l) const {
    const Affine2& m = l.toCanvas;
    if (m[0] != glm::vec3(1, 0, 0) || m[1] != glm::vec3(0, 1, 0))
        return;  // turned or scaled: no edge lies on the screen's
    // The matrix is now a pure shift, so adding it gives canvas coordinates and subtracting it at
    // the end returns to the rect's own space.
    const Vec2 at(m[2].x, m[2].y);
    const Rect safe = l.canvas->SafeArea();
    const Vec2 screen = l.canvas->size();
    // Within half a canvas unit counts as on the edge: the layout's sums round.
    constexpr float kOnEdge = 0.5f;
    Vec2 mn = l.rect.min() + at, mx = l.rect.max() + at;
    // The min keeps an edge that already lies beyond the screen from being pulled back in.
    if (std::fabs(mn.x - safe.x) <= kOnEdge) mn.x = std::min(mn.x, 0.0f);
    if (std::fabs(mn.y - safe.y) <= kOnEdge) mn.y = std::min(mn.y, 0.0f);
    if (std::fabs(mx.x - safe.xMax()) <= kOnEdge) mx.x = std::max(mx.x, screen.x);
    if (std::fabs(mx.y - safe.yMax()) <= kOnEdge) mx.y = std::max(mx.y, screen.y);
    l.reach = Rect::MinMax(mn - at, mx - at);
}

RectLayout RectTransform::Layout() {
    if (Canvas* own = GetComponent<Canvas>(); own && own->isRootCanvas()) return own->RootLayout();
    for (Transform* t = transform().parent(); t; t = t->parent()) {
        GameObject& o = t->gameObject();
        // Recursion lays out the whole chain of parents first. Objects with neither a
        // RectTransform nor a root canvas are passed over, and their transforms do not count.
        if (RectTransform* rt = o.GetComponent<RectTransform>()) return LayoutIn(rt->Layout());
        if (Canvas* c = o.GetComponent<Canvas>(); c && c->isRootCanvas()) return LayoutIn(c->RootLayout());
    }
    // Outside any canvas: laid out against the reference screen so the numbers still mean something.
    RectLayout reference;
    reference.rect = Rect(0, 0, Canvas::kReferenceWidth, Canvas::kReferenceHeight);
    return LayoutIn(reference);
}

std::array<Vec2, 4> RectTransform::CanvasCorners() {
    const RectLayout l = Layout();
    return Corners(l.rect, l.toCanvas);
}

std::array<Vec2, 4> RectTransform::ScreenCorners() {
    const RectLayout l = Layout();
    auto c = Corners(l.rect, l.toCanvas);
    const float s = l.canvas ? l.canvas->scaleFactor() : 1.0f;
    for (Vec2& v : c) v *= s;
    return c;
}

Rect RectTransform::ScreenRect() {
    const auto c = ScreenCorners();
    // A turned rect can have its extremes at any corner, so all four are compared.
    Vec2 mn = c[0], mx = c[0];
    for (const Vec2& v : c) {
        mn = glm::min(mn, v);
        mx = glm::max(mx, v);
    }
    return Rect::MinMax(mn, mx);
}

Vec2 RectTransform::ScreenCenter() {
    const RectLayout l = Layout();
    const float s = l.canvas ? l.canvas->scaleFactor() : 1.0f;
    return Apply(l.toCanvas, l.rect.center()) * s;
}

bool RectTransform::ScreenToLocalPoint(const Vec2& screen, Vec2& local) {
    const RectLayout l = Layout();
    const float s = l.canvas ? l.canvas->scaleFactor() : 1.0f;
    return l.CanvasToLocal(screen / s, local);
}

bool RectTransform::ContainsScreenPoint(const Vec2& screen) {
    const RectLayout l = Layout();
    const float s = l.canvas ? l.canvas->scaleFactor() : 1.0f;
    // Tests the reach, so a bleeding backdrop also catches points between the safe area and the
    // screen's edge.
    return l.ContainsCanvasPoint(screen / s);
}

void RectTransform::Fields(FieldSet& f) {
    f.Field("anchorMin", anchorMin);
    f.Field("anchorMax", anchorMax);
    f.Field("pivot", pivot);
    f.Field("anchoredPosition", anchoredPosition_);
    f.Field("sizeDelta", sizeDelta);
    f.Field("bleed", bleed);
}

}  // namespace sl
