/*
 * Runs a swing in two parallel parts: routines shoot and reel the cables, while Update raises or
 * lowers the body according to swinging_. Swing sets that flag, swaps the trails and starts
 * SwingRoutine, whose two shots start a CableRoutine each. Stop cancels the routines and restores
 * the cables at once, but the body's descent goes on in Update over the following frames.
 */
#include "player/PlayerSwingHandler.h"

#include <algorithm>

#include "platform/audio/AudioSource.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/device/Trace.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/fx/TrailRenderer.h"
#include "platform/loop/World.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "presentation/AudioManager.h"

SL_REGISTER_COMPONENT(PlayerSwingHandler);

void PlayerSwingHandler::Start() {
    // The left harpoon's scale serves as the resting length of both cables. Without a left harpoon
    // the field keeps its earlier value.
    if (harpoonLeft) hookshotStartSize = harpoonLeft->transform().localScale().z;
}

void PlayerSwingHandler::Swing() {
    // A swing begun during another one replaces it; otherwise two routines would write the same
    // harpoon's length.
    StopAllRoutines();
    swinging_ = true;
    world().trace().Write("swing", {{"phase", "start"}});
    SetTrails(true);
    StartRoutine(SwingRoutine());
}

void PlayerSwingHandler::Stop() {
    StopAllRoutines();
    // A cancelled CableRoutine never reaches its own final reset, so both lengths are restored
    // here.
    ChangeHookshotLength(harpoonLeft.Get(), hookshotStartSize);
    ChangeHookshotLength(harpoonRight.Get(), hookshotStartSize);
    SetTrails(false);
    // Stop may be called without a swing; the landing is traced only when one was under way.
    if (swinging_) world().trace().Write("swing", {{"phase", "land"}});
    swinging_ = false;
}

void PlayerSwingHandler::SetTrails(bool swinging) {
    // The lists are paired by index and the running list sets the count: a swing trail is switched
    // only if the running list has an entry, even a null one, at its index.
    for (size_t i = 0; i < swordTrailsRun.size(); ++i) {
        if (sl::TrailRenderer* run = swordTrailsRun[i].Get()) run->gameObject().SetActive(!swinging);
        if (i < swordTrailsSwing.size()) {
            if (sl::TrailRenderer* fly = swordTrailsSwing[i].Get()) fly->gameObject().SetActive(swinging);
        }
    }
}

void PlayerSwingHandler::ChangeHookshotLength(sl::GameObject* harpoon, float targetLenght) {
    if (!harpoon) return;
    sl::Vec3 s = harpoon->transform().localScale();
    s.z = targetLenght;
    harpoon->transform().SetLocalScale(s);
}

void PlayerSwingHandler::Shoot(sl::GameObject* harpoon, sl::GameObject* target, sl::ParticleSystem* vfx,
                               bool randomPitch, const char* side) {
    if (vfx) vfx->Play();
    AudioManager::PlayNamedSound(*this, sound, audioSource.Get(), randomPitch);
    // The anchor is the target's position at the moment of the shot; later movement of the target
    // does not shift it. Effect and sound play even when the cable lacks a harpoon or target.
    if (harpoon && target) StartRoutine(CableRoutine(sl::Ref<sl::GameObject>(harpoon), target->transform().position()));
    world().trace().Write("swing", {{"phase", "hook"}, {"side", side}});
}

sl::Routine PlayerSwingHandler::SwingRoutine() {
    Shoot(harpoonRight.Get(), targetRight.Get(), rightHarpoonVfx.Get(), true, "right");
    co_await sl::WaitForSeconds(kSecondShotDelay);
    Shoot(harpoonLeft.Get(), targetLeft.Get(), leftHarpoonVfx.Get(), false, "left");
}

// With sizes 1 to 6 and speed 10, the cable takes about 0.5 s out and 0.25 s back. The left shot
// comes after 0.3 s, so both cables are out together for a while. The harpoon is aimed again each
// frame because it may move while the anchor stays fixed.
sl::Routine PlayerSwingHandler::CableRoutine(sl::Ref<sl::GameObject> harpoon, sl::Vec3 anchor) {
    float length = hookshotStartSize;
    while (harpoon && length < hookshotMaxSize) {
        harpoon->transform().LookAt(anchor);
        length += hookshotSpeed * time().deltaTime();
        ChangeHookshotLength(harpoon.Get(), length);
        co_await sl::NextFrame();
    }
    while (harpoon && length >= hookshotStartSize) {
        harpoon->transform().LookAt(anchor);
        length -= 2 * hookshotSpeed * time().deltaTime();
        ChangeHookshotLength(harpoon.Get(), length);
        co_await sl::NextFrame();
    }
    // The last step back usually goes below the resting length, so the exact value is written at
    // the end.
    if (harpoon) ChangeHookshotLength(harpoon.Get(), hookshotStartSize);
}

void PlayerSwingHandler::Update() {
    sl::Transform* body = flyingBody.Get();
    // A flyHeight of 0, the default, turns the lift off.
    if (!body || flyHeight <= 0) return;
    sl::Vec3 p = body->localPosition();
    const float goal = swinging_ ? flyHeight : 0.0f;
    if (p.y == goal) return;
    const float step = liftSpeed * time().deltaTime();
    // Clamping makes the height land exactly on the goal, which the equality test above relies on.
    // At speed 8 and a 0.02 s frame the step is 0.16, so 3.9 with goal 4 becomes 4, not 4.06.
    p.y = p.y < goal ? std::min(goal, p.y + step) : std::max(goal, p.y - step);
    body->SetLocalPosition(p);
}

void PlayerSwingHandler::Fields(sl::FieldSet& f) {
    f.Field("harpoonLeft", harpoonLeft);
    f.Field("harpoonRight", harpoonRight);
    f.Field("hookshotMaxSize", hookshotMaxSize);
    f.Field("hookshotSpeed", hookshotSpeed);
    f.Field("targetLeft", targetLeft);
    f.Field("targetRight", targetRight);
    f.Field("leftHarpoonVfx", leftHarpoonVfx);
    f.Field("rightHarpoonVfx", rightHarpoonVfx);
    f.Field("audioSource", audioSource);
    f.Field("sound", sound);
    f.Field("swordTrailsRun", swordTrailsRun);
    f.Field("swordTrailsSwing", swordTrailsSwing);
    f.Field("hookshotStartSize", hookshotStartSize);
    f.Field("flyingBody", flyingBody);
    f.Field("flyHeight", flyHeight);
    f.Field("liftSpeed", liftSpeed);
}
