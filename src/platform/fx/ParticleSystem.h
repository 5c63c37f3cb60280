#pragma once
#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Math.h"

namespace sl {

enum class SimulationSpace { Local = 0, World = 1 };

// A number of particles emitted at a time into the play cycle (0 = the moment it is played).
struct ParticleBurst {
    float time = 0;
    int count = 10;
    void Fields(FieldSet& f);
};

// One live particle; position, size and colour are world-space values for the renderer.
struct Particle {
    Vec3 position{0, 0, 0};
    Vec3 velocity{0, 0, 0};  // in the simulation space
    float age = 0;
    float lifetime = 1;
    float size = 1;
    Color color = Color::White();
    // Internal: position in the simulation space, start size and colour.
    Vec3 simPosition{0, 0, 0};
    float startSize = 1;
    Color startColor = Color::White();
};

// CPU particles, simulated once a frame on game time after LateUpdate. State only: the front end
// draws particles() as billboards.
class ParticleSystem : public Component {
public:
    // Main
    float duration = 5.0f;  // length of one play cycle
    bool looping = true;
    bool playOnAwake = true;
    float startLifetime = 5.0f;
    float startSpeed = 5.0f;
    float startSize = 1.0f;
    Color startColor = Color::White();
    float gravityModifier = 0;  // times the world's gravity (9.81 down)
    SimulationSpace simulationSpace = SimulationSpace::Local;
    int maxParticles = 1000;
    // Emission
    float rateOverTime = 10.0f;  // particles per second while the cycle runs
    std::vector<ParticleBurst> bursts;
    // Shape: a cone around direction (local axes) with the given half-angle, from a sphere of radius.
    Vec3 direction{0, 1, 0};
    float spreadAngle = 25.0f;  // degrees
    float shapeRadius = 0;
    // Over lifetime: colour goes from startColor to startColor * endColor; size to startSize * endSize.
    bool colorOverLifetime = false;
    Color endColor = Color(1, 1, 1, 0);
    float endSize = 1.0f;

    // Starts a new play cycle (bursts fire again); particles alive are kept.
    void Play(bool withChildren = true);
    // Stops emitting; particles alive finish their lives unless clear is set.
    void Stop(bool withChildren = true, bool clear = false);
    void Clear(bool withChildren = true);
    // Emits count particles now, playing or not.
    void Emit(int count);

    // Played and not stopped (a cycle that ended stays playing until its particles are gone).
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return playing_ && emitting_; }
    // Playing or with particles alive.
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    float cycleTime() const { return static_cast<float>(cycleTime_); }

    // One simulation step of dt seconds (the effects system calls it).
    void Simulate(float dt);

    void OnEnable() override;
    void OnDisable() override;
    void Fields(FieldSet& f) override;

private:
    template <class F>
    void ForEach(bool withChildren, F&& f);
    void EmitOne(float preAge);
    void RefreshView(Particle& p, const Mat4* localToWorld) const;

    std::vector<Particle> particles_;
    double cycleTime_ = 0;
    double emitAccumulator_ = 0;
    size_t nextBurst_ = 0;
    bool playing_ = false;
    bool emitting_ = false;
    template <class T>
    friend class DrawList;
    size_t drawListIndex_ = static_cast<size_t>(-1);
};

}  // namespace sl
