/*
 * Fits a UI tree to the screen and walks it in drawing order. A walk first works out the root
 * layout from the screen size and safe area, then compares it, and the inputs stored with each
 * node, with those of the last build; the tree is laid out again only on a difference. Nodes lie
 * in one flat list with parents before children, so a child reaches its parent's layout and group
 * state by index. Group alphas and flags stay out of that cache and are folded afresh at each
 * walk.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/fx/Renderables.h"
#include "platform/loop/World.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"

namespace sl {

SL_REGISTER_COMPONENT(Canvas);

namespace {
Vec2 ValidReference(const Vec2& ref) {
    // A zero, negative or NaN side fails the test, and both sides then fall back together, so
    // scaleFactor never divides by zero here.
    return ref.x > 0 && ref.y > 0 ? ref : Vec2(Canvas::kReferenceWidth, Canvas::kReferenceHeight);
}
}  // namespace

float Canvas::scaleFactor() const {
    const Time& t = world().time();
    if (t.screenWidth() <= 0 || t.screenHeight() <= 0) return 1.0f;  // a minimised window: keep the numbers finite
    const Vec2 ref = ValidReference(referenceResolution);
    // On a 1080 x 2400 screen with a 1080 x 1920 reference, fitW is 1 and fitH 1.25: Expand gives
    // 1, Shrink 1.25, and a match of 0.5 gives 2^(0.5 * log2(1.25)), about 1.12.
    const float fitW = static_cast<float>(t.screenWidth()) / ref.x, fitH = static_cast<float>(t.screenHeight()) / ref.y;
    float s = 1.0f;
    switch (screenMatchMode) {
        case ScreenMatchMode::Expand: s = std::min(fitW, fitH); break;
        case ScreenMatchMode::Shrink: s = std::max(fitW, fitH); break;
        case ScreenMatchMode::MatchWidthOrHeight:
        default: {
            const float m = std::isfinite(matchWidthOrHeight) ? Clamp01(matchWidthOrHeight) : 0.0f;
            s = std::exp2(Lerp(std::log2(fitW), std::log2(fitH), m));
            break;
        }
    }
    return std::isfinite(s) && s > 0 ? s : 1.0f;
}

Vec2 Canvas::size() const {
    const Time& t = world().time();
    if (t.screenWidth() <= 0 || t.screenHeight() <= 0) return ValidReference(referenceResolution);
    return Vec2(static_cast<float>(t.screenWidth()), static_cast<float>(t.screenHeight())) / scaleFactor();
}

bool Canvas::isRootCanvas() const {
    const unsigned now = Transform::hierarchyVersion();
    // The version is static, shared by all canvases, so the parents are climbed again only after
    // it has moved.
    if (rootChecked_ && rootCheckedAt_ == now) return isRoot_;
    isRoot_ = true;
    for (const Transform* t = transform().parent(); t && isRoot_; t = t->parent()) {
        if (t->gameObject().GetComponent<Canvas>()) isRoot_ = false;
    }
    rootChecked_ = true;
    rootCheckedAt_ = now;
    return isRoot_;
}

Rect Canvas::SafeArea() const {
    const Time& t = world().time();
    if (t.screenWidth() <= 0 || t.screenHeight() <= 0) return Rect(0, 0, size().x, size().y);
    const Rect px = t.safeArea();
    const float s = scaleFactor();
    return Rect(px.x / s, px.y / s, px.width / s, px.height / s);
}

RectLayout Canvas::RootLayout() const {
    const Vec2 s = size();
    const Rect safe = SafeArea();
    const RectTransform* rt = GetComponent<RectTransform>();
    const Vec2 pivot = rt ? rt->pivot : Vec2(0.5f, 0.5f);
    RectLayout l;
    l.toCanvas = Translate2(pivot * s);
    // Measured from the pivot, which toCanvas adds back. A 1080 x 1920 canvas with a centred pivot
    // and nothing cut off gets the rect (-540, -960, 1080, 1920) and a shift of (540, 960).
    l.rect = Rect(safe.x - pivot.x * s.x, safe.y - pivot.y * s.y, safe.width, safe.height);
    l.reach = l.rect;
    l.canvas = const_cast<Canvas*>(this);
    return l;
}

bool Canvas::LayoutHolds(const RectLayout& root) const {
    if (!built_ || builtHierarchy_ != Transform::hierarchyVersion()) return false;
    // Both sides are in canvas units: going from 1080 x 1920 to 2160 x 3840 pixels doubles the
    // scale but leaves the size alone, so with a safe area that grows alike the old layout still
    // holds.
    if (!(root.rect == builtRoot_.rect) || root.toCanvas != builtRoot_.toCanvas) return false;
    for (const CachedNode& c : nodes_) {
        const RectTransform* rt = c.node.rectTransform;
        if (!rt || c.parent < 0) continue;  // the root's rect is the screen, compared above
        if (rt->transform().ownVersion() != c.transformVersion || rt->anchoredPosition_ != c.anchoredPosition ||
            rt->anchorMin != c.anchorMin || rt->anchorMax != c.anchorMax || rt->pivot != c.pivot ||
            rt->sizeDelta != c.sizeDelta) {
            return false;
        }
    }
    return true;
}

void Canvas::Relayout(const RectLayout& root) {
    ++layoutPasses_;
    nodes_.clear();
    groups_.clear();
    GameObject& o = gameObject();
    CachedNode n;
    n.node.object = &o;
    n.node.rectTransform = o.GetComponent<RectTransform>();
    n.node.layout = root;
    nodes_.push_back(n);
    LayOutChildren(o, 0);
    builtRoot_ = root;
    builtHierarchy_ = Transform::hierarchyVersion();
    built_ = true;
}

void Canvas::LayOutChildren(GameObject& object, int parentIndex) {
    for (Transform* t : object.transform().children()) {
        GameObject& o = t->gameObject();
        // The object's own flag is enough: Visit has checked the root with its ancestors, and the
        // walk never goes below an inactive object.
        if (!o.activeSelf()) continue;
        CachedNode n;
        n.parent = parentIndex;
        n.node.object = &o;
        n.node.depth = nodes_[static_cast<size_t>(parentIndex)].node.depth + 1;
        RectTransform* rt = o.GetComponent<RectTransform>();
        n.node.rectTransform = rt;
        // Points into nodes_, so it must not be used after the push_back below, which may move the
        // list.
        const RectLayout& parentLayout = nodes_[static_cast<size_t>(parentIndex)].node.layout;
        if (rt) {
            n.node.layout = rt->LayoutIn(parentLayout);  // may move the transform: read its count after
            n.anchorMin = rt->anchorMin;
            n.anchorMax = rt->anchorMax;
            n.pivot = rt->pivot;
            n.sizeDelta = rt->sizeDelta;
            n.anchoredPosition = rt->anchoredPosition_;
            n.transformVersion = o.transform().ownVersion();
        } else {
            n.node.layout = parentLayout;
        }
        // Half-open range into groups_: with two groups stored already and one on this object it
        // is [2, 3). It must be closed before the recursion, which appends the children's groups.
        n.groupsBegin = static_cast<uint32_t>(groups_.size());
        for (const auto& c : o.components()) {
            if (auto* g = dynamic_cast<const CanvasGroup*>(c.get())) groups_.push_back(g);
        }
        n.groupsEnd = static_cast<uint32_t>(groups_.size());
        nodes_.push_back(n);
        LayOutChildren(o, static_cast<int>(nodes_.size() - 1));
    }
}

void Canvas::Visit(const std::function<void(const UiNode&)>& visitor) {
    GameObject& root = gameObject();
    if (!root.activeInHierarchy()) return;
    const RectLayout rootLayout = RootLayout();
    if (!LayoutHolds(rootLayout)) Relayout(rootLayout);
    states_.resize(nodes_.size());
    // By index: a visitor may reach back into the canvas (a query of a RectTransform's layout).
    for (size_t i = 0; i < nodes_.size(); ++i) {
        const CachedNode& c = nodes_[i];
        GroupState g;
        // The root has no parent node, so its state also takes in groups on objects above it; the
        // nodes below fold just their own groups into the parent's state, which is already in
        // states_.
        if (c.parent < 0) {
            g = CanvasGroup::Effective(root);
        } else {
            g = states_[static_cast<size_t>(c.parent)];
            for (uint32_t k = c.groupsBegin; k < c.groupsEnd; ++k) groups_[k]->Fold(g);
        }
        states_[i] = g;
        // A copy, so the walk's group values stay out of the cache and the visitor's node outlives
        // a rebuild of nodes_ that it may set off.
        UiNode n = c.node;
        n.alpha = g.alpha;
        n.interactable = g.interactable;
        n.blocksRaycasts = g.blocksRaycasts;
        visitor(n);
    }
}

std::vector<Canvas*> Canvas::RootsInDrawOrder(World& world) {
    std::vector<Canvas*> out;
    for (Canvas* c : world.System<Renderables>().canvases) {
        if (c->isActiveAndEnabled() && c->isRootCanvas()) out.push_back(c);
    }
    // Stable, so canvases with equal sortOrder keep their order in the list.
    std::stable_sort(out.begin(), out.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    return out;
}

void Canvas::Awake() {
    if (!GetComponent<RectTransform>()) gameObject().AddComponent<RectTransform>();
}

void Canvas::OnEnable() {
    Renderables::Add(world().System<Renderables>().canvases, this);
    world().System<EventSystem>();  // a canvas on screen takes the pointer
}

void Canvas::OnDisable() { Renderables::Remove(world().System<Renderables>().canvases, this); }

void Canvas::Fields(FieldSet& f) {
    f.Field("sortOrder", sortOrder);
    f.Field("referenceResolution", referenceResolution);
    // Each mode is paired with its text by hand, so a new mode needs its own pair here.
    f.Enum("screenMatchMode", screenMatchMode,
           {{"MatchWidthOrHeight", ScreenMatchMode::MatchWidthOrHeight},
            {"Expand", ScreenMatchMode::Expand},
            {"Shrink", ScreenMatchMode::Shrink}});
    f.Field("matchWidthOrHeight", matchWidthOrHeight);
}

}  // namespace sl
