#pragma once
#include <map>
#include <vector>

#include "core/SceneSingleton.h"
#include "platform/object/GameObject.h"
#include "platform/object/Object.h"
#include "platform/routine/Routine.h"
#include "presentation/CameraSetting.h"
#include "presentation/VirtualCameraType.h"

namespace sl {
class Transform;
}

// Chooses the level's live virtual camera, by slot or by object, and moves the point the cameras
// track. Switching is by activation alone: the camera brain blends to whatever went live.
class CameraController : public SceneSingleton<CameraController> {
public:
    sl::Ref<sl::GameObject> currentCamera;
    sl::Ref<sl::Transform> cameraFollow;
    std::vector<CameraSetting> cameraSettings;
    std::map<VirtualCameraType, sl::Ref<sl::GameObject>> camerasDictionary;
    sl::RoutineHandle positionLerpRoutine;

    static constexpr float kFollowMoveTime = 0.5f;

    void ChangeCamera(VirtualCameraType type);
    bool HasCamera(VirtualCameraType type) const {
        auto it = camerasDictionary.find(type);
        return it != camerasDictionary.end() && it->second;
    }
    void ChangeCamera(sl::GameObject* newCamera);
    void ChangeCamera(const sl::Ref<sl::GameObject>& newCamera) { ChangeCamera(newCamera.Get()); }
    // Moves cameraFollow onto targetPlace over half a second of game time, tracking it as it moves.
    void SetCameraFollowPosition(sl::Transform* targetPlace);

    sl::GameObject* CurrentCamera() const { return currentCamera.Get(); }

    void Awake() override;
    void Fields(sl::FieldSet& f) override;

private:
    sl::Routine FollowRoutine(sl::Ref<sl::Transform> targetPlace);
};
