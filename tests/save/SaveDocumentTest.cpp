/*
 * Pins down the text form of the save document: the exact text of a fresh state, the spelling of
 * floats, and that what is written reads back unchanged. Floats are mostly compared as bit
 * patterns, because == takes 0 and -0 for equal. The random tests use fixed seeds, so a failure
 * repeats on the next run. Float text is parsed here with the standard library's from_chars, which
 * gives a yardstick apart from the document reader.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>

#include "SaveTestSupport.h"
#include "save/SaveDocument.h"

using savetest::kFresh;

namespace {

float ReadBack(const std::string& text) {
    float f = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), f);
    EXPECT_EQ(r.ec, std::errc()) << text;
    EXPECT_EQ(r.ptr, text.data() + text.size()) << text;
    return f;
}

// Counts the digits that carry the value: the exponent is cut off, sign and point are dropped, and
// zeros at both ends do not count. "-0.00120" leaves 000120, then 120, and gives 2; "16777216.0"
// gives 8. A text of zeros only counts as one digit.
int SignificantDigits(const std::string& text) {
    std::string mantissa = text.substr(0, text.find('e'));
    std::string digits;
    for (char c : mantissa) {
        if (c >= '0' && c <= '9') digits += c;
    }
    const size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos) return 1;
    digits = digits.substr(first);
    const size_t last = digits.find_last_not_of('0');
    return static_cast<int>(last + 1);
}

// Every member differs from its default, so a member the reader skipped would show.
const std::string kEveryMemberSet =
    R"({"Game":{"Level":{"Value":24},"Coins":{"Value":1530},"FTUE_UpgradeButtonsCompleted":{"Value":true},"FTUE_ShopPurchaseCompleted":{"Value":true},"FilledSkinIndex":{"Value":3},"FilledSkinProgress":{"Value":0.75},"UnlockedSkins":[0,1,2]},"Settings":{"SoundEnabled":{"Value":false},"VibrationEnabled":{"Value":false}},"Shop":{"PowerBoost":{"Value":4},"PowerBoostCost":{"Value":450},"MultiplierBoost":{"Value":5.6},"MultiplierBoostCost":{"Value":300},"GetGoldAmount":{"Value":1200},"BuyItemCost":{"Value":1500},"CurrentGloves":{"Value":2},"CurrentHat":{"Value":3},"CurrentPlayerSkin":{"Value":1},"UnlockedGloves":[0,2],"UnlockedHats":[0,3],"UnlockedPlayerSkins":[0,1,4]}})";

}  // namespace

// The text is compared as a whole, so a change in member order, spacing, default values or float
// spelling fails here.
TEST(SaveDocument, FreshStateIsWrittenAsTheKnownText) {
    SaveLoadData fresh;
    EXPECT_EQ(SaveDocument::Write(fresh), kFresh);
}

TEST(SaveDocument, FloatsAreWrittenAsShortestTextWithPointZero) {
    struct Case {
        float value;
        const char* text;
    };
    // The rows straddle both switches of notation: 0.000001 is still written out while 1e-7 has an
    // exponent, and 1e20 is written out while 1e21 is not. Whole numbers without an exponent get
    // ".0". The last four rows are the ends of the range: the largest finite values of both signs,
    // the smallest normal and the smallest subnormal.
    const Case cases[] = {
        {0.0f, "0.0"},
        {-0.0f, "-0.0"},
        {0.5f, "0.5"},
        {6.0f, "6.0"},
        {5.6f, "5.6"},
        {0.1f, "0.1"},
        {1.0f, "1.0"},
        {-2.25f, "-2.25"},
        {1e-7f, "1e-7"},
        {1e-6f, "0.000001"},
        {0.0001f, "0.0001"},
        {123456.7f, "123456.7"},
        {16777216.0f, "16777216.0"},
        {1e20f, "100000000000000000000.0"},
        {1e21f, "1e+21"},
        {3.4028235e38f, "3.4028235e+38"},
        {-3.4028235e38f, "-3.4028235e+38"},
        {1.17549435e-38f, "1.1754944e-38"},
        {1e-45f, "1e-45"},
    };
    for (const Case& c : cases) {
        const std::string text = SaveDocument::FormatFloat(c.value);
        EXPECT_EQ(text, c.text) << "for " << c.value;
        // Comparing bits is what makes the -0.0 row count, since a lost sign would pass an
        // ordinary comparison.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(ReadBack(text)), std::bit_cast<std::uint32_t>(c.value)) << text;
    }
}

TEST(SaveDocument, EveryFiniteFloatTextIsShortestAndReadsBackExactly) {
    std::mt19937 rng(20240611);
    for (int i = 0; i < 200000; ++i) {
        // Random bits rather than random numbers spread the samples over all exponents, subnormals
        // and both signs. Patterns that come out as infinity or NaN are skipped.
        float f = std::bit_cast<float>(static_cast<std::uint32_t>(rng()));
        if (!std::isfinite(f)) continue;
        const std::string text = SaveDocument::FormatFloat(f);
        ASSERT_EQ(std::bit_cast<std::uint32_t>(ReadBack(text)), std::bit_cast<std::uint32_t>(f)) << text;
        ASSERT_NE(text.find_first_of(".e"), std::string::npos) << text;
        // One significant digit fewer must not be enough.
        const int digits = SignificantDigits(text);
        // In scientific form the precision counts digits after the point, so digits - 2 prints one
        // significant digit fewer: a text with 3 digits, such as 5.62, is retried with precision 1
        // as 5.6e+00. A single digit cannot be shortened and would make the precision negative.
        if (digits > 1) {
            char shorter[64];
            const auto r =
                std::to_chars(shorter, shorter + sizeof shorter, f, std::chars_format::scientific, digits - 2);
            // If the shortened text rounds up past the largest float, from_chars leaves this at 0,
            // which rightly counts as a different value.
            float back = 0;
            std::from_chars(shorter, r.ptr, back);
            ASSERT_NE(std::bit_cast<std::uint32_t>(back), std::bit_cast<std::uint32_t>(f))
                << text << " could be " << std::string(shorter, r.ptr);
        }
    }
}

TEST(SaveDocument, StoredFloatsReadBackToTheSameSinglePrecisionValue) {
    std::mt19937 rng(7);
    for (int i = 0; i < 3000; ++i) {
        const float f = std::bit_cast<float>(static_cast<std::uint32_t>(rng()));
        if (!std::isfinite(f) || f == 0.0f) continue;  // -0 equals the default: no change
        SaveLoadData written;
        written.Game.FilledSkinProgress.SetValue(f);
        // The opposite sign goes into the second member, so a mix-up of the two would show.
        written.Shop.MultiplierBoost.SetValue(-f);
        SaveLoadData read;
        ASSERT_TRUE(SaveDocument::Read(SaveDocument::Write(written), read).clean());
        ASSERT_EQ(std::bit_cast<std::uint32_t>(read.Game.FilledSkinProgress.Value()), std::bit_cast<std::uint32_t>(f));
        ASSERT_EQ(std::bit_cast<std::uint32_t>(read.Shop.MultiplierBoost.Value()), std::bit_cast<std::uint32_t>(-f));
    }
    // Decimal texts near a float midpoint: a detour through double would round them twice.
    SaveLoadData read;
    // The midpoint 1 + 2^-24 lies halfway between 1 and the next float, 1 + 2^-23. This text is
    // about 1e-19 above it, so a direct read rounds up to 1.0000001. A double cannot hold so small
    // an excess: it would land on the midpoint itself, and the tie would then go to the even
    // neighbour, 1.0.
    const std::string nearMidpoint = "1.00000005960464477550";  // just above 1 + 2^-24
    ASSERT_TRUE(
        SaveDocument::Read(savetest::With(kFresh, {{"\"FilledSkinProgress\":{\"Value\":0.0}",
                                                    "\"FilledSkinProgress\":{\"Value\":" + nearMidpoint + "}"}}),
                           read)
            .clean());
    EXPECT_EQ(read.Game.FilledSkinProgress.Value(), ReadBack(nearMidpoint));
}

TEST(SaveDocument, EveryMemberSurvivesARoundTrip) {
    SaveLoadData data;
    const auto result = SaveDocument::Read(kEveryMemberSet, data);
    EXPECT_TRUE(result.clean());
    // The rewritten text covers all members at once. The single values below catch what it cannot:
    // a reader and a writer that confuse the same two members would still reproduce the text.
    EXPECT_EQ(SaveDocument::Write(data), kEveryMemberSet);
    EXPECT_EQ(data.Game.Level.Value(), 24);
    EXPECT_EQ(data.Shop.MultiplierBoost.Value(), 5.6f);
    EXPECT_EQ(data.Shop.UnlockedHats, (std::vector<int>{0, 3}));
}

TEST(SaveDocument, AnyMemberOrderAndWhitespaceIsReadAndWrittenBackInRecordOrder) {
    // Holds the values of kEveryMemberSet with the groups, and the members inside them, in reverse
    // order, plus extra spaces and line breaks. A member added to the document has to go into both
    // texts, or the comparison at the end fails.
    const std::string shuffled =
        R"({ "Shop" : { "UnlockedPlayerSkins":[0,1,4], "UnlockedHats":[0,3], "UnlockedGloves":[0,2],
      "CurrentPlayerSkin":{"Value":1}, "CurrentHat":{"Value":3}, "CurrentGloves":{"Value":2}, "BuyItemCost":{"Value":1500},
      "GetGoldAmount":{"Value":1200}, "MultiplierBoostCost":{"Value":300}, "MultiplierBoost":{"Value":5.6},
      "PowerBoostCost":{"Value":450}, "PowerBoost":{"Value":4} },
    "Settings": { "VibrationEnabled":{"Value":false}, "SoundEnabled":{"Value":false} },
    "Game": { "UnlockedSkins":[0,1,2], "FilledSkinProgress":{"Value":0.75}, "FilledSkinIndex":{"Value":3},
      "FTUE_ShopPurchaseCompleted":{"Value":true}, "FTUE_UpgradeButtonsCompleted":{"Value":true},
      "Coins":{"Value":1530}, "Level":{"Value":24} } }
)";
    SaveLoadData data;
    EXPECT_TRUE(SaveDocument::Read(shuffled, data).clean());
    EXPECT_EQ(SaveDocument::Write(data), kEveryMemberSet);
}
