// The finish line built in code: segments felt by a body moving through them, the limit wall
// placed by the upgrade value, the walls beyond it, the final wall's form test.
#include <gtest/gtest.h>

#include "flow/LevelManager.h"
#include "platform/fx/MeshRenderer.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Text.h"
#include "player/PlayerController.h"
#include "tests/core/CoreTestWorld.h"
#include "transformation/TransformationController.h"
#include "world/destructibles/FinalWall.h"
#include "world/finish/Finish.h"
#include "world/finish/FinishSegment.h"

namespace {

// Assembles a small finish row in an otherwise bare scene and checks how the multiplier, the limit
// wall and the final wall respond. Build wires the segments, the limit wall with its label and the
// extra walls into one Finish component; the tests then run a frame before they read or drive it.
// Body makes a tagged trigger box, and SlideTo carries it through the row in small steps with a
// frame after each, so contacts come from overlap and not from direct calls. The final wall test
// skips the row and calls the wall itself from inside a frame.
class FinishLine : public coretest::CoreWorldTest {
protected:
    // A finish of n segments, 3 m apart from z = 10, with a limit wall and optional walls.
    Finish& Build(int n, std::vector<float> wallZ = {}) {
        sl::GameObject& root = scene->CreateGameObject("Finish");
        finish = &root.AddComponent<Finish>();
        finish->triggeredMultiplier = 1.0f;
        // Blends from green to red and is never white, so a segment coloured from it can be told
        // from an untouched one, which stays white.
        finish->colorGradient.keys = {{0.0f, sl::Color(0, 1, 0)}, {1.0f, sl::Color(1, 0, 0)}};
        for (int i = 0; i < n; ++i) {
            sl::GameObject& s = scene->CreateGameObject("Segment" + std::to_string(i), &root.transform());
            s.transform().SetPosition({0, 0, 10.0f + 3.0f * static_cast<float>(i)});
            auto& box = s.AddComponent<sl::BoxCollider>();
            // As deep as the 3 m spacing, so the row has no gaps: segment i covers z 8.5 + 3i to
            // 11.5 + 3i, and segment 3 begins at 17.5.
            box.SetSize({8, 2, 3});
            box.SetIsTrigger(true);
            auto& segment = s.AddComponent<FinishSegment>();
            sl::GameObject& stripe = scene->CreateGameObject("Stripe", &s.transform());
            segment.meshRenderer.Reset(&stripe.AddComponent<sl::MeshRenderer>());
            finish->segments.emplace_back(&segment);
        }
        sl::GameObject& wall = scene->CreateGameObject("LimitWall", &root.transform());
        finish->limitWall.Reset(&wall.transform());
        sl::GameObject& label = scene->CreateGameObject("LimitLabel");
        finish->limitWallText.Reset(&label.AddComponent<sl::Text>());
        for (size_t i = 0; i < wallZ.size(); ++i) {
            sl::GameObject& w = scene->CreateGameObject("Wall" + std::to_string(i), &root.transform());
            w.transform().SetPosition({0, 0, wallZ[i]});
            // Added in the order of wallZ, so walls[i] stands at wallZ[i] and tests can use the
            // same index for both.
            finish->walls.emplace_back(&w.transform());
        }
        return *finish;
    }
    // A body that slides along z like the thrown enemy's.
    sl::GameObject& Body(const std::string& tag) {
        sl::GameObject& o = scene->CreateGameObject("Body");
        o.SetTag(tag);
        // At height 1 the box spans y 0.5 to 1.5 and overlaps the segments, whose boxes reach up
        // to y 1. At z 0 its front is at 0.5, well short of the first segment at 8.5.
        o.transform().SetPosition({0, 1, 0});
        auto& box = o.AddComponent<sl::BoxCollider>();
        box.SetSize({1, 1, 1});
        box.SetIsTrigger(true);
        auto& rb = o.AddComponent<sl::Rigidbody>();
        // Kinematic and without gravity, so the body keeps its height and SlideTo alone decides
        // where it is.
        rb.SetIsKinematic(true);
        rb.SetUseGravity(false);
        return o;
    }
    void SlideTo(sl::GameObject& body, float z) {
        // Read once before the loop, because the loop moves the body and the interpolation needs
        // the original start.
        const float from = body.transform().position().z;
        // Thirty steps keep each move far below a segment's 3 m depth: 0 to 16.5 is 0.55 m a
        // frame, so no segment is jumped over. The last step has t = 1 and ends on z.
        for (int i = 1; i <= 30; ++i) {
            const float t = static_cast<float>(i) / 30.0f;
            body.transform().SetPosition({0, 1, from + (z - from) * t});
            Frame();
        }
    }

