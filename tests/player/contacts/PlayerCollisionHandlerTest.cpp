/*
 * Checks that a physics contact between the runner and a trigger volume becomes one call on the
 * object touched, made with the player's controller. The runner is moved in small steps by its
 * transform, with a physics frame after each, and recording components on the zones keep what
 * reaches them. The controller and its collision handler must be wired before the player becomes
 * active, and one frame must pass before any contact is tested.
 */
#include <gtest/gtest.h>

#include "core/IInteractable.h"
#include "player/PlayerCollisionHandler.h"
#include "player/PlayerController.h"
#include "tests/platform/physics/PhysicsStage.h"
#include "world/CollisionHandler.h"

namespace {

using physics_test::Stage;
using sl::Vec3;

// Counts the calls it gets and who made them.
class Counter : public sl::Component, public IInteractable {
public:
    // Each overload has its own record, so a test can tell that the player version was called and
    // the other two were not.
    int plain = 0;
    int villagers = 0;
    std::vector<PlayerController*> players;
    void Interact() override { ++plain; }
    void Interact(PlayerController* p) override { players.push_back(p); }
    void Interact(Villager*) override { ++villagers; }
};

// Keeps the players passed on by a hit zone, in order of arrival.
struct Listener : sl::Component {
    std::vector<PlayerController*> players;
    void PlayerCollided(PlayerController* p) { players.push_back(p); }
};

// The runner: a kinematic body with a solid capsule-like box, moved by its transform along +z.
class PlayerContactTest : public ::testing::Test {
protected:
    void SetUp() override {
        player = &stage.Object("Player", Vec3(0, 1, 0));
        player->SetTag("Player");
        stage.Body(*player, true, false);
        stage.Box(*player, Vec3(1, 2, 1));
        // The player is inactive while its components are added and joined, so that neither starts
        // before the controller knows its handler.
        player->SetActive(false);
        controller = &player->AddComponent<PlayerController>();
        handler = &player->AddComponent<PlayerCollisionHandler>();
        controller->collisionHandler.Reset(handler);
        player->SetActive(true);
        stage.Frames(1);  // the root hands itself to the handler when it starts
    }
    void TearDown() override {
        for (const auto& e : log.entries()) {
            if (e.level == sl::LogLevel::Error) ADD_FAILURE() << "logged error: " << e.text;
        }
    }
    // Trigger volume of 1 m on the track at z.
    sl::GameObject& Zone(const std::string& name, float z) {
        // The box reaches half a metre either side of z, and so does the runner's. For a zone at 5
        // they overlap while the runner is between about 4 and 6.
        sl::GameObject& o = stage.Object(name, Vec3(0, 1, z));
        stage.Box(o, Vec3(1), true);
        return o;
    }
    void RunTo(float fromZ, float toZ) {
        // A step of 0.25 m is far smaller than the 2 m stretch of overlap, so no zone is jumped
        // over. It is also exact in binary, so whole-metre ends are reached without rounding
        // error.
        const float step = fromZ < toZ ? 0.25f : -0.25f;
        for (float z = fromZ; step > 0 ? z <= toZ : z >= toZ; z += step) {
            player->transform().SetPosition(Vec3(0, 1, z));
            stage.Frames(1);
        }
    }

    sl::LogCapture log;
    Stage stage;
    sl::GameObject* player = nullptr;
    PlayerController* controller = nullptr;
    PlayerCollisionHandler* handler = nullptr;
};

TEST_F(PlayerContactTest, EachBeginningContactReachesTheInteractableOnceWithThePlayer) {
    ASSERT_EQ(handler->playerController.Get(), controller);
    auto& item = Zone("Item", 5).AddComponent<Counter>();
    RunTo(0, 8);
    // Comparing the whole list checks two things at once: a single call, though the overlap lasts
    // several frames, and the right controller.
    EXPECT_EQ(item.players, std::vector<PlayerController*>{controller});
    RunTo(8, 3);  // back through it: a new contact
    EXPECT_EQ(item.players.size(), 2u);
    EXPECT_EQ(item.plain + item.villagers, 0);
}

TEST_F(PlayerContactTest, ObjectsWithoutAnInteractableAreIgnoredAndOnlyTheFirstIsCalled) {
    Zone("Decoration", 3);
    sl::GameObject& two = Zone("TwoFaced", 6);
    // Both components could take the call; the one added first gets it.
    auto& first = two.AddComponent<Counter>();
    auto& second = two.AddComponent<Counter>();
    RunTo(0, 9);
    EXPECT_EQ(first.players.size(), 1u);
    EXPECT_TRUE(second.players.empty());
}

TEST_F(PlayerContactTest, AHitZoneWithItsColliderSwitchedOffGetsNoContact) {
    sl::GameObject& neck = Zone("NeckZone", 5);
    auto& zone = neck.AddComponent<CollisionHandler>();
    zone.collisionCollider.Reset(neck.GetComponent<sl::Collider>());
    auto& titan = stage.Object("Titan", Vec3(3, 0, 5)).AddComponent<Listener>();
    zone.SubscribePlayerCollision(&titan, &Listener::PlayerCollided);
    // The runner passes the whole zone with the collider off, so a contact reported in spite of
    // that would show in the listener.
    zone.CollisionCollider()->SetEnabled(false);
    RunTo(0, 8);
    EXPECT_TRUE(titan.players.empty());
    // The runner stands at 8, clear of the zone, when the collider comes back on. The contact
    // therefore begins on the way back and is reported once.
    zone.CollisionCollider()->SetEnabled(true);
    RunTo(8, 2);
    EXPECT_EQ(titan.players, std::vector<PlayerController*>{controller});
}

}  // namespace
