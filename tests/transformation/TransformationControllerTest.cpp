/*
 * Drives the titan's form changes through SetProgressCount() and checks how the controller, the
 * graphics, the form models and the bar react. The controller decides at once on count and form
 * and sends its events, whereas size and model follow over time, so tests run frames before
 * looking at them. The first Frame() starts the components, and start values must therefore be set
 * before it. Errors a test provokes have to be cleared from the log, as the fixture fails on any
 * that remain.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "tests/transformation/TitanRig.h"

using titantest::TitanRigTest;

TEST_F(TitanRigTest, FormTableIsKeyedFromOneAndOnlyTheStartFormIsShown) {
    ASSERT_EQ(settings->Count(), 4);
    EXPECT_EQ(settings->Find(0), nullptr);
    EXPECT_EQ(settings->Find(5), nullptr);
    EXPECT_EQ(settings->Find(1)->Name, "Stupid Titan");
    EXPECT_EQ(settings->Find(4)->TitanForm, TitanForm::Collosal);
    EXPECT_EQ(settings->Find(3)->RequiredCollectedNumber, 12);
    // Asserted because the next lines go through the pointer, and a missing hand would crash the
    // test instead of failing it.
    ASSERT_NE(settings->Find(2)->RightHand.Get(), nullptr);
    EXPECT_EQ(settings->Find(2)->RightHand->gameObject().name(), "RightHand");
    EXPECT_TRUE(settings->Find(2)->RightHand->IsChildOf(&Model(2)->transform()));
    ASSERT_NE(settings->Find(2)->FKOffset.Get(), nullptr);

    Frame();
    EXPECT_TRUE(Model(1)->activeSelf());
    for (int i = 2; i <= 4; ++i) EXPECT_FALSE(Model(i)->activeSelf()) << i;
    EXPECT_EQ(model->currentTitanModel.Get(), Model(1));
    EXPECT_EQ(controller->CurrentTransformIndex(), 1);
    EXPECT_FALSE(bar->shown());  // hidden until the player runs
}

// A start state, one request and its outcome. The count in the event and the count afterwards are
// separate fields because a change of form resets the count to 0 after the event was sent.
struct ProgressCase {
    const char* name;
    int startForm;
    int startProgress;
    bool canDowngrade;
    int delta;  // added to the current count, as items do
    int storedInEvent;
    bool increaseFlag;
    int formAfter;
    int progressAfter;
};

// GoogleTest finds this by the argument's type and prints the name in failures, not the raw bytes
// of the struct.
void PrintTo(const ProgressCase& c, std::ostream* os) { *os << c.name; }

class ProgressCases : public TitanRigTest, public ::testing::WithParamInterface<ProgressCase> {};

TEST_P(ProgressCases, StoresClampsAndChangesForm) {
    const ProgressCase& c = GetParam();
    // The fields are written directly, before the first frame, so the controller starts in this
    // state and no event is sent for reaching it.
    controller->currentTransformIndex = c.startForm;
    controller->progressCount = c.startProgress;
    controller->canDowngrade = c.canDowngrade;
    std::vector<std::pair<int, bool>> changes;
    std::vector<int> forms;
    // The subscriptions are made before the first frame, so an event sent while starting would
    // also be counted and fail the check for exactly one.
    controller->OnProgressChanged.Subscribe(this, [&](int p, bool up) { changes.emplace_back(p, up); });
    controller->OnTransformation.Subscribe(this, [&](int index, TransformationSettings* s, float delay) {
        EXPECT_EQ(s, settings);
        EXPECT_FLOAT_EQ(delay, 0.7f);
        forms.push_back(index);
    });
    Frame();

    controller->SetProgressCount(controller->ProgressCount() + c.delta);

    ASSERT_EQ(changes.size(), 1u) << "one progress event per request, none for the reset to 0";
    EXPECT_EQ(changes[0], std::make_pair(c.storedInEvent, c.increaseFlag));
    EXPECT_EQ(controller->CurrentTransformIndex(), c.formAfter);
    EXPECT_EQ(controller->ProgressCount(), c.progressAfter);
    // A change of form must be announced once to listeners and once in the trace. Without a
    // change, both stay silent.
    if (c.formAfter != c.startForm) {
        EXPECT_EQ(forms, std::vector<int>{c.formAfter});
        ASSERT_EQ(Trace("transformation").size(), 1u);
        EXPECT_NE(Trace("transformation")[0].find("\"index\":" + std::to_string(c.formAfter)), std::string::npos);
    } else {
        EXPECT_TRUE(forms.empty());
        EXPECT_TRUE(Trace("transformation").empty());
    }
    ASSERT_EQ(Trace("progress").size(), 1u);
    const std::string expected =
        "\"count\":" + std::to_string(c.storedInEvent) + ",\"increase\":" + (c.increaseFlag ? "true" : "false");
    EXPECT_NE(Trace("progress")[0].find(expected), std::string::npos) << Trace("progress")[0];
}

// In SurplusIsLost 9 + 3 = 12 is cut to the 10 that form 1 needs, form 2 follows and the count
// returns to 0. In BigLossDropsOnce 4 - 9 = -5 is raised to 0 and form 3 drops to 2, not further.
// In LastFormStaysFull 13 + 3 = 16 is cut to 14, and with no form above, the count stays there.
INSTANTIATE_TEST_SUITE_P(Titan, ProgressCases,
                         ::testing::Values(ProgressCase{"SurplusIsLost", 1, 9, false, 3, 10, true, 2, 0},
                                           ProgressCase{"ExactFill", 1, 0, false, 10, 10, true, 2, 0},
                                           ProgressCase{"PartialFillStays", 1, 4, false, 1, 5, true, 1, 5},
                                           ProgressCase{"LowerCountStillReadsAsIncrease", 1, 5, false, -2, 3, true, 1,
                                                        3},
                                           ProgressCase{"DropAtZeroWhereAllowed", 2, 0, true, -1, 0, false, 1, 0},
                                           ProgressCase{"NoDropWhereNotAllowed", 2, 0, false, -1, 0, false, 2, 0},
                                           ProgressCase{"NoDropBelowTheMinimum", 1, 0, true, -1, 0, false, 1, 0},
                                           ProgressCase{"BigLossDropsOnce", 3, 4, true, -9, 0, false, 2, 0},
                                           ProgressCase{"LastFormStaysFull", 4, 13, false, 3, 14, true, 4, 14}),
                         [](const ::testing::TestParamInfo<ProgressCase>& info) { return info.param.name; });

TEST_F(TitanRigTest, FullBarShowsEmptyAtOnceAndTheNewModelOnlyAfterTheDelay) {
    Frame();
    controller->SetProgressCount(10);

    // The base scales move to the new form at once; the size and the model follow over the delay.
    EXPECT_FLOAT_EQ(bar->fillAmount(), 0.0f);
    EXPECT_EQ(model->currentTitanIndex, 2);
    EXPECT_FLOAT_EQ(model->startGfxScale.x, 1.4f);
    EXPECT_FLOAT_EQ(model->maxGfxScale.x, 2.9f);
    EXPECT_TRUE(Model(1)->activeSelf());
    EXPECT_FALSE(Model(2)->activeSelf());

    // 36 frames, short of the 0.7 s delay, so the size is still on its way from 1.0 to 1.4.
    Seconds(0.6);
    EXPECT_TRUE(Model(1)->activeSelf()) << "the swap waits for the end of the size tween";
    EXPECT_GT(GfxScale().x, 1.2f);
    EXPECT_LT(GfxScale().x, 1.4f);

    // 9 more frames make 0.75 s in all, just past the delay.
    Seconds(0.15);
    EXPECT_FALSE(Model(1)->activeSelf());
    EXPECT_TRUE(Model(2)->activeSelf());
    EXPECT_EQ(model->currentTitanModel.Get(), Model(2));
    EXPECT_NEAR(GfxScale().x, 1.4f, 1e-5f);  // the entered form's Scale times the base of the form left
    EXPECT_FLOAT_EQ(bar->fillAmount(), 0.0f);
    EXPECT_NEAR(bar->content->localScale().x, 1.2f, 1e-5f);
    EXPECT_EQ(bar->titanHeader->GetText(), "Humanoid Titan");
}

TEST_F(TitanRigTest, GrowthStepsStayInsideTheFormsRange) {
    Frame();
    // One step adds 0.05 to the size and takes 0.2 s, so the 0.25 s waited below lets it finish.
    controller->SetProgressCount(1);
    Seconds(0.25);
    EXPECT_NEAR(GfxScale().x, 1.05f, 1e-5f);

    // A shrink that would reach the base exactly is skipped, not clamped.
    controller->SetProgressCount(0);
    Seconds(0.25);
    EXPECT_NEAR(GfxScale().x, 1.05f, 1e-5f);

    // Near the top: a step that would pass maxGfxScale is skipped too.
    model->Gfx()->SetLocalScale(sl::Vec3(2.47f));
    controller->SetProgressCount(2);
    Seconds(0.25);
    EXPECT_NEAR(GfxScale().x, 2.47f, 1e-5f);
    // Any request above zero counts as an increase, so only a drop to zero shrinks.
    controller->SetProgressCount(1);
    Seconds(0.25);
    EXPECT_NEAR(GfxScale().x, 2.47f, 1e-5f);
    // From 2.47 there is room below, so this time the shrink is carried out and gives 2.42.
    controller->SetProgressCount(0);
    Seconds(0.25);
    EXPECT_NEAR(GfxScale().x, 2.42f, 1e-5f);
}

TEST_F(TitanRigTest, StepStartedDuringAnotherGoesOnFromThePartlyGrownSize) {
    Frame();
    controller->SetProgressCount(1);
    Frame(6);  // half of the 0.2 s step
    const float mid = GfxScale().x;
    EXPECT_GT(mid, 1.0f);
    EXPECT_LT(mid, 1.05f);
    controller->SetProgressCount(2);  // aims at mid + 0.05
    Seconds(0.25);
    // If the second step had started from the first one's goal, the end would be 1.10. As mid is
    // below 1.05, the sum stays under that.
    EXPECT_NEAR(GfxScale().x, mid + 0.05f, 1e-4f);
}

// The size of the graphics before the drop to form 1 and after it.
struct ShrinkCase {
    const char* name;
    float gfxBefore;
    float gfxAfter;
};

void PrintTo(const ShrinkCase& c, std::ostream* os) { *os << c.name; }

class ShrinkCases : public TitanRigTest, public ::testing::WithParamInterface<ShrinkCase> {};

// Going back divides the graphics by the Scale of the form being left (1.4 for form 2); the result
// never goes below that form's own base scale.
TEST_P(ShrinkCases, DividesByTheScaleOfTheFormLeft) {
    controller->currentTransformIndex = 2;
    controller->canDowngrade = true;
    Frame();
    ASSERT_FLOAT_EQ(model->startGfxScale.x, 1.4f);
    // Set after the first frame, so that starting the components cannot overwrite it.
    model->Gfx()->SetLocalScale(sl::Vec3(GetParam().gfxBefore));

    // The count is 0 already, so a request below zero asks for the form beneath.
    controller->SetProgressCount(-1);
    EXPECT_EQ(controller->CurrentTransformIndex(), 1);
    // The base scale switches to form 1 at once, while the graphics need the full delay to reach
    // their new size.
    EXPECT_FLOAT_EQ(model->startGfxScale.x, 1.0f);
    Seconds(0.75);
    EXPECT_NEAR(GfxScale().x, GetParam().gfxAfter, 1e-4f);
    EXPECT_TRUE(Model(1)->activeSelf());
    EXPECT_FALSE(Model(2)->activeSelf());
}

// 2.8 / 1.4 = 2.0 is above the floor and kept. 1.5 / 1.4 is about 1.07, below form 2's base of
// 1.4, so 1.4 is used.
INSTANTIATE_TEST_SUITE_P(Titan, ShrinkCases,
                         ::testing::Values(ShrinkCase{"LargeTitan", 2.8f, 2.0f},
                                           ShrinkCase{"FlooredAtTheBaseOfTheFormLeft", 1.5f, 1.4f}),
                         [](const ::testing::TestParamInfo<ShrinkCase>& info) { return info.param.name; });

TEST_F(TitanRigTest, LateLimitBelowTheCurrentFormStopsGrowth) {
    controller->currentTransformIndex = 3;
    Frame();
    // The limit arrives after the start, when the titan is already in form 3. It blocks further
    // growth but does not pull the titan back to form 2.
    controller->SetTranformationLimit(2, 1);
    // 12 is exactly what form 3 needs. With no change of form there is no reset, so the count
    // stays at 12 and the bar stays full.
    controller->SetProgressCount(12);
    EXPECT_EQ(controller->CurrentTransformIndex(), 3);
    EXPECT_EQ(controller->ProgressCount(), 12);
    EXPECT_FLOAT_EQ(bar->fillAmount(), 1.0f);
}

TEST_F(TitanRigTest, LimitsOutsideTheTableAreReportedAndPulledIn) {
    // Three values outside a table of 4 forms, set before the start that checks them. They give
    // one error together, and 6, 5 and 0 become 4, 4 and 1.
    controller->maxTransformIndex = 6;
    controller->currentTransformIndex = 5;
    controller->minTransformIndex = 0;
    Frame();
    EXPECT_EQ(log.Count(sl::LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains(sl::LogLevel::Error, "do not fit a table of 4 forms"));
    // The error was expected, and left in the log it would fail the test in TearDown().
    log.Clear();
    EXPECT_EQ(controller->maxTransformIndex, 4);
    EXPECT_EQ(controller->minTransformIndex, 1);
    EXPECT_EQ(controller->CurrentTransformIndex(), 4);
    EXPECT_TRUE(Model(4)->activeSelf());
    // Form 4 is the last, so the 100 is cut to its requirement of 14 and kept.
    controller->SetProgressCount(100);
    EXPECT_EQ(controller->ProgressCount(), 14);
}

TEST_F(TitanRigTest, AnEmptyTableTurnsTransformationsOff) {
    // The table must be emptied before the first frame, because the controller looks at it when it
    // starts.
    settings->SetTransformations({});
    Frame();
    EXPECT_TRUE(log.Contains(sl::LogLevel::Error, "form table is missing or empty"));
    log.Clear();
    controller->SetProgressCount(3);
    Frame();
    // The request is dropped whole: no count is stored and no progress event reaches the trace.
    EXPECT_EQ(controller->ProgressCount(), 0);
    EXPECT_TRUE(Trace("progress").empty());
}
