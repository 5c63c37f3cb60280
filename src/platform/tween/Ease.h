#pragma once
#include <string>
#include <string_view>

namespace sl {

// Robert Penner's easing equations. Numbers are fixed so scene files may write either form.
enum class Ease {
    Linear = 0,
    InSine = 1,
    OutSine = 2,
    InOutSine = 3,
    InQuad = 4,
    OutQuad = 5,
    InOutQuad = 6,
    InCubic = 7,
    OutCubic = 8,
    InOutCubic = 9,
    InQuart = 10,
    OutQuart = 11,
    InOutQuart = 12,
    InQuint = 13,
    OutQuint = 14,
    InOutQuint = 15,
    InExpo = 16,
    OutExpo = 17,
    InOutExpo = 18,
    InCirc = 19,
    OutCirc = 20,
    InOutCirc = 21,
    InBack = 22,
    OutBack = 23,
    InOutBack = 24,
    InElastic = 25,
    OutElastic = 26,
    InOutElastic = 27,
    InBounce = 28,
    OutBounce = 29,
    InOutBounce = 30,
};

inline constexpr float kDefaultBackOvershoot = 1.70158f;

// Eased fraction for t in [0, 1]. overshootOrAmplitude is the Back overshoot (default 1.70158)
// or the Elastic amplitude (default 1; below 1 counts as 1); period is the Elastic period
// (0 picks the classic 0.3, or 0.45 for InOutElastic). Negative overshootOrAmplitude: default.
float EaseValue(Ease ease, float t, float overshootOrAmplitude = -1.0f, float period = 0.0f);

const char* EaseName(Ease ease);
// Accepts the names above ("OutQuad"); false for anything else.
bool ParseEase(std::string_view name, Ease& out);

}  // namespace sl

// The name table for FieldSet::Enum, so a scene field can name an ease: f.Enum("ease", ease, SL_EASE_TABLE);
#define SL_EASE_TABLE                                                                                               \
    {                                                                                                               \
        {"Linear", ::sl::Ease::Linear}, {"InSine", ::sl::Ease::InSine}, {"OutSine", ::sl::Ease::OutSine},           \
            {"InOutSine", ::sl::Ease::InOutSine}, {"InQuad", ::sl::Ease::InQuad}, {"OutQuad", ::sl::Ease::OutQuad}, \
            {"InOutQuad", ::sl::Ease::InOutQuad}, {"InCubic", ::sl::Ease::InCubic},                                 \
            {"OutCubic", ::sl::Ease::OutCubic}, {"InOutCubic", ::sl::Ease::InOutCubic},                             \
            {"InQuart", ::sl::Ease::InQuart}, {"OutQuart", ::sl::Ease::OutQuart},                                   \
            {"InOutQuart", ::sl::Ease::InOutQuart}, {"InQuint", ::sl::Ease::InQuint},                               \
            {"OutQuint", ::sl::Ease::OutQuint}, {"InOutQuint", ::sl::Ease::InOutQuint},                             \
            {"InExpo", ::sl::Ease::InExpo}, {"OutExpo", ::sl::Ease::OutExpo}, {"InOutExpo", ::sl::Ease::InOutExpo}, \
            {"InCirc", ::sl::Ease::InCirc}, {"OutCirc", ::sl::Ease::OutCirc}, {"InOutCirc", ::sl::Ease::InOutCirc}, \
            {"InBack", ::sl::Ease::InBack}, {"OutBack", ::sl::Ease::OutBack}, {"InOutBack", ::sl::Ease::InOutBack}, \
            {"InElastic", ::sl::Ease::InElastic}, {"OutElastic", ::sl::Ease::OutElastic},                           \
            {"InOutElastic", ::sl::Ease::InOutElastic}, {"InBounce", ::sl::Ease::InBounce},                         \
            {"OutBounce", ::sl::Ease::OutBounce}, {                                                                 \
            "InOutBounce", ::sl::Ease::InOutBounce                                                                  \
        }                                                                                                           \
    }
