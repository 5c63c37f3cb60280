/*
 * Drives CameraController through its two jobs: switching which virtual camera is live, and
 * gliding the follow point onto a place. Switches are checked straight after the call, with no
 * frame between, while the glide is a routine that advances 1/30 of its way per frame. The fixture
 * starts with StartCam active and the other two cameras off, so a change shows both in the active
 * flags and in what the brain reports.
 */
#include <gtest/gtest.h>

#include "presentation/CameraController.h"
#include "tests/presentation/PresentationRig.h"

namespace {

using prestest::RigTest;

class CameraControllerTest : public RigTest {
protected:
    // The controller's object stays inactive while its fields are filled, because activation is
    // when it builds camerasDictionary from cameraSettings. Adding the component to an active
    // object would let it wake with an empty list.
    void SetUp() override {
        RigTest::SetUp();
        start = &AddVcam("StartCam");
        running = &AddVcam("RunningCam", false);
        follow = &AddVcam("FollowCam", false);
        sl::GameObject& o = scene->CreateGameObject("Cameras");
        o.SetActive(false);
        controller = &o.AddComponent<CameraController>();
        controller->currentCamera.Reset(&start->gameObject());
        controller->cameraSettings = {{VirtualCameraType::Start, &start->gameObject()},
                                      {VirtualCameraType::Running, &running->gameObject()},
                                      {VirtualCameraType::FollowEnemy, &follow->gameObject()}};
        o.SetActive(true);
        Frame();
    }
    sl::VirtualCamera* start = nullptr;
    sl::VirtualCamera* running = nullptr;
    sl::VirtualCamera* follow = nullptr;
    CameraController* controller = nullptr;
};

TEST_F(CameraControllerTest, ChangingBySlotMakesThatCameraLiveAndSwitchesTheOldOneOff) {
    ASSERT_EQ(CameraController::Instance(), controller);
    ASSERT_TRUE(start->isLive());
    struct Step {
        VirtualCameraType type;
        sl::VirtualCamera* expected;
    };
    // The last step goes back to the camera that the first one switched off, so a camera must be
    // able to become live again.
    for (const Step& s : {Step{VirtualCameraType::Running, running}, Step{VirtualCameraType::FollowEnemy, follow},
                          Step{VirtualCameraType::Start, start}}) {
        controller->ChangeCamera(s.type);
        EXPECT_TRUE(s.expected->isLive()) << VirtualCameraTypeName(s.type);
        EXPECT_EQ(brain->ActiveVirtualCamera(), s.expected);
        EXPECT_EQ(controller->CurrentCamera(), &s.expected->gameObject());
        // Exactly one of the three may be active after each change.
        for (sl::VirtualCamera* v : {start, running, follow}) {
            EXPECT_EQ(v->gameObject().activeSelf(), v == s.expected) << v->gameObject().name();
        }
    }
}

TEST_F(CameraControllerTest, ChangingToAnyCameraObjectAndToTheCurrentOneReactivatesIt) {
    auto& formCamera = AddVcam("TitanFormCam", false);
    controller->ChangeCamera(&formCamera.gameObject());
    EXPECT_TRUE(formCamera.isLive());
    EXPECT_FALSE(start->gameObject().activeSelf());

    // The active flag is true before and after the second call, so it cannot show a restart. The
    // stamp can, since it rises on activation.
    const long long before = formCamera.activationStamp();
    controller->ChangeCamera(&formCamera.gameObject());
    EXPECT_TRUE(formCamera.gameObject().activeSelf());
    EXPECT_GT(formCamera.activationStamp(), before);  // switched off and on again
}

TEST_F(CameraControllerTest, ASlotWithoutACameraLogsAndKeepsTheCurrentCamera) {
    // SetUp lists three slots and TapCombat is not among them, so the lookup finds nothing and the
    // live camera must stay as it was.
    controller->ChangeCamera(VirtualCameraType::TapCombat);
    EXPECT_TRUE(log.Contains(sl::LogLevel::Error, "no camera for type TapCombat"));
    EXPECT_TRUE(start->isLive());
    EXPECT_EQ(controller->CurrentCamera(), &start->gameObject());
    log.Clear();
}

TEST_F(CameraControllerTest, TheFirstCameraOfASlotListedTwiceIsKept) {
    sl::GameObject& o = scene->CreateGameObject("Second");
    o.SetActive(false);
    auto& c = o.AddComponent<CameraController>();
    // Both entries name the same slot. The duplicate is reported during activation, and the later
    // entry must not overwrite the earlier one.
    c.cameraSettings = {{VirtualCameraType::Running, &running->gameObject()},
                        {VirtualCameraType::Running, &follow->gameObject()}};
    o.SetActive(true);
    EXPECT_TRUE(log.Contains(sl::LogLevel::Error, "camera type Running is listed twice"));
    EXPECT_EQ(c.camerasDictionary.at(VirtualCameraType::Running).Get(), &running->gameObject());
    EXPECT_EQ(CameraController::Instance(), controller);  // the first stays the singleton
    log.Clear();
}

TEST_F(CameraControllerTest, TheFollowPointMovesOntoAMovingPlaceInHalfASecond) {
    sl::GameObject& point = scene->CreateGameObject("CameraFollow");
    controller->cameraFollow.Reset(&point.transform());
    sl::GameObject& place = scene->CreateGameObject("CombatPlace");
    place.transform().SetPosition({0, 0, 10});
    InFrame([&] { controller->SetCameraFollowPosition(&place.transform()); });
    // The first step runs inside the call: one frame of the half second.
    EXPECT_NEAR(point.transform().position().z, 10.0f / 30.0f, 1e-4f);
    Frame(14);
    EXPECT_NEAR(point.transform().position().z, 5.0f, 1e-3f);
    // The start of the move is fixed and the target is read live: position = start + (target -
    // start) x n / 30. At frame 16 that puts x at 4 x 16 / 30 = 2.13 in one jump, where a step
    // from the current position over the remaining frames would give only about 0.27.
    place.transform().SetPosition({4, 0, 10});  // the place is read anew each frame
    Frame(1);
    EXPECT_NEAR(point.transform().position().x, 4.0f * 16.0f / 30.0f, 1e-3f);
    Frame(14);
    EXPECT_NEAR(glm::distance(point.transform().position(), sl::Vec3(4, 0, 10)), 0.0f, 1e-4f);
    // The handle is emptied once the move has ended, which is how other code can tell that nothing
    // is running.
    EXPECT_FALSE(controller->positionLerpRoutine);
    place.transform().SetPosition({8, 0, 10});
    Frame(3);
    EXPECT_NEAR(point.transform().position().x, 4.0f, 1e-5f);  // ended: no longer tracking
}

TEST_F(CameraControllerTest, ANewFollowMoveReplacesTheRunningOneFromWhereThePointIs) {
    sl::GameObject& point = scene->CreateGameObject("CameraFollow");
    controller->cameraFollow.Reset(&point.transform());
    sl::GameObject& a = scene->CreateGameObject("A");
    a.transform().SetPosition({0, 0, 30});
    sl::GameObject& b = scene->CreateGameObject("B");
    b.transform().SetPosition({0, 30, 0});
    InFrame([&] { controller->SetCameraFollowPosition(&a.transform()); });
    Frame(14);  // half way: z = 15
    InFrame([&] { controller->SetCameraFollowPosition(&b.transform()); });
    const sl::Vec3 mid(0, 0, 15);
    // One step from (0, 0, 15) towards (0, 30, 0) gives (0, 1, 14.5). The new move starts from
    // where the point is now and gets its own full 30 frames; a first move still running would
    // pull the point back towards A.
    EXPECT_NEAR(glm::distance(point.transform().position(), mid + (sl::Vec3(0, 30, 0) - mid) / 30.0f), 0.0f, 1e-3f);
    Frame(29);
    EXPECT_NEAR(glm::distance(point.transform().position(), sl::Vec3(0, 30, 0)), 0.0f, 1e-3f);
}

}  // namespace
