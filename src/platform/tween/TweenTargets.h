#pragma once

namespace sl {

// Something with one alpha that fades as a whole (a canvas group). Implemented by components,
// so tweens can hold it through Ref<IAlphaTarget> and die with it.
class IAlphaTarget {
public:
    virtual ~IAlphaTarget() = default;
    virtual float GetAlpha() const = 0;
    virtual void SetAlpha(float alpha) = 0;
};

// Something with a fill amount in [0, 1] (a filled image: bars, timers).
class IFillTarget {
public:
    virtual ~IFillTarget() = default;
    virtual float GetFillAmount() const = 0;
    virtual void SetFillAmount(float amount) = 0;
};

}  // namespace sl
