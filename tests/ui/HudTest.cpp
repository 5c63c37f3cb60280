/*
 * Checks the screens around play: loading cover, scene fader, HUD, shop, upgrade panel, SDK
 * dialogs and settings. The tests run on ScreensWorld itself: most start a run and wait until the
 * level is playable, while those about loading and consent look at the time before that. Taps go
 * in by scene path, and results are read from the objects, the save, the event callbacks or the
 * trace. Visibility is mostly read with activeSelf, which tells whether an object itself is
 * switched on and ignores its parents.
 */
#include "combat/CombatUI.h"
#include "platform/audio/AudioSystem.h"
#include "platform/device/Haptics.h"
#include "platform/sdk/BrisvaleManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "tests/ui/ScreensFixture.h"
#include "ui/MetaUI.h"
#include "ui/ShopUI.h"
#include "ui/TutorialUI.h"

namespace {

TEST_F(ScreensWorld, LoadingCoverStaysForTwoSecondsThenFadesOut) {
    StartRun();
    sl::GameObject* cover = Find("Loading/Cover");
    // The level is ready within the first second, so whatever keeps the cover up after that is its
    // minimum time and not the load.
    ASSERT_TRUE(RunUntil([&] { return LevelScene() == 1 && Game()->firstLevelIsLoaded; }, 300));
    EXPECT_LT(world_->time().time(), 1.0f) << "the fixture level loads quickly";
    EXPECT_TRUE(cover->activeSelf());
    // Just short of two seconds, where the cover must still be fully opaque.
    RunUntil([&] { return world_->time().time() > 1.95f; });
    EXPECT_TRUE(cover->activeSelf());
    EXPECT_FLOAT_EQ(cover->GetComponent<sl::CanvasGroup>()->alpha, 1.0f);
    // About 0.3 s into the fade. The check accepts any value strictly between 0 and 1, so it does
    // not depend on the exact curve.
    RunUntil([&] { return world_->time().time() > 2.3f; });
    const float midFade = cover->GetComponent<sl::CanvasGroup>()->alpha;
    EXPECT_GT(midFade, 0.0f);
    EXPECT_LT(midFade, 1.0f);
    // Around 2.7 s the fade is over, and the cover must be switched off, not merely transparent.
    Seconds(0.4);
    EXPECT_FALSE(cover->activeSelf());
}

TEST_F(ScreensWorld, LoadingLabelCyclesItsDots) {
    StartRun("always", "pending");  // no level loads, so the cover stays
    std::vector<std::string> seen;
    Seconds(0.5);  // sample half a step past each change
    // The samples fall at 0.5, 1.5, 2.5, 3.5 and 4.5 s. The cycle has four texts, so the fifth
    // sample shows it starting over.
    for (int i = 0; i < 5; ++i) {
        seen.push_back(Label("Loading/Cover/Loading"));
        Seconds(1.0);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"Loading", "Loading.", "Loading..", "Loading...", "Loading"}));
}

TEST_F(ScreensWorld, FaderCoversEveryLoadAndRestartIsLockedMeanwhile) {
    StartRun();
    ASSERT_TRUE(RunUntilPlaying());
    auto* fader = Find("Fader/SceneFader")->GetComponent<sl::Image>();
    auto* restart = Find("HUD/Level/Panel/Restart")->GetComponent<sl::Button>();
    EXPECT_FLOAT_EQ(fader->alpha(), 0.0f);
    EXPECT_TRUE(restart->interactable);
    Tap("HUD/Level/Panel/Restart");
    EXPECT_FLOAT_EQ(fader->alpha(), 1.0f) << "opaque at once when the load starts";
    EXPECT_FALSE(restart->interactable);
    // The button is unlocked when the load is done, which makes it the signal that the fader has
    // begun to clear.
    ASSERT_TRUE(RunUntil([&] { return restart->interactable; }, 300));
    // A few frames in, the fader must be partly clear: it covers at once but opens gradually.
    Frames(3);
    EXPECT_GT(fader->alpha(), 0.0f);
    EXPECT_LT(fader->alpha(), 1.0f);
    Seconds(0.6);
    EXPECT_FLOAT_EQ(fader->alpha(), 0.0f);
    EXPECT_FALSE(fader->raycastTarget) << "the transparent cover must let taps through";
}

