/*
 * Referees one level from the first press to the reported result. Start puts the player in the
 * tutorial state, and the tutorial's event switches it to running and starts the run clock. A duel
 * begins in CombatTriggered and is settled for both sides in CombatComplete, while a deadly
 * obstacle leads to a revival offer or a loss. EndLevel accepts only the first result and reports
 * it to GameC from a routine. Two flags, one here and one on the revive screen, together tell
 * whether the offer has been used.
 */
#include "flow/LevelManager.h"

#include "combat/CombatPlace.h"
#include "combat/CombatUI.h"
#include "combat/EnemyCombatController.h"
#include "combat/EnemyController.h"
#include "combat/PlayerCombatController.h"
#include "core/Routines.h"
#include "core/RunClock.h"
#include "flow/GameC.h"
#include "flow/Tutorial.h"
#include "meta/LevelRewardHandler.h"
#include "meta/MetaStatsController.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/device/Log.h"
#include "platform/device/Trace.h"
#include "platform/loop/World.h"
#include "platform/object/GameObject.h"
#include "platform/ui/Button.h"
#include "player/PlayerController.h"
#include "player/PlayerStateHandler.h"
#include "presentation/CameraController.h"
#include "transformation/TransformationController.h"
#include "transformation/TransformationProgressBar.h"
#include "ui/MenuUI.h"
#include "ui/MetaUI.h"
#include "ui/ReviveUI.h"
#include "ui/ShopUI.h"
#include "ui/TutorialUI.h"
#include "ui/WinUI.h"
#include "world/finish/Finish.h"

SL_REGISTER_COMPONENT(LevelManager);

void LevelManager::Fields(sl::FieldSet& f) {
    f.Field("humanGameplay", humanGameplay);
    f.Field("playerController", playerController);
    f.Field("enemyController", enemyController);
    f.Field("stateHandler", stateHandler);
    f.Field("finish", finish);
    f.Field("tutorial", tutorial);
    f.Field("loseLevelDelay", loseLevelDelay);
    f.Field("winLevelDelay", winLevelDelay);
    f.Field("finishMultiplier", finishMultiplier);
}

// Returns the first missing reference only. The finish and the tutorial are left out because the
// code copes without them: the multiplier can come from the player's fighter, and Start logs an
// error for a missing tutorial.
sl::Component::WiringFault LevelManager::CheckWiring() const {
    if (!playerController) return {"playerController", "not set: the level has no player"};
    if (!stateHandler) return {"stateHandler", "not set: the player's states cannot change"};
    if (!enemyController) return {"enemyController", "not set: the level's duel has no enemy"};
    return {};
}

void LevelManager::Awake() {
    SceneSingleton<LevelManager>::Awake();
    // Only the instance holding the singleton slot may register as the level's referee.
    if (InstanceOrNull() == this) RegisterFace(this);
}

void LevelManager::Start() {
    // Every attempt of a level gets its own revival offer, also one restarted from the revive screen.
    ClearRevivalOffer();
    PlayerStateHandler* states = stateHandler.Get();
    if (!states) {
        sl::Log::Error("{}: no player state handler", DebugName());
        return;
    }
    // The handler gets its player before the first state is set on it.
    states->Init(playerController.Get());
    states->SetState(PlayerState::Tutorial);
    if (Tutorial* start = tutorial.Get()) {
        start->OnStartPhasePassed.Subscribe(this, &LevelManager::Tutorial_StartPhasePassed);
        // Remembers that there is a subscription to drop, so OnDestroy does nothing once the start
        // phase has passed.
        subscribed_ = true;
    } else {
        sl::Log::Error("{}: no start phase (Tutorial) set", DebugName());
    }
    SetStartScreens(true);
}

void LevelManager::OnDestroy() {
    if (!subscribed_) return;
    if (Tutorial* start = tutorial.Get())
        start->OnStartPhasePassed.Unsubscribe(this, &LevelManager::Tutorial_StartPhasePassed);
    subscribed_ = false;
}

