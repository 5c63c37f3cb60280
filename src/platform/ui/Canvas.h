#pragma once
#include <functional>
#include <vector>

#include "platform/object/Component.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"

namespace sl {

class World;

// How the reference resolution is fitted to the screen.
enum class ScreenMatchMode {
    MatchWidthOrHeight = 0,  // blend (in log space) between fitting the width and the height
    Expand = 1,              // the whole reference area stays on screen
    Shrink = 2,              // the reference area covers the screen
};

// One element met by the walk of a canvas tree, in drawing order.
struct UiNode {
    GameObject* object = nullptr;
    RectTransform* rectTransform = nullptr;  // null: laid out as its parent
    RectLayout layout;
    float alpha = 1;           // product of the canvas groups over it
    bool interactable = true;  // every canvas group over it is interactable
    bool blocksRaycasts = true;
    int depth = 0;
};

// Root of a UI tree, drawn over the 3D picture. Its rect is the screen's safe area in canvas units
// (the whole screen unless a notch or a home bar covers some of it), in a canvas the size of the
// screen: the reference resolution (1080 x 1920 portrait) scaled to fit the screen. A higher sortOrder draws
// later (on top) and takes the pointer first; equal orders go by the order the canvases were
// enabled. A canvas under another canvas is an ordinary element of the outer tree.
class Canvas : public Component {
public:
    static constexpr float kReferenceWidth = 1080.0f;
    static constexpr float kReferenceHeight = 1920.0f;

    int sortOrder = 0;
    Vec2 referenceResolution{kReferenceWidth, kReferenceHeight};
    // The whole reference area on screen by default: on phones taller than 9:16 the width is kept,
    // so elements anchored to the two top corners never close in on the middle.
    ScreenMatchMode screenMatchMode = ScreenMatchMode::Expand;
    float matchWidthOrHeight = 0.5f;  // 0 fits the width, 1 the height

    // Screen pixels per canvas unit.
    float scaleFactor() const;
    // The canvas in canvas units (the screen divided by the scale factor).
    Vec2 size() const;
    // The screen's safe area (Time::safeArea) in canvas units, from the canvas's bottom-left.
    Rect SafeArea() const;
    Vec2 ScreenToCanvas(const Vec2& screen) const { return screen / scaleFactor(); }
    Vec2 CanvasToScreen(const Vec2& canvasPoint) const { return canvasPoint * scaleFactor(); }

    bool isRootCanvas() const;  // remembered until the object trees change
    RectLayout RootLayout() const;

    // Walks the active objects of the tree depth first, parents before children, siblings in
    // order: the order in which they are drawn, so later nodes lie on top of earlier ones.
    // The layout of the tree is kept between walks and made again only when something it
    // depends on changed: the screen size or the canvas's settings, a RectTransform's fields,
    // a transform in the tree, or the shape of the trees (parents, activation, components
    // added, enabled or removed). Canvas group alphas are read at every walk.
    // A renderer draws each enabled Graphic of a node in node.layout.rect, mapped by
    // node.layout.toCanvas and then scaleFactor() to pixels, with node.alpha folded into its
    // TintedColor(). The visitor must not add or remove objects of the tree.
    void Visit(const std::function<void(const UiNode&)>& visitor);

    // Enabled root canvases of the world, bottom first.
    static std::vector<Canvas*> RootsInDrawOrder(World& world);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Fields(FieldSet& f) override;

    // Layouts of the whole tree made so far: walks of a tree in which nothing changed add none.
    long long layoutPasses() const { return layoutPasses_; }

private:
    struct CachedNode {
        UiNode node;  // alpha and group flags are filled in at each walk
        int parent = -1;
        uint32_t groupsBegin = 0, groupsEnd = 0;  // the object's canvas groups in groups_
        // What the layout was made from (the RectTransform's fields and its transform's count).
        Vec2 anchorMin{0}, anchorMax{0}, pivot{0}, sizeDelta{0}, anchoredPosition{0};
        unsigned transformVersion = 0;
    };
    bool LayoutHolds(const RectLayout& root) const;
    void Relayout(const RectLayout& root);
    void LayOutChildren(GameObject& object, int parentIndex);

    std::vector<CachedNode> nodes_;
    std::vector<const CanvasGroup*> groups_;
    std::vector<GroupState> states_;
    RectLayout builtRoot_;
    unsigned builtHierarchy_ = 0;
    bool built_ = false;
    long long layoutPasses_ = 0;
    mutable unsigned rootCheckedAt_ = 0;
    mutable bool rootChecked_ = false;
    mutable bool isRoot_ = true;
};

}  // namespace sl
