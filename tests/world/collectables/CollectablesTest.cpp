#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/device/Haptics.h"
#include "platform/device/Prefs.h"
#include "platform/physics/Rigidbody.h"
#include "player/PlayerController.h"
#include "save/SaveLoadSystem.h"
#include "tests/transformation/TitanRig.h"
#include "world/collectables/BonusCoin.h"
#include "world/collectables/CollectableCoin.h"
#include "world/collectables/CollectableItem.h"

namespace {

// The titan rig with a player body, its contact handlers, the save service and a short track:
// ten positive items in the middle lane (z = 3, 5, ... 21), a negative one at z = 26, three bonus
// coins in the right lane (x = 4) and a loose coin hidden at x = -4.
class PickupTest : public titantest::TitanRigTest {
protected:
    void SetUp() override {
        Load(STOMPLINE_FIXTURES_DIR "/titan/pickups.json");
        player = scene->Find("Player")->GetComponent<PlayerController>();
        ASSERT_NE(player, nullptr);
    }

    // Moves the runner in a straight line, a small step per frame, as running does.
    void RunTo(float x, float z, float step = 0.25f) {
        sl::Transform& t = player->transform();
        for (int guard = 0; guard < 2000; ++guard) {
            const sl::Vec3 p = t.position();
            const sl::Vec3 goal(x, p.y, z);
            const sl::Vec3 d = goal - p;
            const float len = glm::length(d);
            if (len < 1e-4f) break;
            t.SetPosition(len <= step ? goal : p + d / len * step);
            Frame();
        }
        Frame();
    }
    int Coins() const { return SLS::Data().Game.Coins.Value(); }
    std::string Stored() const { return world->prefs().GetString(SaveLoadSystem::DataKey); }
    static std::string CoinsText(int n) { return "\"Coins\":{\"Value\":" + std::to_string(n) + "}"; }
    CollectableItem* Item(const std::string& name) const {
        return scene->Find("Track/" + name)->GetComponent<CollectableItem>();
    }

