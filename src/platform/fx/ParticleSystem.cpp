/*
 * Simulates particles on the CPU. Each step ages and moves the living, drops the expired, emits
 * what the bursts and the rate owe for that stretch of time, and then refreshes the values that
 * are drawn. Births go through EmitOne in simulation space, and RefreshView derives world
 * position, size and colour from that state, so it has to follow births and movement. The flags
 * playing_ and emitting_ are separate because an effect whose cycle has ended still plays until
 * its last particle is gone.
 */
#include "platform/fx/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <glm/gtx/quaternion.hpp>

#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/device/Random.h"
#include "platform/fx/FxSystem.h"
#include "platform/fx/Renderables.h"
#include "platform/loop/World.h"

namespace sl {

SL_REGISTER_COMPONENT(ParticleSystem);

namespace {
constexpr float kGravity = 9.81f;
}

void ParticleBurst::Fields(FieldSet& f) {
    f.Field("time", time);
    f.Field("count", count);
}

template <class F>
void ParticleSystem::ForEach(bool withChildren, F&& f) {
    if (!withChildren) {
        f(*this);
        return;
    }
    for (ParticleSystem* p : gameObject().GetComponentsInChildren<ParticleSystem>(true)) f(*p);
}

void ParticleSystem::Play(bool withChildren) {
    ForEach(withChildren, [](ParticleSystem& p) {
        p.playing_ = true;
        p.emitting_ = true;
        p.cycleTime_ = 0;
        p.emitAccumulator_ = 0;
        p.nextBurst_ = 0;
    });
}

// Without clear, the particles left behind keep moving, because Simulate returns early only when
// the system is stopped and also empty.
void ParticleSystem::Stop(bool withChildren, bool clear) {
    ForEach(withChildren, [clear](ParticleSystem& p) {
        p.playing_ = false;
        p.emitting_ = false;
        if (clear) p.particles_.clear();
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForEach(withChildren, [](ParticleSystem& p) { p.particles_.clear(); });
}

void ParticleSystem::Emit(int count) {
    // A full system takes no more: the loop stops there instead of running a huge count.
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) EmitOne(0);
    const Mat4 m = transform().localToWorldMatrix();
    const Mat4* local = simulationSpace == SimulationSpace::Local ? &m : nullptr;
    // The new particles hold only simulation-space values so far; this makes them drawable before
    // the next Simulate.
    for (Particle& p : particles_) RefreshView(p, local);
}

void ParticleSystem::EmitOne(float preAge) {
    if (static_cast<int>(particles_.size()) >= maxParticles) return;
    // A startLifetime of zero or less also returns here when preAge is 0, so such a system emits
    // nothing.
    if (preAge >= startLifetime) return;  // born and gone within one step
    Random& rng = world().random();
    Particle p;
    // A direction inside the cone, uniform over the cap's area.
    Vec3 axis = glm::length(direction) > 1e-6f ? glm::normalize(direction) : kUp;
    const float cosMax = std::cos(glm::radians(std::clamp(spreadAngle, 0.0f, 180.0f)));
    // Equal steps of the cosine cover equal areas of a sphere, so the cosine is drawn evenly and
    // not the angle, which would crowd the axis. At a spreadAngle of 90 cosMax is 0, and a draw of
    // 0.25 gives a cosTheta of 0.75.
    const float cosTheta = 1.0f - static_cast<float>(rng.Value()) * (1.0f - cosMax);
    const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
    const float phi = static_cast<float>(rng.Value()) * glm::two_pi<float>();
    const Quat toAxis = glm::rotation(kUp, axis);
    Vec3 dir = toAxis * Vec3(sinTheta * std::cos(phi), cosTheta, sinTheta * std::sin(phi));
    Vec3 origin(0);
    if (shapeRadius > 0) {
        // Uniform in a ball.
        Vec3 v;
        // Draws from the enclosing cube and tries again when the point falls in a corner; roughly
        // half of the draws are kept.
        do {
            v = rng.Range3<Vec3>(-1.0f, 1.0f);
        } while (glm::dot(v, v) > 1.0f);
        origin = v * shapeRadius;
    }
    // In world space the transform is applied once, at birth, so the particle no longer follows
    // the object. Local particles are carried along by the matrix RefreshView receives.
    if (simulationSpace == SimulationSpace::World) {
        const Transform& t = transform();
        p.simPosition = t.TransformPoint(origin);
        p.velocity = t.TransformDirection(dir) * startSpeed;
    } else {
        p.simPosition = origin;
        p.velocity = dir * startSpeed;
    }
    p.lifetime = std::max(startLifetime, 1e-4f);
    p.startSize = startSize;
    p.startColor = startColor;
    p.age = 0;
    particles_.push_back(p);
    if (preAge > 0) {
        // Particles of a rate are born during the step; move them by the part they already lived.
        Particle& q = particles_.back();
        q.age = preAge;
        q.velocity.y -= gravityModifier * kGravity * preAge;
        q.simPosition += q.velocity * preAge;
    }
}

// Works from the start values and not from the last result, so repeated calls do not compound.
// With startSize 2, endSize 0.5 and half the lifetime gone, the factor is 0.75 and the size 1.5.
void ParticleSystem::RefreshView(Particle& p, const Mat4* localToWorld) const {
    const float t = Clamp01(p.age / p.lifetime);
    p.position = localToWorld ? Vec3(*localToWorld * Vec4(p.simPosition, 1)) : p.simPosition;
    p.size = p.startSize * Lerp(1.0f, endSize, t);
    if (colorOverLifetime) {
        const Color k = LerpColor(Color::White(), endColor, t);
        p.color = Color(p.startColor.r * k.r, p.startColor.g * k.g, p.startColor.b * k.b, p.startColor.a * k.a);
    } else {
        p.color = p.startColor;
    }
}

void ParticleSystem::Simulate(float dt) {
    if (dt < 0) dt = 0;
    if (!playing_ && particles_.empty()) return;  // idle effects cost nothing
    // Age and move the living.
    const Vec3 gravity(0, -gravityModifier * kGravity, 0);
    Vec3 localGravity = gravity;
    // Local velocities use the object's axes, so gravity is turned into them to keep pulling down
    // in the world when the object is rotated.
    if (simulationSpace == SimulationSpace::Local) localGravity = transform().InverseTransformDirection(gravity);
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity += localGravity * dt;
        p.simPosition += p.velocity * dt;
    }
    // Expired particles go before emission so that their places under maxParticles are free for
    // this step's births. Newborns are added after the movement above because EmitOne already
    // advances them by their own age.
    particles_.erase(
        std::remove_if(particles_.begin(), particles_.end(), [](const Particle& p) { return p.age >= p.lifetime; }),
        particles_.end());

    // Emit for this step of the cycle, wrapping into the next cycle when looping.
    if (playing_ && emitting_) {
        // bursts is public and can change between steps, while nextBurst_ relies on ascending
        // times. After a sort the index is found again from cycleTime_, so bursts from earlier in
        // the cycle do not fire twice.
        if (!std::is_sorted(bursts.begin(), bursts.end(),
                            [](const ParticleBurst& a, const ParticleBurst& b) { return a.time < b.time; })) {
            std::stable_sort(bursts.begin(), bursts.end(),
                             [](const ParticleBurst& a, const ParticleBurst& b) { return a.time < b.time; });
            nextBurst_ = 0;
            while (nextBurst_ < bursts.size() && bursts[nextBurst_].time < cycleTime_) ++nextBurst_;
        }
        // The lower bound gives a cycle with zero or negative duration some length, so each full
        // pass below uses up time.
        const double cycleLength = std::max(duration, 1e-3f);
        double remaining = dt;
        // Each pass covers the part of the step that lies in one cycle. With duration 1,
        // cycleTime_ 0.9 and dt 0.3, the first pass covers 0.1 and leaves 0.2 in after; the second
        // runs from 0 to 0.2. Time beyond 64 passes is dropped.
        for (int guard = 0; guard < 64; ++guard) {
            const double start = cycleTime_;
            const double end = std::min(start + remaining, cycleLength);
            const double step = end - start;
            const double after = remaining - step;  // time of this frame left after this part of the cycle
            for (; nextBurst_ < bursts.size() && bursts[nextBurst_].time < end; ++nextBurst_) {
                const ParticleBurst& b = bursts[nextBurst_];
                // The age is the time from the burst to the end of the whole frame. In the example
                // above, a burst at 0.95 gives 1.0 - 0.95 + 0.2 = 0.25.
                const float age = static_cast<float>(end - std::max<double>(b.time, start) + after);
                for (int i = 0; i < b.count && static_cast<int>(particles_.size()) < maxParticles; ++i) EmitOne(age);
            }
            // Fractions of a particle carry over between steps: a rate of 10 over 0.25 s adds 2.5,
            // so two are born and 0.5 stays. The cap keeps the conversion to int in range.
            emitAccumulator_ = std::min(emitAccumulator_ + std::max(0.0f, rateOverTime) * step, 1e7);
            // The small addition stops a sum that rounding left just under a whole number from
            // delaying a birth; the max on the next line then keeps the remainder from going
            // negative.
            const int n = static_cast<int>(emitAccumulator_ + 1e-9);
            emitAccumulator_ = std::max(0.0, emitAccumulator_ - n);
            // Beyond the cap the births would be dropped anyway; only the latest ones matter.
            const int room = std::max(0, maxParticles - static_cast<int>(particles_.size()));
            // Lower indices are the older births, so those are skipped when room is short. For n =
            // 2, a step of 0.25 and no time after it, the ages are 0.1875 and 0.0625.
            for (int i = std::max(0, n - room); i < n; ++i) {
                // Births spread evenly over the step.
                EmitOne(static_cast<float>(step * (n - i - 0.5) / n + after));
            }
            cycleTime_ = end;
            remaining -= step;
            if (cycleTime_ < cycleLength) break;
            if (!looping) {
                // Only emission ends here; playing_ stays set until the check after the loop finds
                // no particles left.
                emitting_ = false;
                break;
            }
            cycleTime_ = 0;
            nextBurst_ = 0;
            if (remaining <= 0) break;
        }
    }
    if (playing_ && !emitting_ && particles_.empty()) playing_ = false;

    const Mat4 m = transform().localToWorldMatrix();
    const Mat4* local = simulationSpace == SimulationSpace::Local ? &m : nullptr;
    for (Particle& p : particles_) RefreshView(p, local);
}

void ParticleSystem::OnEnable() {
    world().System<FxSystem>();
    world().System<Renderables>().particles.Add(this);
    // This happens at each enable, not just the first. Children are left out, as an enabled child
    // runs its own OnEnable.
    if (playOnAwake) Play(false);
}

void ParticleSystem::OnDisable() {
    world().System<Renderables>().particles.Remove(this);
    // An effect switched off and on again starts clean.
    Stop(false, true);
}

void ParticleSystem::Fields(FieldSet& f) {
    f.Field("duration", duration);
    f.Field("looping", looping);
    f.Field("playOnAwake", playOnAwake);
    f.Field("startLifetime", startLifetime);
    f.Field("startSpeed", startSpeed);
    f.Field("startSize", startSize);
    f.Field("startColor", startColor);
    f.Field("gravityModifier", gravityModifier);
    f.Enum("simulationSpace", simulationSpace, {{"Local", SimulationSpace::Local}, {"World", SimulationSpace::World}});
    f.Field("maxParticles", maxParticles);
    f.Field("rateOverTime", rateOverTime);
    f.Field("bursts", bursts);
    f.Field("direction", direction);
    f.Field("spreadAngle", spreadAngle);
    f.Field("shapeRadius", shapeRadius);
    f.Field("colorOverLifetime", colorOverLifetime);
    f.Field("endColor", endColor);
    f.Field("endSize", endSize);
}

}  // namespace sl