TEST_F(ScreensWorld, EndScreenHidesTheHudAndTheWholeCombatDisplay) {
    StartRun();
    ASSERT_TRUE(RunUntilPlaying());
    CombatUI* combat = Menu()->CombatUI();
    // Combat elements are switched on first so that there is something for the end screen to hide;
    // the assertion below confirms that the power bar is really visible.
    combat->Show(true, true, false, true);
    Frames(1);
    ASSERT_TRUE(combat->tapPowerBarView->gameObject().activeInHierarchy());
    Referee()->EndLevel(false);
    EXPECT_FALSE(Find("HUD/Coins")->activeSelf());
    EXPECT_FALSE(Find("HUD/Level")->activeSelf());
    EXPECT_FALSE(Find("HUD/Settings")->activeSelf()) << "the title takes its place";
    // The HUD parts are checked right after the level ends, the combat elements only after this
    // half second.
    Seconds(0.5);
    for (sl::Transform* element :
         {combat->tapPowerBarView.Get(), combat->tapTutorialView.Get(), combat->healthBarPlayerView.Get(),
          combat->healthBarEnemyView.Get(), combat->swipeTutorialView.Get()}) {
        EXPECT_FALSE(element->gameObject().activeSelf()) << element->gameObject().name();
    }
    // 2.5 s after the loss, by which time the restart button has appeared.
    Seconds(2.0);
    Tap("EndScreens/Lose/Panel/Restart");
    // The HUD is back as soon as restart is tapped, without waiting for the new level.
    EXPECT_TRUE(Find("HUD/Coins")->activeSelf());
    EXPECT_TRUE(Find("HUD/Level")->activeSelf());
    EXPECT_TRUE(Find("HUD/Settings")->activeSelf());
    EXPECT_FALSE(combat->tapPowerBarView->gameObject().activeSelf()) << "the combat display stays hidden";
}

TEST_F(ScreensWorld, EndScreensStartTransparentAndHidden) {
    StartRun();
    ASSERT_TRUE(RunUntilPlaying());
    // Win and lose are checked for both a transparent group and a hidden panel; for revive and
    // shop below only the panel matters.
    for (const char* screen : {"EndScreens/Win", "EndScreens/Lose"}) {
        EXPECT_FLOAT_EQ(Find(screen)->GetComponent<sl::CanvasGroup>()->alpha, 0.0f) << screen;
        EXPECT_FALSE(Find(std::string(screen) + "/Panel")->activeSelf()) << screen;
    }
    EXPECT_FALSE(Find("EndScreens/Revive/Panel")->activeSelf());
    EXPECT_FALSE(Find("ShopCanvas/Shop/Panel")->activeSelf());
    EXPECT_TRUE(Find("HUD/Coins/Panel")->activeSelf());
}

TEST_F(ScreensWorld, ShopOpensFromTheHudInPlaceOfTheUpgradePanelAndCloses) {
    StartRun();
    ASSERT_TRUE(RunUntilPlaying());
    Menu()->MetaUI()->Show();  // as the referee does at level start
    int opened = 0;
    int redraws = 0;
    // Both subscriptions come after Show(), so a redraw made by that call is not counted and the
    // single one expected below belongs to closing the shop.
    Menu()->ShopUI()->OnShopOpen.Subscribe(this, [&] { ++opened; });
    Menu()->MetaUI()->OnRedraw.Subscribe(this, [&] { ++redraws; });
    Tap("HUD/Level/Panel/Shop");
    EXPECT_TRUE(Find("ShopCanvas/Shop/Panel")->activeSelf());
    // The shop button gives way while the shop is open and must return with the upgrade panel on
    // closing.
    EXPECT_FALSE(Find("HUD/Level/Panel/Shop")->activeSelf());
    EXPECT_FALSE(Find("HUD/Meta/Panel")->activeSelf());
    EXPECT_EQ(opened, 1);
    Tap("ShopCanvas/Shop/Panel/Close");
    EXPECT_FALSE(Find("ShopCanvas/Shop/Panel")->activeSelf());
    EXPECT_TRUE(Find("HUD/Level/Panel/Shop")->activeSelf());
    EXPECT_TRUE(Find("HUD/Meta/Panel")->activeSelf());
    EXPECT_EQ(redraws, 1) << "closing the shop redraws the upgrade panel";
}