// Drops its own subscription first, so the switch to running, the clock start and the hiding of
// the start screens happen once per level.
void LevelManager::Tutorial_StartPhasePassed() {
    if (Tutorial* start = tutorial.Get())
        start->OnStartPhasePassed.Unsubscribe(this, &LevelManager::Tutorial_StartPhasePassed);
    subscribed_ = false;
    if (PlayerStateHandler* states = stateHandler.Get()) states->SetState(PlayerState::Running);
    if (RunClock* clock = RunClock::InstanceOrNull()) clock->Begin();
    SetStartScreens(false);
}

void LevelManager::CombatTriggered(PlayerState state, sl::GameObject* camera, CombatPlace* playerPlace,
                                   CombatPlace* enemyPlace, bool requiredTransformation) {
    if (CameraController* cameras = CameraController::Instance()) cameras->ChangeCamera(camera);
    // When no transformation was required the enemy is set to win. That flag raises the too-small
    // warning and goes to both the enemy and the player's fighter, so the two sides agree on it.
    const bool enemyWin = !requiredTransformation;
    if (MenuUI* menu = MenuUI::InstanceOrNull(); menu && menu->CombatUI() && enemyWin)
        menu->CombatUI()->ShowTooSmallWarning(true);
    PlayerController* player = playerController.Get();
    if (EnemyController* enemy = enemyController.Get()) enemy->EnterCombat(state, enemyPlace, player, enemyWin);
    if (PlayerStateHandler* states = stateHandler.Get()) {
        // The place is set before the state changes, so it is already known when the combat state
        // is entered.
        states->SetCombatPlace(playerPlace);
        states->SetState(state);
    }
    if (PlayerCombatController* fighter = player ? player->CombatController() : nullptr) {
        fighter->Init(state, player, enemyController.Get(), playerPlace, enemyWin);
    }
    ::TransformationController* forms = player ? player->TransformationController() : nullptr;
    if (TransformationProgressBar* bar = forms ? forms->ProgressBar() : nullptr) bar->Hide();
}

// Closes the player's side first, then the enemy's, which also receives the player's tap power and
// the power boost. Without a fighter the tap power is 0, and without meta stats the boost is 1, so
// the enemy's side is still closed.
void LevelManager::CombatComplete(bool playerWin) {
    PlayerController* player = playerController.Get();
    PlayerCombatController* fighter = player ? player->CombatController() : nullptr;
    if (fighter) fighter->EndCombat(playerWin);
    EnemyController* enemy = enemyController.Get();
    if (EnemyCombatController* enemySide = enemy ? enemy->CombatController() : nullptr) {
        const MetaStatsController* meta = MetaStatsController::InstanceOrNull();
        const float powerBoost = static_cast<float>(meta ? meta->PowerBoostValue() : 1);
        enemySide->EndCombat(playerWin, fighter ? fighter->TapPower() : 0.0f, powerBoost);
    }
}

void LevelManager::DeadlyObstacleTriggered() {
    PlayerStateHandler* states = stateHandler.Get();
    // A decided level, or a runner who already lies dead, has nothing more to lose.
    if (levelAlreadyEnd || !states || states->CurrentState() == PlayerState::Death) return;
    // Read before the state changes. The first death finds false and schedules an offer; a death
    // after that offer finds true and ends the level as a loss, with the delay.
    const bool offered = RevivalOffered();
    world().trace().Write("deadly_obstacle", {{"revival_offered_before", offered}});
    states->SetState(PlayerState::Death);
    if (offered) {
        EndLevel(false, true);
        return;
    }
    // A further death within the delay is covered by the offer already on its way; a second timer
    // would show the screen twice.
    if (reviveOfferPending_) return;
    reviveOfferPending_ = true;
    Routines::WaitAndDo(this, kReviveOfferDelay, [this] { OfferRevival(); });
}

void LevelManager::OfferRevival() {
    reviveOfferPending_ = false;
    // The level may have been decided during the delay, and a finished level must not offer a
    // revival.
    if (levelAlreadyEnd) return;
    // Set here and not left to the screen, so that the offer counts as used even in a level played
    // without the menu.
    reviveOffered_ = true;
    world().trace().Write("revive_offered", {});
    ShowReviveScreen();
}