    PlayerController* player = nullptr;
};

TEST_F(PickupTest, PositiveItemsFillTheBarAndTheFullBarChangesTheForm) {
    Frame();
    RunTo(0, 19.6f);  // nine items
    EXPECT_EQ(controller->ProgressCount(), 9);
    EXPECT_EQ(controller->CurrentTransformIndex(), 1);
    Seconds(0.6);
    EXPECT_NEAR(bar->fillAmount(), 0.9f, 1e-4f);
    EXPECT_FALSE(Item("Positive9")->Gfx->activeSelf());
    EXPECT_FALSE(Item("Positive9")->InteractionAvailable());
    EXPECT_TRUE(Item("Positive10")->Gfx->activeSelf());

    RunTo(0, 22.0f);  // the tenth fills form 1's requirement of 10
    EXPECT_EQ(controller->CurrentTransformIndex(), 2);
    EXPECT_EQ(controller->ProgressCount(), 0);
    EXPECT_FLOAT_EQ(bar->fillAmount(), 0.0f);
    EXPECT_EQ(Trace("progress").size(), 10u);
    ASSERT_EQ(Trace("transformation").size(), 1u);
    EXPECT_NE(Trace("transformation")[0].find("\"index\":2"), std::string::npos);
    Seconds(0.8);
    EXPECT_TRUE(Model(2)->activeSelf());
    EXPECT_FALSE(Model(1)->activeSelf());
}

TEST_F(PickupTest, ATakenItemReactsOnceHoweverOftenItIsTouched) {
    Frame();
    RunTo(0, 3.7f);  // the item at z = 3 and not yet the one at z = 5
    RunTo(0, 1.0f);
    RunTo(0, 3.7f);
    EXPECT_EQ(controller->ProgressCount(), 1);
    EXPECT_EQ(Trace("progress").size(), 1u);
}

class NegativeAtZero : public PickupTest, public ::testing::WithParamInterface<bool> {};

TEST_P(NegativeAtZero, DropsAFormOnlyWhereTheLevelAllowsIt) {
    const bool canDowngrade = GetParam();
    controller->canDowngrade = canDowngrade;
    controller->currentTransformIndex = 2;
    Frame();
    player->transform().SetPosition({0, 0, 24});
    Frame();
    RunTo(0, 28);
    EXPECT_EQ(controller->ProgressCount(), 0);
    EXPECT_EQ(controller->CurrentTransformIndex(), canDowngrade ? 1 : 2);
    ASSERT_EQ(Trace("progress").size(), 1u);
    EXPECT_NE(Trace("progress")[0].find("\"count\":0,\"increase\":false"), std::string::npos);
    EXPECT_EQ(Trace("transformation").size(), canDowngrade ? 1u : 0u);
    EXPECT_FALSE(Item("Negative1")->Gfx->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Titan, NegativeAtZero, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& info) {
    return info.param ? "CanDowngrade" : "CannotDowngrade";
});

TEST_F(PickupTest, BonusCoinsGoIntoTheSavedBalanceWithTheQuietPeriod) {
    Frame();
    world->haptics().ClearRecord();
    player->transform().SetPosition({4, 0, 1});
    Frame();
    RunTo(4, 3.5f);
    EXPECT_EQ(Coins(), 1);
    EXPECT_NE(Stored().find(CoinsText(1)), std::string::npos) << "no quiet period ran: written at once";
    // Base contact pulse and the coin's own pulse.
    EXPECT_EQ(world->haptics().played().size(), 2u);
    EXPECT_FALSE(scene->Find("Track/Coin1/Gfx")->activeSelf());

    RunTo(4, 6.5f);  // about 0.2 s later: inside the quiet period of 1 s
    EXPECT_EQ(Coins(), 2);
    EXPECT_NE(Stored().find(CoinsText(1)), std::string::npos) << "held back until the quiet period ends";
    Seconds(1.0);
    EXPECT_NE(Stored().find(CoinsText(2)), std::string::npos);

    auto coins = Trace("coins");
    ASSERT_EQ(coins.size(), 2u);
    EXPECT_NE(coins[1].find("\"balance\":2"), std::string::npos) << coins[1];
}

class LooseCoinTest : public PickupTest {
protected:
    void SetUp() override {
        PickupTest::SetUp();
        Frame();
        coin = scene->Find("Track/LooseCoin")->GetComponent<CollectableCoin>();
        ASSERT_NE(coin, nullptr);
        target = &scene->Find("Player/CollectPoint")->transform();
    }
    CollectableCoin* coin = nullptr;
    sl::Transform* target = nullptr;
};

TEST_F(LooseCoinTest, HiddenUntilReleasedThenPopsOutFliesInAndIsCounted) {
    EXPECT_FALSE(coin->gameObject().activeSelf());
    sl::Ref<sl::GameObject> object(&coin->gameObject());
    const sl::Vec3 start = coin->transform().position();

    coin->Interact(player);
    EXPECT_TRUE(coin->gameObject().activeSelf());
    Frame(6);  // 0.1 s of the 0.4 s pop: thrown upwards by the impulse
    EXPECT_GT(coin->rb->velocity().y, 0.0f);
    EXPECT_GT(coin->transform().position().y, start.y + 0.1f);

    Seconds(0.3 + 0.95);
    ASSERT_TRUE(object) << "still flying just before timeToCollect has passed";
    EXPECT_EQ(Coins(), 0);
    EXPECT_LT(glm::length(coin->transform().position() - target->position()), 1.0f) << "most of the way in";
    EXPECT_LT(coin->transform().localScale().x, 0.3f);
    Seconds(0.1);
    EXPECT_FALSE(object) << "collected and destroyed";
    EXPECT_EQ(Coins(), 1);
    ASSERT_EQ(Trace("coins").size(), 1u);
}

TEST_F(LooseCoinTest, FollowsAMovingTargetAndIsCollectedOnTimeWhereverItIs) {
    coin->collectCurve = sl::Curve::Linear(0, 0, 1, 0.5f);  // ends half way to the target
    sl::Ref<sl::GameObject> object(&coin->gameObject());
    coin->Interact(player);
    Seconds(0.4);
    // The runner keeps going while the coin flies.
    for (int i = 0; i < 59; ++i) {
        player->transform().Translate({0, 0, 0.1f});
        Frame();
    }
    ASSERT_TRUE(object);
    const sl::Vec3 p = coin->transform().position();
    // Half way to where the target stood would be about z = 0.8; half way to where it is now, 3.7.
    EXPECT_GT(p.z, 2.5f) << "homed in on the moved target";
    Frame(2);
    EXPECT_FALSE(object);
    EXPECT_EQ(Coins(), 1);
}

TEST_F(LooseCoinTest, SlowMotionStretchesThePopAndTheFlightInRealTime) {
    sl::Ref<sl::GameObject> object(&coin->gameObject());
    world->time().SetTimeScale(0.5f);
    coin->Interact(player);
    Seconds(1.5);
    EXPECT_TRUE(object) << "past the flight's end in real time, not in game time";
    Seconds(1.2);  // 1.35 s of game time: not yet there
    EXPECT_TRUE(object);
    Seconds(0.2);
    EXPECT_FALSE(object);
    EXPECT_EQ(Coins(), 1);
}

TEST_F(LooseCoinTest, ReleasedWithoutAPlayerOrTwiceCountsNothingExtra) {
    coin->Interact(nullptr);
    EXPECT_FALSE(coin->gameObject().activeSelf());
    coin->Interact(player);
    coin->Interact(player);
    Seconds(2.0);
    EXPECT_EQ(Coins(), 1);
}

}  // namespace
