#pragma once
#include <algorithm>
#include <vector>

#include "platform/fx/DrawList.h"
#include "platform/loop/WorldSystem.h"

namespace sl {

class MeshRenderer;
class Camera;
class Light;
class ParticleSystem;
class TrailRenderer;
class Canvas;

// Everything a front end draws, kept in lists by the components as they are enabled.
class Renderables : public WorldSystem {
public:
    explicit Renderables(World& world) : WorldSystem(world) {}
    bool RunsIn(FramePhase) const override { return false; }
    void Run(FramePhase, float) override {}

    template <class T>
    static void Add(std::vector<T*>& list, T* item) {
        // The search makes a repeated Add harmless; a second entry would list the item twice.
        if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
    }
    template <class T>
    static void Remove(std::vector<T*>& list, T* item) {
        // Keeps the order of the rest; an absent item changes nothing.
        list.erase(std::remove(list.begin(), list.end(), item), list.end());
    }

    // A level holds thousands of these, enabled and disabled as things break: constant-time lists.
    DrawList<MeshRenderer> meshes;
    // A handful each; readers take the first that fits, so plain lists in enabling order.
    std::vector<Camera*> cameras;
    std::vector<Light*> lights;
    DrawList<ParticleSystem> particles;
    DrawList<TrailRenderer> trails;
    std::vector<Canvas*> canvases;
};

}  // namespace sl