void LevelManager::Revive() {
    PlayerStateHandler* states = stateHandler.Get();
    if (!states || levelAlreadyEnd) return;
    // Only a dead runner can be revived; a second request, once the state has changed, ends in
    // this warning.
    if (states->CurrentState() != PlayerState::Death) {
        sl::Log::Warning("{}: a revival asked for while the runner is not dead ({})", DebugName(),
                         PlayerStateName(states->CurrentState()));
        return;
    }
    world().trace().Write("revive", {});
    states->SetState(PlayerState::Revive);
}

void LevelManager::EndLevel(bool win, bool withDelay) {
    if (levelAlreadyEnd) return;
    // Set before the routine waits, so the first result stands: a win arriving during the delay of
    // a loss is ignored.
    levelAlreadyEnd = true;
    ClearRevivalOffer();
    StartRoutine(EndLevelRoutine(win, withDelay));
}

// Waits, settles the multiplier for a win, then reports. Even without a delay the report comes a
// frame later, not inside the caller's EndLevel call.
sl::Routine LevelManager::EndLevelRoutine(bool win, bool withDelay) {
    if (withDelay) {
        co_await sl::WaitForSeconds(win ? winLevelDelay : loseLevelDelay);
    } else {
        co_await sl::NextFrame();
    }
    if (win) {
        // The finish line's multiplier comes first, then that of the player's fighter; with
        // neither, the value from the level's fields is kept.
        if (const Finish* line = finish.Get()) {
            finishMultiplier = line->Multiplier();
        } else if (const PlayerController* player = playerController.Get(); player && player->CombatController()) {
            finishMultiplier = player->CombatController()->Multiplier();
        }
        // Must precede LevelEnd, whose listeners may already need the reward's multiplier.
        HandRewardMultiplier(finishMultiplier);
    }
    // Set before the call, so listeners of the level's end already see the level as reported.
    levelReported_ = true;
    if (GameC* game = GameC::Instance()) game->LevelEnd(win);
}

// Either flag is enough, so an offer shown by the screen itself counts as well.
bool LevelManager::RevivalOffered() const { return reviveOffered_ || ReviveScreenShown(); }

// The screens live in the services scene; a level played on its own has none, and then these
// steps are skipped without a word.
void LevelManager::SetStartScreens(bool show) {
    MenuUI* menu = MenuUI::InstanceOrNull();
    if (!menu) return;
    if (::TutorialUI* hint = menu->TutorialUI()) show ? hint->Show() : hint->Hide();
    if (Ondrel::UI::MetaUI* upgrades = menu->MetaUI()) show ? upgrades->Show() : upgrades->Hide();
    Ondrel::UI::ShopUI* shop = menu->ShopUI();
    // Only the button that opens the shop is switched, not the shop screen.
    if (sl::Button* button = shop ? shop->ShopButton() : nullptr) button->gameObject().SetActive(show);
}

void LevelManager::ShowReviveScreen() {
    MenuUI* menu = MenuUI::InstanceOrNull();
    if (Ondrel::UI::ReviveUI* revive = menu ? menu->ReviveUI() : nullptr) revive->Show();
}

bool LevelManager::ReviveScreenShown() const {
    MenuUI* menu = MenuUI::InstanceOrNull();
    const Ondrel::UI::ReviveUI* revive = menu ? menu->ReviveUI() : nullptr;
    return revive && revive->AlreadyShown();
}

// Both flags have to be cleared: RevivalOffered accepts either one, so a leftover would turn the
// next attempt's first death straight into a loss.
void LevelManager::ClearRevivalOffer() {
    reviveOffered_ = false;
    MenuUI* menu = MenuUI::InstanceOrNull();
    if (Ondrel::UI::ReviveUI* revive = menu ? menu->ReviveUI() : nullptr) revive->SetAlreadyShown(false);
}

void LevelManager::HandRewardMultiplier(float multiplier) {
    MenuUI* menu = MenuUI::InstanceOrNull();
    Ondrel::UI::WinUI* win = menu ? menu->WinUI() : nullptr;
    // Any missing link in the chain of screens skips the hand-over, and the level still ends.
    if (LevelRewardHandler* reward = win ? win->RewardHandler() : nullptr)
        reward->SetFinishMultipliersAmount(multiplier);
}