TEST_F(ScreensWorld, UpgradeButtonsReportPressesAndDimWhenDisabled) {
    StartRun();
    ASSERT_TRUE(RunUntilPlaying());
    Ondrel::UI::MetaUI* meta = Menu()->MetaUI();
    meta->Show();
    int power = 0, multiplier = 0;
    meta->OnPowerButtonPressed.Subscribe(this, [&] { ++power; });
    meta->OnMultiplierButtonPressed.Subscribe(this, [&] { ++multiplier; });
    Tap("HUD/Meta/Panel/Power");
    // Two taps here against one on the other button, so events wired to the wrong button would
    // show up as wrong counts.
    Tap("HUD/Meta/Panel/Multiplier");
    Tap("HUD/Meta/Panel/Multiplier");
    EXPECT_EQ(power, 1);
    EXPECT_EQ(multiplier, 2);
    // Disabling must dim the text, the cost and the icon together, as well as stop presses: the
    // tap below leaves the count at 1.
    meta->SetPowerButtonInteractable(false);
    EXPECT_FLOAT_EQ(meta->powerBoostTxt->color().a, 0.15f);
    EXPECT_FLOAT_EQ(meta->powerBoostCostTxt->color().a, 0.15f);
    EXPECT_FLOAT_EQ(meta->powerBoostCoinIcon->color().a, 0.15f);
    Tap("HUD/Meta/Panel/Power");
    EXPECT_EQ(power, 1);
    // Switching to advert payment swaps the coin icon for the other one, and this works while the
    // button is still disabled.
    meta->SetPowerBoostButtonRv(true);
    EXPECT_TRUE(meta->powerBoostRvIcon->gameObject().activeSelf());
    EXPECT_FALSE(meta->powerBoostCoinIcon->gameObject().activeSelf());
}

TEST_F(ScreensWorld, ConsentDialogHoldsTheGameUntilAnswered) {
    StartRun("always", "pending");
    // Longer than the two seconds the loading cover stays up in a normal start, so it is the
    // unanswered dialog that holds the game back.
    Seconds(3.0);
    // LevelScene() gives -1 as long as no level scene is loaded.
    EXPECT_EQ(LevelScene(), -1);
    EXPECT_TRUE(Find("SdkDialogs/Consent/Panel")->activeSelf());
    Tap("SdkDialogs/Consent/Panel/Box/Accept");
    EXPECT_FALSE(Find("SdkDialogs/Consent/Panel")->activeSelf());
    ASSERT_TRUE(RunUntilPlaying());
    EXPECT_FALSE(sl::BrisvaleManager::Instance()->NeedToShowGDPR());
}

TEST_F(ScreensWorld, RatingPromptShowsWhileOpenAndClosesByItsButton) {
    StartRun();
    ASSERT_TRUE(RunUntilPlaying());
    EXPECT_FALSE(Find("SdkDialogs/RatingPrompt/Panel")->activeSelf());
    sl::BrisvaleManager::Instance()->ForceShowRatingPrompt();
    // The panel is checked one frame after the request, whereas closing below must take effect
    // with the tap itself.
    Frames(1);
    EXPECT_TRUE(Find("SdkDialogs/RatingPrompt/Panel")->activeSelf());
    Tap("SdkDialogs/RatingPrompt/Panel/Box/Close");
    EXPECT_FALSE(sl::BrisvaleManager::Instance()->ratingPromptOpen());
    EXPECT_FALSE(Find("SdkDialogs/RatingPrompt/Panel")->activeSelf());
}

