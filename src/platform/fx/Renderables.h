/*
 * Holds a world's lists of drawable components, with two helpers that change them. The pointers
 * are not owned, so a component has to take itself out before it is freed.
 */
#pragma once
#include <algorithm>
#include <vector>

#include "platform/loop/WorldSystem.h"

namespace sl {

class MeshRenderer;
class Camera;
class Light;
class ParticleSystem;
class TrailRenderer;
class Canvas;

// Everything a front end draws, kept as flat lists by the components as they are enabled.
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

    std::vector<MeshRenderer*> meshes;
    std::vector<Camera*> cameras;
    std::vector<Light*> lights;
    std::vector<ParticleSystem*> particles;
    std::vector<TrailRenderer*> trails;
    std::vector<Canvas*> canvases;
};

}  // namespace sl