    // Owned by the scene through its game object; null until Build has run.
    Finish* finish = nullptr;
};

TEST_F(FinishLine, ThreeSegmentsPassedAddSixTenthsAndPassingAgainAddsNothing) {
    Build(6);
    finish->defaultMultiplierBoost = 100;  // the wall out of the way, on the last segment
    Frame();
    sl::GameObject& enemy = Body("Enemy");
    Frame();
    // The body's half depth of 0.5 puts its front at 17.0 when it stops. Three segments at 0.2
    // each raise the multiplier from 1.0 to 1.6.
    SlideTo(enemy, 16.5f);  // over segments 0, 1 and 2 (10, 13, 16), short of 3 (from 17.5)
    EXPECT_NEAR(finish->Multiplier(), 1.6f, 1e-5f);
    const sl::Color passed = finish->segments[2]->meshRenderer->color;
    EXPECT_GT(passed.r, 0.0f) << "the segment takes its colour from the gradient";
    EXPECT_EQ(finish->segments[3]->meshRenderer->color, sl::Color::White()) << "not passed, not changed";
    // Going back and forth enters the same three segments twice more; if they counted again, the
    // result would rise above 1.6.
    SlideTo(enemy, 0.0f);
    SlideTo(enemy, 16.5f);
    EXPECT_NEAR(finish->Multiplier(), 1.6f, 1e-5f) << "each segment counts once";
}

TEST_F(FinishLine, ThePlayerAndUntaggedBodiesNeverCount) {
    Build(4);
    Frame();
    for (const char* tag : {"Player", ""}) {
        sl::GameObject& body = Body(tag);
        Frame();
        // The fourth segment ends at 20.5, so at z 25 the body has crossed the whole row.
        SlideTo(body, 25.0f);
        // Takes this body out of play before the next tag's body starts from the same place.
        body.SetActive(false);
    }
    EXPECT_FLOAT_EQ(finish->Multiplier(), 1.0f);
    EXPECT_TRUE(finish->segments[0]->interactable);
}

TEST_F(FinishLine, TheLimitWallStandsOnTheSegmentOfTheUpgrade) {
    Build(8);
    Frame();
    struct Case {
        float boost;
        int segment;
        const char* label;
    };
    // Segment 1 stands for x1.0 and each further one for 0.2 more. A value between two steps goes
    // to the higher segment: 1.5 lies between 1.4 (segment 3) and 1.6 (segment 4) and gives 4.
    // Values outside the row are held at its ends, so 26.0 gives the last segment, 7, and 0.5
    // gives 0. Whole steps such as 1.4 must not slip to the next segment through float rounding.
    for (const Case& c : {Case{1.0f, 1, "x1.0"}, Case{1.2f, 2, "x1.2"}, Case{1.4f, 3, "x1.4"}, Case{1.5f, 4, "x1.5"},
                          Case{26.0f, 7, "x26.0"}, Case{0.5f, 0, "x0.5"}}) {
        SCOPED_TRACE(c.boost);
        finish->SetLimitWall(c.boost);
        EXPECT_FLOAT_EQ(finish->limitWall->position().z,
                        finish->segments[static_cast<size_t>(c.segment)]->transform().position().z);
        EXPECT_EQ(finish->limitWallText->text, c.label);
    }
}

// Without a stored upgrade (a new player) the wall uses the start value instead of pointing before
// the row; walls beyond it are hidden once, one standing exactly at it stays.
TEST_F(FinishLine, AnUnsetUpgradeUsesTheStartValueAndWallsBeyondTheLimitAreHidden) {
    // Thirty segments leave room for index 21, so the expected position is not the result of
    // clamping to the end of the row.
    Build(30, {19.0f, 73.0f, 76.0f, 100.0f});
    Frame();
    EXPECT_FLOAT_EQ(finish->LimitMultiplier(), 5.0f);
    const float wallZ = finish->limitWall->position().z;
    // From 1.0 to 5.0 is 20 steps of 0.2, and x1.0 is already segment 1, so the wall stands on
    // segment 21 at z 73.
    EXPECT_FLOAT_EQ(wallZ, 10.0f + 3.0f * 21.0f);
    EXPECT_TRUE(finish->walls[0]->gameObject().activeSelf());
    EXPECT_TRUE(finish->walls[1]->gameObject().activeSelf()) << "at the limit wall's z";
    EXPECT_FALSE(finish->walls[2]->gameObject().activeSelf());
    EXPECT_FALSE(finish->walls[3]->gameObject().activeSelf());
}

TEST_F(FinishLine, AFinalWallBreaksForEveryFormAndKillsOnlyTheTooSmall) {
    struct Case {
        int form;
        bool dies;
    };
    for (const Case& c : {Case{1, true}, Case{2, false}}) {
        SCOPED_TRACE(c.form);
        // Both cases run in one test body, so the world is rebuilt by hand for each. Tearing down
        // first keeps the calls paired with the fixture's own SetUp before the test and TearDown
        // after it.
        TearDown();
        SetUp();
        sl::GameObject& wallObject = scene->CreateGameObject("FinalWall");
        auto& wall = wallObject.AddComponent<FinalWall>();
        wall.solidDoor.Reset(&scene->CreateGameObject("Solid"));
        wall.fracturedDoor.Reset(&scene->CreateGameObject("Fractured"));
        // Starts hidden, so finding it active later proves that the wall switched it on.
        wall.fracturedDoor->SetActive(false);
        sl::GameObject& playerObject = scene->CreateGameObject("Player");
        auto& player = playerObject.AddComponent<PlayerController>();
        auto& forms = playerObject.AddComponent<TransformationController>();
        forms.SetEnabled(false);  // only its form index matters here
        forms.currentTransformIndex = c.form;
        // Drops messages from building the scene, so the count below sees just what the contact
        // logs.
        log.Clear();
        player.transformationController.Reset(&forms);
        int deaths = 0;
        // The lambda holds references to locals of this loop pass, so it has to run in the Frame
        // below. The second Interact repeats the contact, and the door states must still hold
        // after it.
        host->once = [&] {
            wall.Interact(&player);
            wall.Interact(&player);
        };
        // No referee in this scene: a death shows as the missing-referee warning.
        Frame();
        // Each matching entry adds 1, since the comparison yields a bool. The count depends on the
        // warning's text containing this name.
        for (const auto& e : log.entries()) deaths += e.text.find("LevelManager") != std::string::npos;
        EXPECT_EQ(deaths > 0, c.dies);
        EXPECT_FALSE(wall.solidDoor->activeSelf());
        EXPECT_TRUE(wall.fracturedDoor->activeSelf());
        // The contact also hands the wall's form range to the player's controller, whether or not
        // the player survives.
        EXPECT_EQ(forms.maxTransformIndex, wall.maxTransformationIndex);
        EXPECT_EQ(forms.minTransformIndex, wall.minTransformationIndex);
    }
}

}  // namespace
