/*
 * Checks what a track object does when it is touched: haptic pulse, effect, camera shake and
 * sound, the latch that lets the player count once, and the plain forwarding done by a collision
 * handler. Contacts are made by calling Interact directly, so no body has to move. The outcome is
 * read from records and live state, namely the haptics and sounds played, the camera's gain, the
 * particle system and the log. The records keep growing during a test, so a test that measures a
 * later step clears them or allows for what is already there.
 */
#include <gtest/gtest.h>

#include "platform/device/Haptics.h"
#include "platform/fx/ParticleSystem.h"
#include "player/PlayerController.h"
#include "presentation/GameSounds.h"
#include "tests/presentation/PresentationRig.h"
#include "world/CollisionHandler.h"
#include "world/InteractableBehavior.h"

namespace {

using prestest::RigTest;

// A track object of the usual kind: latched, then its own reaction and its sound.
class TestWall : public InteractableBehavior {
public:
    using InteractableBehavior::Interact;
    // Counts only player contacts that got past the latch.
    int reactions = 0;
    void Interact(PlayerController* playerController) override {
        // Has to come before the base call, because that call closes the latch. Asked afterwards,
        // the answer would be no even for the first contact.
        if (!InteractionAvailable()) return;
        InteractableBehavior::Interact(playerController);
        ++reactions;
        PlaySound(true);
    }
};

class InteractableTest : public RigTest {
protected:
    void SetUp() override {
        RigTest::SetUp();
        // The camera whose gain the tests read to see a shake.
        live = &AddVcam("Running");
        audio = &AddAudioManager({});
        // A narrow range around 1 that still differs from it, so a varied pitch can be checked by
        // its bounds.
        audio->minPitch = 0.9f;
        audio->maxPitch = 1.1f;
        mixer().ClearPlayed();
    }

    // With effects, the wall gets everything a contact can trigger, and vfx points to its particle
    // system. Without them all these fields stay unset and vfx stays null.
    TestWall& AddWall(bool withEffects) {
        sl::GameObject& o = scene->CreateGameObject("Wall");
        auto& wall = o.AddComponent<TestWall>();
        if (withEffects) {
            vfx = &scene->CreateGameObject("WallDust").AddComponent<sl::ParticleSystem>();
            // Must not start by itself, or isPlaying would be true before any contact.
            vfx->playOnAwake = false;
            vfx->looping = false;
            wall.collisionVfx.Reset(vfx);
            // 1.5 is the gain expected on the camera while the shake runs.
            wall.cameraShake.Reset(&AddPreset("WallShake", 1.5f, 0.3f, false));
            wall.sound = std::string(SoundClipName(Sounds::Wall));
            wall.audioSource.Reset(&o.AddComponent<sl::AudioSource>());
            wall.audioSource->playOnAwake = false;
        }
        return wall;
    }

    // Created on first use and then reused, so repeated calls within a test mean the same player.
    PlayerController* player() {
        if (!player_) player_ = &scene->CreateGameObject("Player").AddComponent<PlayerController>();
        return player_;
    }
    const std::vector<sl::HapticType>& haptics() { return world.haptics().played(); }

