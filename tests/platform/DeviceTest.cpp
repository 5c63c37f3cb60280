/*
 * Pins down the behaviour of the device layer that other code relies on: calendar arithmetic and
 * text for dates, a clock that can be frozen, a seeded random source and haptic pulses. Expected
 * values are written out as literals, so a change in rounding, in the generator or in a name shows
 * up as a failure. The objects are built directly, and a world appears once, to show that its
 * random source takes its seed from the options.
 */
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <string>
#include <vector>

#include "platform/device/Clock.h"
#include "platform/device/Haptics.h"
#include "platform/device/Random.h"
#include "platform/loop/World.h"

using sl::DateTime;

// 29 February in a leap year with single-digit minute and second checks the zero padding and the
// leap day together; parsing the result must give back an equal value.
TEST(DateTime, FormatsAndParsesTheSameText) {
    const DateTime d = DateTime::FromParts(2024, 2, 29, 23, 5, 9);
    EXPECT_EQ(d.Format(), "2024-02-29T23:05:09");
    EXPECT_EQ(d.year(), 2024);
    EXPECT_EQ(d.month(), 2);
    EXPECT_EQ(d.day(), 29);
    EXPECT_EQ(d.hour(), 23);
    EXPECT_EQ(d.minute(), 5);
    EXPECT_EQ(d.second(), 9);
    ASSERT_TRUE(DateTime::Parse(d.Format()).has_value());
    EXPECT_EQ(*DateTime::Parse(d.Format()), d);
    EXPECT_EQ(DateTime::Parse("2024-02-29 23:05:09"), d);  // a space may stand for the T
    // The first representable day is tick 0, so tick counts are measured from 0001-01-01.
    EXPECT_EQ(DateTime::Parse("0001-01-01T00:00:00")->ticks(), 0);
    EXPECT_EQ(DateTime::Parse("9999-12-31T23:59:59")->Format(), "9999-12-31T23:59:59");
}

TEST(DateTime, RefusesMalformedText) {
    // Each text breaks one rule: a leap day in a common year, month 13 or 0, 31 April, hour 24,
    // minute 60, second 61, a wrong separator, a trailing zone letter, missing seconds or year 0.
    // Parse answers with an empty optional instead of clamping to the nearest valid date.
    for (const char* text :
         {"", "yesterday", "2023-02-29T10:00:00", "2024-13-01T00:00:00", "2024-00-10T00:00:00", "2024-04-31T00:00:00",
          "2024-01-01T24:00:00", "2024-01-01T12:60:00", "2024-01-01T12:00:61", "2024-01-01X12:00:00",
          "2024-01-01T12:00:00Z", "2024-01-01T12:00", "0000-01-01T00:00:00"}) {
        EXPECT_FALSE(DateTime::Parse(text).has_value()) << text;
    }
}

TEST(DateTime, AddsHoursAcrossDaysMonthsYearsAndLeapDays) {
    const DateTime d = DateTime::FromParts(2023, 12, 31, 22, 30, 0);
    EXPECT_EQ(d.AddHours(2).Format(), "2024-01-01T00:30:00");
    // 60 days from 31 December: 31 of them reach 31 January and the other 29 reach 29 February
    // 2024. One day more gives 1 March.
    EXPECT_EQ(d.AddHours(24 * 60).Format(), "2024-02-29T22:30:00");
    EXPECT_EQ(d.AddHours(24 * 61).Format(), "2024-03-01T22:30:00");
    // Fractions of an hour count, and negative amounts go back: 22:30 less 22.5 hours is midnight
    // of the same day.
    EXPECT_EQ(d.AddHours(-22.5).Format(), "2023-12-31T00:00:00");
    EXPECT_EQ(d.AddHours(0.5).Format(), "2023-12-31T23:00:00");
    EXPECT_EQ(d.AddDays(1).Date().Format(), "2024-01-01T00:00:00");
    EXPECT_EQ(DateTime::FromParts(2100, 2, 28).AddHours(24).Format(), "2100-03-01T00:00:00");  // not a leap year
    EXPECT_EQ(DateTime::FromParts(2000, 2, 28).AddHours(24).Format(), "2000-02-29T00:00:00");  // but this one is
    // Before the first day the calendar goes on backwards instead of breaking.
    EXPECT_EQ(DateTime().AddHours(-1).Format(), "0000-12-31T23:00:00");
}

TEST(DateTime, ComparesByInstant) {
    const DateTime a = DateTime::FromParts(2024, 5, 1, 8, 0, 0);
    const DateTime b = a.AddHours(24);
    EXPECT_LT(a, b);
    EXPECT_GT(b, a);
    EXPECT_EQ(a.AddHours(24), b);
    EXPECT_NE(a, b);
    EXPECT_LE(a, a);
    EXPECT_EQ(b.ticks() - a.ticks(), 24 * DateTime::kTicksPerHour);
}

TEST(Clock, CanBeSetAndAdvancedForTests) {
    sl::Clock clock;
    EXPECT_FALSE(clock.isFixed());
    EXPECT_GT(clock.Now().year(), 2000);
    const DateTime t = DateTime::FromParts(2025, 6, 1, 12, 0, 0);
    clock.SetNow(t);
    EXPECT_EQ(clock.Now(), t);
    // The amount is in seconds: 90 turn 12:00:00 into 12:01:30. The clock stays fixed and moves
    // only when told to.
    clock.Advance(90);
    EXPECT_EQ(clock.Now().Format(), "2025-06-01T12:01:30");
    clock.UseSystemTime();
    EXPECT_FALSE(clock.isFixed());
}

