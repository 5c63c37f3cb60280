#pragma once
#include <SDL.h>

#include <array>
#include <vector>

#include "platform/loop/FrameProfile.h"

namespace sl {
class World;
class GameObject;
class Component;
}  // namespace sl

namespace stompline {

namespace gfx {
struct SceneRenderStats;
}

// The developers' overlay of the window (F1): the live scene tree with every component's fields,
// the frame's phase times as rolling graphs, the physics at work and the quality decision. Drawn
// with Dear ImGui over the game's own screens; the web page and headless runs have none.
class DevOverlay {
public:
    ~DevOverlay();
    bool Init(SDL_Window* window, SDL_GLContext context);
    // Passes an event to the overlay while it is open; true when it took it (the game must not).
    bool Handle(const SDL_Event& e);
    void Toggle() { open_ = !open_; }
    void SetOpen(bool open) { open_ = open; }
    bool open() const { return open_; }
    // Records the last frame's phase times; call once a frame while the world runs.
    void Sample(sl::World& world);
    void Draw(sl::World& world, const gfx::SceneRenderStats& stats);

private:
    static constexpr size_t kHistory = 240;
    void DrawTree(sl::GameObject& object);
    void DrawComponent(sl::Component& component);
    void DrawPhases();
    void DrawStatus(sl::World& world, const gfx::SceneRenderStats& stats);

    bool ready_ = false;
    bool open_ = false;
    std::array<std::array<float, kHistory>, sl::FrameProfile::kPhases> phaseMs_{};
    std::array<float, kHistory> frameMs_{};
    size_t next_ = 0, filled_ = 0;
};

}  // namespace stompline