TEST_F(ScreensWorld, SettingsFoldOutAndToggleSoundAndVibration) {
    StartRun();
    ASSERT_TRUE(RunUntilPlaying());
    EXPECT_FALSE(Find("HUD/Settings/Sound")->activeSelf());
    Tap("HUD/Settings/Gear");
    // Gives the fold-out time to finish, since the icon's opacity and the button positions are
    // measured next.
    Seconds(0.3);
    ASSERT_TRUE(Find("HUD/Settings/Sound")->activeSelf());
    EXPECT_FLOAT_EQ(Find("HUD/Settings/Sound/Icon")->GetComponent<sl::Image>()->alpha(), 1.0f);
    // The folded-out buttons keep clear of the start text.
    const sl::Rect text = Find("HUD/Tutorial/Panel/Hint")->GetComponent<sl::RectTransform>()->ScreenRect();
    for (const char* part : {"HUD/Settings/Underlay", "HUD/Settings/Sound", "HUD/Settings/Vibration"}) {
        const sl::Rect r = Find(part)->GetComponent<sl::RectTransform>()->ScreenRect();
        // Two rectangles are apart when one lies wholly to one side of the other on either axis.
        // Shared edges are allowed: a button ending at x = 100 is clear of text starting at x =
        // 100.
        const bool apart = r.xMax() <= text.x || text.xMax() <= r.x || r.yMax() <= text.y || text.yMax() <= r.y;
        EXPECT_TRUE(apart) << part;
    }
    Tap("HUD/Settings/Sound");
    EXPECT_FALSE(SLS::Data().Settings.SoundEnabled.Value());
    // Muting acts on the listener volume, so the saved setting, the volume and the icon all have
    // to agree.
    EXPECT_FLOAT_EQ(world_->System<sl::AudioSystem>().listenerVolume(), 0.0f);
    EXPECT_EQ(Find("HUD/Settings/Sound/Icon")->GetComponent<sl::Image>()->sprite, "ui/sound_off");
    Tap("HUD/Settings/Vibration");
    EXPECT_FALSE(world_->haptics().enabled());
    // Sound goes back on while vibration stays off, so the second start below has one changed
    // choice to bring back.
    Tap("HUD/Settings/Sound");
    EXPECT_TRUE(SLS::Data().Settings.SoundEnabled.Value());
    EXPECT_FLOAT_EQ(world_->System<sl::AudioSystem>().listenerVolume(), 1.0f);
    Tap("HUD/Settings/Gear");
    Seconds(0.3);
    EXPECT_FALSE(Find("HUD/Settings/Sound")->activeSelf());

    // Objects are looked up again by path after this second start instead of reusing anything
    // found in the first.
    StartRun();  // the choices survive a new start
    ASSERT_TRUE(RunUntilPlaying());
    EXPECT_FALSE(world_->haptics().enabled());
    EXPECT_EQ(Find("HUD/Settings/Vibration/Icon")->GetComponent<sl::Image>()->sprite, "ui/vibration_off");
}

TEST_F(ScreensWorld, EveryScreenChangeIsTraced) {
    StartRun();
    ASSERT_TRUE(RunUntilPlaying());
    // Shown by hand so that the trace holds a tutorial event to look for.
    Menu()->TutorialUI()->Show();
    Referee()->EndLevel(true, 1.0f);
    // The events are copied here, so every screen change to be checked must happen before this
    // line.
    const auto screens = TraceEvents("screen");
    // Matches raw text, so the name and shown fields must stand next to each other in this order
    // in the trace line.
    auto has = [&](const std::string& text) {
        return std::any_of(screens.begin(), screens.end(),
                           [&](const std::string& l) { return l.find(text) != std::string::npos; });
    };
    EXPECT_TRUE(has(R"("name":"LoadingUI","shown":false)"));
    EXPECT_TRUE(has(R"("name":"TutorialUI","shown":true)"));
    EXPECT_TRUE(has(R"("name":"WinUI","shown":true)"));
    // The win screen therefore appears twice in the trace, hidden at start and shown at the end,
    // and both events must be present.
    EXPECT_TRUE(has(R"("name":"WinUI","shown":false)")) << "hidden at start";
}

}  // namespace
