#pragma once
#include "core/LevelReferee.h"
#include "core/SceneSingleton.h"
#include "platform/routine/Routine.h"
#include "player/PlayerState.h"

namespace sl {
class GameObject;
}
class CombatPlace;
class EnemyController;
class Finish;
class PlayerController;
class PlayerStateHandler;
class Tutorial;

// The referee of one level: puts the player in its start pose, lets the run begin at the first
// touch, starts and finishes the duel, answers deadly obstacles with one revival offer per level or
// a loss, and reports the level's end to the game loop exactly once.
class LevelManager : public SceneSingleton<LevelManager>, public LevelReferee {
public:
    static constexpr float kReviveOfferDelay = 1.0f;  // seconds of game time after a death

    bool humanGameplay = false;
    sl::Ref<PlayerController> playerController;
    sl::Ref<EnemyController> enemyController;
    sl::Ref<PlayerStateHandler> stateHandler;
    sl::Ref<Finish> finish;
    sl::Ref<Tutorial> tutorial;
    float loseLevelDelay = 1;  // seconds of game time before a lost level is reported
    float winLevelDelay = 1;   // same for a won level
    float finishMultiplier = 1;
    bool levelAlreadyEnd = false;

    bool HumanGameplay() const override { return humanGameplay; }

    void CombatTriggered(PlayerState state, sl::GameObject* camera, CombatPlace* playerPlace, CombatPlace* enemyPlace,
                         bool requiredTransformation) override;
    void CombatComplete(bool playerWin) override;
    void DeadlyObstacleTriggered() override;
    void EndLevel(bool win, bool withDelay) override;
    void Revive() override;

    // The revival has been offered in this attempt of the level.
    bool RevivalOffered() const;
    // The end of the level has been reported to the game loop.
    bool LevelReported() const { return levelReported_; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Fields(sl::FieldSet& f) override;
    // Every level ends in its duel: without the player, its states or the enemy it could not end.
    WiringFault CheckWiring() const override;

private:
    void Tutorial_StartPhasePassed();
    void OfferRevival();
    sl::Routine EndLevelRoutine(bool win, bool withDelay);
    // The screens of the run (they live in the services scene; a level played alone has none).
    void SetStartScreens(bool show);
    void ShowReviveScreen();
    bool ReviveScreenShown() const;
    void ClearRevivalOffer();
    void HandRewardMultiplier(float multiplier);

    bool subscribed_ = false;
    bool reviveOffered_ = false;
    bool reviveOfferPending_ = false;
    bool levelReported_ = false;
};