    sl::VirtualCamera* live = nullptr;
    AudioManager* audio = nullptr;
    sl::ParticleSystem* vfx = nullptr;
    PlayerController* player_ = nullptr;
};

TEST_F(InteractableTest, ThePlayerGetsOneReactionWithHapticEffectShakeAndSound) {
    TestWall& wall = AddWall(true);
    ASSERT_TRUE(wall.InteractionAvailable());
    InFrame([&] { wall.Interact(player()); });
    EXPECT_FALSE(wall.InteractionAvailable());
    EXPECT_EQ(wall.reactions, 1);
    EXPECT_EQ(haptics(), std::vector<sl::HapticType>{sl::HapticType::Light});
    EXPECT_TRUE(vfx->isPlaying());
    EXPECT_FLOAT_EQ(Gain(*live), 1.5f);
    ASSERT_EQ(mixer().played().size(), 1u);
    EXPECT_EQ(mixer().played()[0].clip, "sfx/wall");
    // The source is reported under the name of its object, which shows that the wall's own source
    // played and not a shared one.
    EXPECT_EQ(mixer().played()[0].source, "Wall");
    EXPECT_GE(mixer().played()[0].pitch, 0.9f);
    EXPECT_LE(mixer().played()[0].pitch, 1.1f);

    Frame(30);  // the shake is over and the dust has settled
    // Stopped explicitly, so the check after the second contact can only fail if that contact
    // started the effect again.
    vfx->Stop(true, true);
    // The latch blocks the whole chain: counter, pulse, effect, shake and sound all stay as the
    // first contact left them.
    InFrame([&] { wall.Interact(player()); });
    EXPECT_EQ(wall.reactions, 1);
    EXPECT_EQ(haptics().size(), 1u);
    EXPECT_FALSE(vfx->isPlaying());
    EXPECT_FLOAT_EQ(Gain(*live), 0.0f);
    EXPECT_EQ(mixer().played().size(), 1u);
}

TEST_F(InteractableTest, OtherContactsAreNotLatchedAndPlayNoSound) {
    TestWall& wall = AddWall(true);
    // Closes the latch first. The contacts below must still give their effects, which shows that
    // the latch concerns the player alone.
    wall.Interact(player());
    world.haptics().ClearRecord();
    mixer().ClearPlayed();
    for (int i = 0; i < 2; ++i) {
        // Stopped before each contact, so each isPlaying check speaks for that contact and not for
        // the one before.
        vfx->Stop(true, true);
        wall.Interact();
        EXPECT_TRUE(vfx->isPlaying());
        vfx->Stop(true, true);
        // The cast picks the villager overload; a bare nullptr would fit the player overload just
        // as well and not compile.
        wall.Interact(static_cast<Villager*>(nullptr));
        EXPECT_TRUE(vfx->isPlaying());
    }
    // Two rounds of two contacts, one pulse each.
    EXPECT_EQ(haptics().size(), 4u);
    EXPECT_TRUE(mixer().played().empty());
    EXPECT_EQ(wall.reactions, 1);
}

TEST_F(InteractableTest, WithNothingSetAContactIsStillALightPulseAndNothingElse) {
    TestWall& wall = AddWall(false);
    log.Clear();
    wall.Interact(player());
    wall.Interact();
    // The player contact has already asked for a sound once through the wall; this asks again
    // directly. Neither request may play or log anything.
    wall.PlaySound(true);
    EXPECT_EQ(haptics(), (std::vector<sl::HapticType>{sl::HapticType::Light, sl::HapticType::Light}));
    EXPECT_FLOAT_EQ(Gain(*live), 0.0f);
    EXPECT_TRUE(mixer().played().empty());
    EXPECT_TRUE(log.entries().empty());
}

TEST_F(InteractableTest, AnObjectsSoundFollowsThePitchRuleOnItsOwnSource) {
    TestWall& wall = AddWall(true);
    // An odd value left on the source. Without variation the pitch must go back to 1.0, not stay
    // at what was there before.
    wall.audioSource->pitch = 1.7f;
    wall.PlaySound(false);
    EXPECT_FLOAT_EQ(wall.audioSource->pitch, 1.0f);
    wall.PlaySound(true);
    EXPECT_GE(wall.audioSource->pitch, 0.9f);
    EXPECT_LE(wall.audioSource->pitch, 1.1f);
    EXPECT_EQ(mixer().played().size(), 2u);
}

TEST_F(InteractableTest, AClipNameTheLibraryLacksIsReportedWithTheObject) {
    TestWall& wall = AddWall(true);
    wall.sound = "sfx/not_made";
    wall.PlaySound(false);
    ASSERT_EQ(log.Count(sl::LogLevel::Error), 1u);
    EXPECT_NE(log.entries().back().text.find("Wall"), std::string::npos);
    EXPECT_NE(log.entries().back().text.find("no audio clip \"sfx/not_made\""), std::string::npos);
    EXPECT_TRUE(mixer().played().empty());
    // The error was provoked on purpose, so it is removed from the log again.
    log.Clear();
}

struct Listener : sl::Component {
    int collisions = 0;
    // Keeps the pointers and not just a count, so the test can tell which player was passed on.
    std::vector<PlayerController*> players;
    void Collided() { ++collisions; }
    void PlayerCollided(PlayerController* p) { players.push_back(p); }
};

TEST_F(InteractableTest, ACollisionHandlerOnlyForwardsToItsSubscribers) {
    sl::GameObject& zone = scene->CreateGameObject("NeckZone");
    auto& handler = zone.AddComponent<CollisionHandler>();
    // No one listening yet: nothing happens, nothing breaks.
    handler.Interact();
    handler.Interact(player());
    auto& owner = scene->CreateGameObject("Titan").AddComponent<Listener>();
    handler.SubscribeCollision(&owner, &Listener::Collided);
    handler.SubscribePlayerCollision(&owner, &Listener::PlayerCollided);
    // A different player from the one used before subscribing. If that earlier contact were
    // delivered late, the list below would show it.
    auto* someone = &scene->CreateGameObject("Player").AddComponent<PlayerController>();
    for (int i = 0; i < 2; ++i) {
        handler.Interact();
        handler.Interact(someone);
        // Reaches neither subscriber. Of the six contacts in this loop, two go to Collided and two
        // to PlayerCollided.
        handler.Interact(static_cast<Villager*>(nullptr));
    }
    EXPECT_EQ(owner.collisions, 2);
    EXPECT_EQ(owner.players, (std::vector<PlayerController*>{someone, someone}));
    EXPECT_TRUE(haptics().empty());  // no effects of its own
    // Names the same owner and method as the subscription did.
    handler.UnsubscribePlayerCollision(&owner, &Listener::PlayerCollided);
    handler.Interact(someone);
    EXPECT_EQ(owner.players.size(), 2u);
}

}  // namespace