TEST(Random, TheSameSeedGivesTheSameSequenceEverywhere) {
    // Fixed figures: traces of seeded runs must not change between machines or library versions.
    sl::Random r(42);
    std::vector<int> draws;
    for (int i = 0; i < 6; ++i) draws.push_back(r.Range(0, 100));
    // Changing the generator, or the way Range maps its output to an int, breaks this list even if
    // the spread stays good.
    EXPECT_EQ(draws, (std::vector<int>{6, 24, 50, 62, 81, 28}));
    EXPECT_DOUBLE_EQ(sl::Random(7).Value(), 0.75438530415285798);

    sl::Random a(5), b(5), c(6);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        const double va = a.Value();
        EXPECT_EQ(va, b.Value());
        // One difference in 100 draws is enough, because two different seeds may still agree on a
        // single draw.
        differs = differs || va != c.Value();
    }
    EXPECT_TRUE(differs);
    // By now a is 100 draws into its sequence; seeding again must restart it exactly like a newly
    // built source.
    a.Seed(5);
    sl::Random fresh(5);
    EXPECT_EQ(a.Value(), fresh.Value());
    // The world's source is seeded from its options.
    sl::WorldOptions o;
    o.seed = 42;
    sl::World w(o);
    // The same 6 that opens the list above for seed 42, so building the world must not use up a
    // draw from this source.
    EXPECT_EQ(w.random().Range(0, 100), 6);
}

TEST(Random, RangesStayInsideTheirBoundsAndReachEveryValue) {
    sl::Random r(1);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        // The int range leaves out its upper end: -3 to 3 can come up, 4 cannot.
        const int v = r.Range(-3, 4);
        ASSERT_GE(v, -3);
        ASSERT_LT(v, 4);
        seen.insert(v);
        const double u = r.Value();
        ASSERT_GE(u, 0.0);
        ASSERT_LT(u, 1.0);
        // The float range may return its upper end, hence the looser check below.
        const float f = r.Range(2.0f, 3.0f);
        ASSERT_GE(f, 2.0f);
        ASSERT_LE(f, 3.0f);
    }
    // Seven distinct values, -3 to 3; with 2000 draws a value that never shows up points to a
    // wrong mapping, not to bad luck.
    EXPECT_EQ(seen.size(), 7u);
    EXPECT_EQ(r.Range(5, 5), 5);  // an empty range gives its start
    EXPECT_EQ(r.Range(5, 2), 5);
    // The width of this range does not fit in an int, so computing it as a plain int difference
    // would overflow.
    EXPECT_LT(r.Range(INT_MIN, INT_MAX), INT_MAX);
}

TEST(Haptics, RecordsPulsesOnlyWhileSwitchedOn) {
    sl::Haptics h;
    EXPECT_TRUE(h.enabled());
    h.Play(sl::HapticType::Light);
    h.Play(sl::HapticType::Success);
    h.SetEnabled(false);
    // Dropped for good: switching on again does not replay what was asked for while off.
    h.Play(sl::HapticType::Warning);
    h.SetEnabled(true);
    h.Play(sl::HapticType::Selection);
    EXPECT_EQ(h.played(),
              (std::vector<sl::HapticType>{sl::HapticType::Light, sl::HapticType::Success, sl::HapticType::Selection}));
    h.ClearRecord();
    EXPECT_TRUE(h.played().empty());
    std::vector<std::string> names;
    for (auto t : {sl::HapticType::Light, sl::HapticType::Medium, sl::HapticType::Selection, sl::HapticType::Success,
                   sl::HapticType::Warning}) {
        names.push_back(sl::HapticName(t));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"light", "medium", "selection", "success", "warning"}));
}

// The motor is the device's vibrator: it hears exactly the pulses that are recorded, none while off.
TEST(Haptics, MotorFeelsOnlyThePulsesPlayedWhileSwitchedOn) {
    sl::Haptics h;
    std::vector<sl::HapticType> felt;
    h.SetMotor([&](sl::HapticType t) { felt.push_back(t); });
    h.Play(sl::HapticType::Medium);
    h.SetEnabled(false);
    h.Play(sl::HapticType::Warning);
    h.Play(sl::HapticType::Light);
    h.SetEnabled(true);
    h.Play(sl::HapticType::Success);
    EXPECT_EQ(felt, h.played());
    EXPECT_EQ(felt, (std::vector<sl::HapticType>{sl::HapticType::Medium, sl::HapticType::Success}));
}

TEST(Haptics, PatternsAreShortPulsesThatStartWithTheMotorOn) {
    for (auto t : {sl::HapticType::Light, sl::HapticType::Medium, sl::HapticType::Selection, sl::HapticType::Success,
                   sl::HapticType::Warning}) {
        const std::vector<int>& p = sl::HapticPattern(t);
        SCOPED_TRACE(sl::HapticName(t));
        ASSERT_FALSE(p.empty());
        // Times alternate between motor on and motor off, beginning with on, so an odd count means
        // the last one is on as well.
        EXPECT_EQ(p.size() % 2, 1u) << "a pattern ends with the motor on";
        int total = 0;
        for (int ms : p) {
            EXPECT_GT(ms, 0);
            // The pauses between pulses count towards the total too.
            total += ms;
        }
        EXPECT_LE(total, 250) << "a pulse must not outlast the moment it marks";
    }
    EXPECT_LT(sl::HapticPattern(sl::HapticType::Light)[0], sl::HapticPattern(sl::HapticType::Medium)[0]);
    EXPECT_GT(sl::HapticPattern(sl::HapticType::Success).size(), 1u);
    EXPECT_GT(sl::HapticPattern(sl::HapticType::Warning).size(), 1u);
}
