/*
 * Checks the small value helpers of the core: range mapping, dates as seconds, replaced vector and
 * colour components, switching objects on and off, and random picks. The mapping and date checks
 * are tables, where one parameterised body runs once for each row. Random checks own a seeded
 * generator, so a failure repeats with the same numbers. Only the activation check needs a world,
 * and it takes its host component from the shared world fixture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <vector>

#include "CoreTestWorld.h"
#include "core/Constants.h"
#include "core/Extensions.h"
#include "core/InterpolateHelper.h"
#include "core/Randomizer.h"

namespace {

struct InterpolateCase {
    // Rows are filled by position, so the order of these fields matters. The result is newMin plus
    // the covered share of the new range: 15 in 0..10 has a share of 1.5, which gives 100 + 1.5 *
    // 100 = 250.
    float value, oldMin, oldMax, newMin, newMax, expected;
};

class InterpolateTable : public ::testing::TestWithParam<InterpolateCase> {};

TEST_P(InterpolateTable, MapsWithoutClamping) {
    const auto& c = GetParam();
    EXPECT_FLOAT_EQ(InterpolateHelper::Interpolate(c.value, c.oldMin, c.oldMax, c.newMin, c.newMax), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Helpers, InterpolateTable,
                         ::testing::Values(InterpolateCase{5, 0, 10, 100, 200, 150},
                                           InterpolateCase{15, 0, 10, 100, 200, 250},
                                           InterpolateCase{-5, 0, 10, 100, 200, 50},
                                           InterpolateCase{0.25f, 0, 1, 10, 0, 7.5f},  // falling range
                                           InterpolateCase{3, 2, 2, 40, 80, 40}));     // empty range

// Here the value equals both ends of the old range, so a plain division would be 0 / 0 and yield
// NaN.
TEST(Helpers, InterpolateOfAnEmptyRangeIsFinite) {
    EXPECT_TRUE(std::isfinite(InterpolateHelper::Interpolate(2, 2, 2, 0, 1)));
}

struct SecondsCase {
    sl::DateTime time;
    long long seconds;
};

class InSecondsTable : public ::testing::TestWithParam<SecondsCase> {};

TEST_P(InSecondsTable, CountsWholeSecondsSinceYearOne) {
    EXPECT_EQ(Extensions::InSeconds(GetParam().time), GetParam().seconds);
}

// One day is 24 * 60 * 60 = 86400 seconds. The 2024 row is 738945 whole days, or 63844848000
// seconds, plus 45015 for 12:30:15. Its date lies just after a leap day, so a miscounted February
// would be off by 86400.
INSTANTIATE_TEST_SUITE_P(
    Helpers, InSecondsTable,
    ::testing::Values(SecondsCase{sl::DateTime::FromParts(1, 1, 1, 0, 0, 1), 1},
                      SecondsCase{sl::DateTime::FromParts(1, 1, 2), 86400}, SecondsCase{sl::DateTime(0), 0},
                      SecondsCase{sl::DateTime(19'999'999), 1},  // truncated, not rounded
                      SecondsCase{sl::DateTime::FromParts(2024, 3, 1, 12, 30, 15), 63844893015LL}));

TEST(Helpers, WithHelpersReplaceOneComponent) {
    // The three components differ from each other and from 9, so writing to the wrong one shows
    // up.
    const sl::Vec3 v(1, 2, 3);
    EXPECT_EQ(Extensions::WithX(v, 9), sl::Vec3(9, 2, 3));
    EXPECT_EQ(Extensions::WithY(v, 9), sl::Vec3(1, 9, 3));
    EXPECT_EQ(Extensions::WithZ(v, 9), sl::Vec3(1, 2, 9));
    EXPECT_EQ(Extensions::WithAlpha(sl::Color(0.1f, 0.2f, 0.3f, 1), 0.5f), sl::Color(0.1f, 0.2f, 0.3f, 0.5f));
}

using ExtensionsTest = coretest::CoreWorldTest;

TEST_F(ExtensionsTest, SetActiveAndInactiveSwitchTheObject) {
    sl::GameObject& object = host->gameObject();
    // Both overloads are exercised, first through a component and then through the object itself.
    // Each call starts from the opposite state, so a call that did nothing would fail.
    Extensions::SetInactive(host);
    EXPECT_FALSE(object.activeSelf());
    Extensions::SetActive(host);
    EXPECT_TRUE(object.activeSelf());
    Extensions::SetInactive(&object);
    EXPECT_FALSE(object.activeSelf());
    Extensions::SetActive(&object);
    EXPECT_TRUE(object.activeSelf());
}

TEST(Helpers, GetRandomIsNoneForAnEmptyListAndCoversEveryElement) {
    sl::Random random(7);
    EXPECT_FALSE(Extensions::GetRandom(std::vector<int>{}, random).has_value());
    const std::vector<int> values{10, 20, 30, 40};
    std::map<int, int> counts;
    // The result is an optional; reading it directly is fine here because the list has elements.
    for (int i = 0; i < 4000; ++i) ++counts[*Extensions::GetRandom(values, random)];
    ASSERT_EQ(counts.size(), 4u);
    // An even draw gives each of the four values about 1000 of 4000 picks. The standard deviation
    // is about 27, so a margin of 150 tolerates chance but not a real bias.
    for (const auto& [value, count] : counts) EXPECT_NEAR(count, 1000, 150) << value;
}

TEST(Helpers, GetRandomRepeatsWithTheSeed) {
    const std::vector<int> values{1, 2, 3, 4, 5, 6, 7, 8};
    sl::Random first(42), second(42);
    // Each generator keeps its own state, so the picks agree only if both advance by the same
    // amount in each call.
    for (int i = 0; i < 50; ++i) EXPECT_EQ(Extensions::GetRandom(values, first), Extensions::GetRandom(values, second));
}

TEST(Randomizer, NeverRepeatsTheLastNonRepeatCountPlusOnePicks) {
    sl::Random random(3);
    std::vector<int> actual{1, 2, 3, 4, 5}, used;
    // Holds the last three picks, which is the count of 2 passed below plus one. After picks 1, 2
    // and 3, the fourth must be 4 or 5.
    std::deque<int> recent;
    for (int i = 0; i < 500; ++i) {
        const auto pick = Randomizer::GetRandomValue(actual, used, 2, random);
        ASSERT_TRUE(pick.has_value());
        // Comparison starts with the fourth pick, once the window is full. Dropping the oldest
        // entry before adding the new one keeps the window at three.
        if (recent.size() == 3) {
            EXPECT_EQ(std::find(recent.begin(), recent.end(), *pick), recent.end()) << "pick " << i;
            recent.pop_front();
        }
        recent.push_back(*pick);
        // The pool keeps every value exactly once.
        std::vector<int> all(actual);
        all.insert(all.end(), used.begin(), used.end());
        std::sort(all.begin(), all.end());
        ASSERT_EQ(all, (std::vector<int>{1, 2, 3, 4, 5}));
    }
}

TEST(Randomizer, RecyclesTheOldestUsedValueWhenNothingIsLeft) {
    sl::Random random(5);
    // The used list is ordered by age, oldest first. With two used values and a count of 5, none
    // has waited long enough, so 7 is taken from the front and goes to the back, leaving {8, 7}.
    std::vector<int> actual, used{7, 8};
    EXPECT_EQ(Randomizer::GetRandomValue(actual, used, 5, random), 7);
    EXPECT_EQ(used, (std::vector<int>{8, 7}));
    EXPECT_TRUE(actual.empty());
}

TEST(Randomizer, BothListsEmptyIsAnErrorAndNoValue) {
    // The capture must exist before the call, or the error would be logged before anything
    // listens.
    sl::LogCapture log;
    sl::Random random(1);
    std::vector<int> actual, used;
    EXPECT_FALSE(Randomizer::GetRandomValue(actual, used, 2, random).has_value());
    EXPECT_TRUE(
        log.Contains(sl::LogLevel::Error, "It's impossible to get a random value if the list of values is empty"));
}

TEST(Constants, TablesHoldTheirTexts) {
    // These compare the characters; a plain equality check on C strings would compare addresses.
    EXPECT_STREQ(Constants::ObjectTags::Player, "Player");
    EXPECT_STREQ(Constants::ObjectTags::Enemy, "Enemy");
    EXPECT_STREQ(Constants::MaterialProperties::Emission, "_EmissionColor");
    EXPECT_STREQ(Constants::Animations::WhirlCharge, "WhirlCharge");
}

}  // namespace
