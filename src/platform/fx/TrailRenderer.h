#pragma once
#include <deque>
#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Math.h"

namespace sl {

// One point of a trail as the renderer draws it: oldest first, the head (the object) last.
struct TrailPoint {
    Vec3 position{0, 0, 0};
    float age = 0;  // seconds since the point was laid
    float width = 1;
    Color color = Color::White();
};

// A ribbon through the recent world positions of its object. Points are laid every
// minVertexDistance of movement and fade out over `time` seconds of game time; width and colour
// go from start (new) to end (old). State only: the front end draws points() as a ribbon.
class TrailRenderer : public Component {
public:
    float time = 5.0f;
    float minVertexDistance = 0.1f;
    float startWidth = 1.0f;
    float endWidth = 0.0f;
    Color startColor = Color::White();
    Color endColor = Color(1, 1, 1, 0);
    bool emitting = true;

    void Clear();
    const std::vector<TrailPoint>& points() const { return view_; }
    int positionCount() const { return static_cast<int>(view_.size()); }

    // One step (the effects system calls it after LateUpdate).
    void Sample(double now);

    void OnEnable() override;
    void OnDisable() override;
    void Fields(FieldSet& f) override;

private:
    struct Laid {
        Vec3 position;
        double time;
    };
    void RebuildView(double now);

    std::deque<Laid> laid_;
    std::vector<TrailPoint> view_;
    bool hasHead_ = false;
    Vec3 head_{0, 0, 0};
    template <class T>
    friend class DrawList;
    size_t drawListIndex_ = static_cast<size_t>(-1);
};

}  // namespace sl
