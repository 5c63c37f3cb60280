#pragma once
#include "ui/BaseUIBehaviour.h"

namespace sl {
class ParticleSystem;
class Text;
}  // namespace sl

namespace Ondrel::UI {

// The coin counter: follows every change of the saved balance, from any source.
class CoinsUI : public BaseUIBehaviour {
public:
    sl::Ref<sl::Text> coinsText;
    sl::Ref<sl::ParticleSystem> collectVfx;

    void Init() override;
    void OnDestroy() override;
    void Fields(sl::FieldSet& f) override;

    void SLS_CoinsValueChanged(int coinsCount);
    void SetCoinsText(int coinsCount);

private:
    bool subscribed_ = false;
};

}  // namespace Ondrel::UI
