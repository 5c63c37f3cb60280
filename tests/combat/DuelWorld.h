#pragma once
#include <gtest/gtest.h>

#include "combat/CombatTrigger.h"
#include "combat/EnemyController.h"
#include "player/PlayerController.h"
#include "player/PlayerStateHandler.h"
#include "tests/core/level/LevelTestWorld.h"

namespace leveltest {

// A level that ends in a duel, played behind the real services scene: what the tap, dodge and
// bonus duel tests share.
class DuelWorld : public LevelWorld {
protected:
    // Loads the level and waits until the loading cover is gone.
    void StartDuelLevel(int level) {
        ASSERT_TRUE(StartLevel(level, true));
        ASSERT_TRUE(WaitForLoadingCover());
        player = Get<PlayerController>("Player");
        states = Get<PlayerStateHandler>("Player");
        ASSERT_TRUE(player && states);
    }
    // Past a hint that may take the first touch, the runner is put 8 m before the duel's trigger:
    // the duel is what is tested, not the track (which stays clear just before the trigger).
    // Null, with a failure, when the level has no duel trigger.
    CombatTrigger* SkipToTheTrigger() {
        for (int i = 0; i < 20 && states->CurrentState() == PlayerState::Tutorial; ++i) {
            Tap();
            Frame(4);
        }
        CombatTrigger* trigger = Get<CombatTrigger>("TrackItems/Duel/CombatTrigger");
        if (!trigger) {
            ADD_FAILURE() << "no duel trigger";
            return nullptr;
        }
        const sl::Vec3 at = player->transform().position();
        player->transform().SetPosition({at.x, at.y, trigger->transform().position().z - 8.0f});
        return trigger;
    }
    // A swipe of a quarter screen: press, drag and release on three frames.
    void Swipe(float dx, float dy) {
        Down(0.5f, 0.4f);
        Frame();
        MoveTo(0.5f + dx / 2, 0.4f + dy / 2);
        Frame();
        Up(0.5f + dx, 0.4f + dy);
        Frame();
    }
    bool Ended() const { return !Trace("level_end").empty(); }
    EnemyController* Enemy() const { return referee()->enemyController.Get(); }

    PlayerController* player = nullptr;
    PlayerStateHandler* states = nullptr;
};

}  // namespace leveltest
