// Every change of titan form reads as growth on screen: the new form, seen through its own camera,
// stands taller in the picture than the last one did through its camera, and never hides the
// track ahead.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/camera/Camera.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/device/Log.h"
#include "platform/fx/MeshRenderer.h"
#include "platform/loop/World.h"
#include "platform/object/GameObject.h"
#include "platform/object/Scene.h"
#include "transformation/TransformationSettings.h"

namespace {

struct Span {
    float bottom = 1e9f, top = -1e9f;
    float left = 1e9f, right = -1e9f;
    bool Covers(const sl::Vec3& screen) const {
        return screen.x >= left && screen.x <= right && screen.y >= bottom && screen.y <= top;
    }
};

// The screen rows a model covers, from the meshes of its parts (their rotations left out: the
// run pose keeps the limbs near upright).
Span ScreenSpan(sl::GameObject& model, const sl::Camera& camera) {
    Span s;
    std::vector<sl::Transform*> todo{&model.transform()};
    while (!todo.empty()) {
        sl::Transform* t = todo.back();
        todo.pop_back();
        for (sl::Transform* c : t->children()) todo.push_back(c);
        auto* mesh = t->gameObject().GetComponent<sl::MeshRenderer>();
        if (!mesh) continue;
        const bool tall = mesh->mesh == sl::PrimitiveMesh::Capsule || mesh->mesh == sl::PrimitiveMesh::Cylinder;
        const sl::Vec3 scale = t->lossyScale();
        const sl::Vec3 half(scale.x * 0.5f, scale.y * (tall ? 1.0f : 0.5f), scale.z * 0.5f);
        for (float dx : {-half.x, half.x}) {
            for (float dy : {-half.y, half.y}) {
                for (float dz : {-half.z, half.z}) {
                    const sl::Vec3 p = camera.WorldToScreenPoint(t->position() + sl::Vec3(dx, dy, dz));
                    s.bottom = std::min(s.bottom, p.y);
                    s.top = std::max(s.top, p.y);
                    s.left = std::min(s.left, p.x);
                    s.right = std::max(s.right, p.x);
                }
            }
        }
    }
    return s;
}

TEST(FormCameras, EachFormLooksLargerThanTheOneBefore) {
    sl::LogCapture quiet;  // a level scene on its own misses the services scene
    sl::WorldOptions o;
    o.contentDir = STOMPLINE_CONTENT_DIR;
    sl::World world(o);
    world.time().SetScreenSize(540, 960);
    world.scenes().SetBuildList({{"level", std::string(STOMPLINE_CONTENT_DIR) + "/scenes/level01.json", nullptr}});
    std::string error;
    sl::Scene* level = world.scenes().LoadScene(0, &error);
    ASSERT_NE(level, nullptr) << error;
    auto* settings = level->Find("Player/Titan")->GetComponent<TransformationSettings>();
    ASSERT_NE(settings, nullptr);
    sl::Transform& gfx = level->Find("Player/Titan/Gfx")->transform();
    sl::Camera* camera = level->Find("Main Camera")->GetComponent<sl::Camera>();
    float lastHeight = 0;
    for (int index = 1; index <= 4; ++index) {
        const Transformation* form = settings->Find(index);
        ASSERT_NE(form, nullptr) << index;
        SCOPED_TRACE(form->Name);
        // The first form runs under the player's running camera; every later one brings its own.
        sl::GameObject* cameraObject = index == 1 ? level->Find("Player/Cameras/RunningCamera") : form->Camera.Get();
        ASSERT_NE(cameraObject, nullptr);
        auto* vcam = cameraObject->GetComponent<sl::VirtualCamera>();
        gfx.SetLocalScale(form->startScale);
        vcam->UpdatePlacement();
        camera->transform().SetPosition(vcam->transform().position());
        camera->transform().SetRotation(vcam->transform().rotation());
        camera->fieldOfView = vcam->lens.fieldOfView;
        const Span span = ScreenSpan(*form->TitanModel, *camera);
        const float height = span.top - span.bottom;
        EXPECT_GT(height, lastHeight * 1.15f) << "on screen " << height << " px against " << lastHeight << " before";
        lastHeight = height;
        // The track 25 m ahead still shows above the titan's head.
        const sl::Vec3 ahead = gfx.position() + sl::Vec3(0, 0, 25);
        EXPECT_GT(camera->WorldToScreenPoint(ahead).y, span.top) << "the head hides the track ahead";
        EXPECT_GT(span.bottom, 0.0f);
        // The runner's own lane from one to two seconds ahead, at this form's speed, and
        // at both sides of the lane: none of it lies behind the body.
        for (float seconds = 1.0f; seconds <= 2.0f; seconds += 0.25f) {
            for (float side : {-0.6f, 0.0f, 0.6f}) {
                const sl::Vec3 lane = gfx.position() + sl::Vec3(side, 0, form->Speed * seconds);
                const sl::Vec3 seen = camera->WorldToScreenPoint(lane);
                EXPECT_FALSE(span.Covers(seen)) << "the lane " << seconds << " s ahead (" << form->Speed * seconds
                                                << " m), " << side << " m aside, is hidden";
                EXPECT_TRUE(seen.z > 0 && seen.x > 0 && seen.x < 540 && seen.y > 0 && seen.y < 960)
                    << "the lane " << seconds << " s ahead is off the screen";
            }
        }
    }
}

}  // namespace
