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
    return ref.x > 0 && ref.y > 0 ? ref : Vec2(Canvas::kReferenceWidth, Canvas::kReferenceHeight);
}
}  // namespace

float Canvas::scaleFactor() const {
    const Time& t = world().time();
    if (t.screenWidth() <= 0 || t.screenHeight() <= 0) return 1.0f;  // a minimised window: keep the numbers finite
    const Vec2 ref = ValidReference(referenceResolution);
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
    for (const Transform* t = transform().parent(); t; t = t->parent()) {
        if (t->gameObject().GetComponent<Canvas>()) return false;
    }
    return true;
}

RectLayout Canvas::RootLayout() const {
    const Vec2 s = size();
    const RectTransform* rt = GetComponent<RectTransform>();
    const Vec2 pivot = rt ? rt->pivot : Vec2(0.5f, 0.5f);
    RectLayout l;
    l.toCanvas = Translate2(pivot * s);
    l.rect = Rect(-pivot.x * s.x, -pivot.y * s.y, s.x, s.y);
    l.canvas = const_cast<Canvas*>(this);
    return l;
}

void Canvas::Visit(const std::function<void(const UiNode&)>& visitor) {
    GameObject& root = gameObject();
    if (!root.activeInHierarchy()) return;
    UiNode node;
    node.object = &root;
    node.rectTransform = root.GetComponent<RectTransform>();
    node.layout = RootLayout();
    GroupState g = CanvasGroup::Effective(root);
    node.alpha = g.alpha;
    node.interactable = g.interactable;
    node.blocksRaycasts = g.blocksRaycasts;
    visitor(node);
    VisitChildren(root, node, visitor);
}

void Canvas::VisitChildren(GameObject& object, const UiNode& parent, const std::function<void(const UiNode&)>& visitor) {
    for (Transform* t : object.transform().children()) {
        GameObject& o = t->gameObject();
        if (!o.activeSelf()) continue;
        UiNode n;
        n.object = &o;
        n.depth = parent.depth + 1;
        n.rectTransform = o.GetComponent<RectTransform>();
        n.layout = n.rectTransform ? n.rectTransform->LayoutIn(parent.layout) : parent.layout;
        GroupState g{parent.alpha, parent.interactable, parent.blocksRaycasts};
        CanvasGroup::Apply(o, g);
        n.alpha = g.alpha;
        n.interactable = g.interactable;
        n.blocksRaycasts = g.blocksRaycasts;
        visitor(n);
        VisitChildren(o, n, visitor);
    }
}

std::vector<Canvas*> Canvas::RootsInDrawOrder(World& world) {
    std::vector<Canvas*> out;
    for (Canvas* c : world.System<Renderables>().canvases) {
        if (c->isActiveAndEnabled() && c->isRootCanvas()) out.push_back(c);
    }
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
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
    f.Enum("screenMatchMode", screenMatchMode,
           {{"MatchWidthOrHeight", ScreenMatchMode::MatchWidthOrHeight},
            {"Expand", ScreenMatchMode::Expand},
            {"Shrink", ScreenMatchMode::Shrink}});
    f.Field("matchWidthOrHeight", matchWidthOrHeight);
}

}  // namespace sl
