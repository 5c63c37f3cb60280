// The runner's contact capsule on a real titan level follows the titan on screen, form by form.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/object/Transform.h"
#include "platform/physics/CapsuleCollider.h"
#include "player/FormCollider.h"
#include "player/PlayerController.h"
#include "tests/flow/LevelTestWorld.h"
#include "transformation/TransformationController.h"
#include "transformation/TransformationModel.h"
#include "transformation/TransformationSettings.h"

namespace leveltest {
namespace {

class FormColliders : public LevelWorld {};

// Fills the bar once per form and compares the capsule with the size of the titan's graphics at
// that moment, so the expected values come from the level itself.
TEST_F(FormColliders, TheCapsuleGrowsWithEachFormUpToItsCap) {
    ASSERT_TRUE(StartLevel(1));
    auto* player = Get<PlayerController>("Player");
    ASSERT_NE(player, nullptr);
    auto* capsule = player->gameObject().GetComponent<sl::CapsuleCollider>();
    auto* follower = Get<FormCollider>("Player/FormCollider");
    ASSERT_NE(capsule, nullptr);
    ASSERT_NE(follower, nullptr);
    TransformationController* forms = player->TransformationController();
    // The sizes are taken before the run starts and serve as the base for each form.
    const float baseRadius = capsule->radius();
    const float baseHeight = capsule->height();
    EXPECT_NEAR(baseRadius, 0.4f, 1e-4f);
    Tap();
    float previous = baseRadius;
    for (int form = 2; form <= 4; ++form) {
        SCOPED_TRACE(form);
        // The current form's own requirement fills its bar exactly, which moves the titan up by
        // one form per pass.
        forms->SetProgressCount(forms->Settings()->Find(forms->CurrentTransformIndex())->RequiredCollectedNumber);
        Frame(60);  // the change of form's size tween, then a physics step
        ASSERT_EQ(forms->CurrentTransformIndex(), form);
        const float scale = forms->TitanModel()->Gfx()->localScale().x;
        // With a base of 0.4, a scale of 2 would give 0.8, unless maxRadius is smaller and wins.
        const float expected = std::min(baseRadius * scale, follower->maxRadius);
        EXPECT_NEAR(capsule->radius(), expected, 0.02f * baseRadius * scale + 1e-3f);
        // As the comparison is strict, the cap may be reached at the last form but not before it.
        EXPECT_GT(capsule->radius(), previous) << "each form is wider than the one before";
        EXPECT_GE(capsule->height(), baseHeight * capsule->radius() / baseRadius - 1e-3f) << "and as much taller";
        previous = capsule->radius();
    }
    EXPECT_LE(capsule->radius(), follower->maxRadius + 1e-4f);
}

}  // namespace
}  // namespace leveltest
