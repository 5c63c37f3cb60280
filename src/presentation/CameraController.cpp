/*
 * Switches cameras by turning one object off and another on, and slides a follow point onto a
 * target. Awake turns the settings list into a lookup by type, so a switch by type before that
 * finds nothing and leaves the current camera alone. Both kinds of switch end in the overload that
 * takes an object, where currentCamera changes. The slide is a routine whose handle is kept so
 * that a new move can replace it.
 */
#include "presentation/CameraController.h"

#include <algorithm>

#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/device/Log.h"
#include "platform/loop/World.h"
#include "platform/object/Transform.h"

SL_REGISTER_COMPONENT(CameraController);

const char* VirtualCameraTypeName(VirtualCameraType type) {
    switch (type) {
        case VirtualCameraType::Start: return "Start";
        case VirtualCameraType::Running: return "Running";
        case VirtualCameraType::TapCombat: return "TapCombat";
        case VirtualCameraType::DodgeCombat: return "DodgeCombat";
        case VirtualCameraType::FollowEnemy: return "FollowEnemy";
        case VirtualCameraType::Shop: return "Shop";
    }
    // Reached by a number outside the enum; the log messages can print it without a null check.
    return "?";
}

void CameraSetting::Fields(sl::FieldSet& f) {
    f.Enum("Type", Type,
           {{"Start", VirtualCameraType::Start},
            {"Running", VirtualCameraType::Running},
            {"TapCombat", VirtualCameraType::TapCombat},
            {"DodgeCombat", VirtualCameraType::DodgeCombat},
            {"FollowEnemy", VirtualCameraType::FollowEnemy},
            {"Shop", VirtualCameraType::Shop}});
    f.Field("Camera", Camera);
}

void CameraController::Awake() {
    SceneSingleton<CameraController>::Awake();
    camerasDictionary.clear();
    for (const CameraSetting& s : cameraSettings) {
        if (camerasDictionary.count(s.Type)) {
            // The first entry stays: a second camera for a slot is a mistake in the scene.
            sl::Log::Error("{}: camera type {} is listed twice", DebugName(), VirtualCameraTypeName(s.Type));
            continue;
        }
        // An empty camera reference is stored too and holds its slot against later entries;
        // ChangeCamera reports it when asked for.
        camerasDictionary[s.Type] = s.Camera;
    }
}

void CameraController::ChangeCamera(VirtualCameraType type) {
    auto it = camerasDictionary.find(type);
    if (it == camerasDictionary.end() || !it->second) {
        sl::Log::Error("{}: no camera for type {}", DebugName(), VirtualCameraTypeName(type));
        return;
    }
    ChangeCamera(it->second.Get());
}

void CameraController::ChangeCamera(sl::GameObject* newCamera) {
    if (!newCamera) {
        sl::Log::Error("{}: ChangeCamera without a camera", DebugName());
        return;
    }
    // Off before on matters when newCamera is already the current one: it ends up active. In the
    // reverse order it would be left switched off.
    if (sl::GameObject* old = currentCamera.Get()) old->SetActive(false);
    currentCamera.Reset(newCamera);
    newCamera->SetActive(true);
}

void CameraController::SetCameraFollowPosition(sl::Transform* targetPlace) {
    // Done before the checks, so two moves never write the point at once. A call with a null place
    // therefore still ends the running move.
    if (positionLerpRoutine) StopRoutine(positionLerpRoutine);
    positionLerpRoutine.Clear();
    if (!cameraFollow) {
        sl::Log::Error("{}: no cameraFollow to move", DebugName());
        return;
    }
    if (!targetPlace) {
        sl::Log::Error("{}: SetCameraFollowPosition without a place", DebugName());
        return;
    }
    positionLerpRoutine = StartRoutine(FollowRoutine(sl::Ref<sl::Transform>(targetPlace)));
    // A move that ended in its first step has already let go of its handle.
    if (!positionLerpRoutine.IsRunning()) positionLerpRoutine.Clear();
}

// Blends from a fixed start to the target's present position. From x = 0 to 10, the point is at 5
// after 0.25 s; if the target has reached 12 by the end, the point lands on 12.
sl::Routine CameraController::FollowRoutine(sl::Ref<sl::Transform> targetPlace) {
    sl::Transform* follow = cameraFollow.Get();
    const sl::Vec3 start = follow ? follow->position() : sl::Vec3(0.0f);
    float t = 0;
    while (true) {
        // The cap makes the last factor exactly 1. With frames of 0.2 s, t runs 0.2, 0.4, 0.5 and
        // the factors 0.4, 0.8, 1, with no overshoot.
        t = std::min(t + time().deltaTime(), kFollowMoveTime);
        follow = cameraFollow.Get();
        sl::Transform* target = targetPlace.Get();
        // If either object is gone, the move ends and the point stays where it was.
        if (!follow || !target) break;
        follow->SetPosition(start + (target->position() - start) * (t / kFollowMoveTime));
        if (t >= kFollowMoveTime) break;
        co_await sl::NextFrame();
    }
    positionLerpRoutine.Clear();
}

void CameraController::Fields(sl::FieldSet& f) {
    // The first switch turns off the camera named here; another one left active in the scene is
    // not touched.
    f.Field("currentCamera", currentCamera);
    f.Field("cameraFollow", cameraFollow);
    f.Field("cameraSettings", cameraSettings);
}
