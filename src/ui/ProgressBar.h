#pragma once
#include <string>

#include "platform/object/Component.h"

namespace sl {
class Image;
class Text;
}  // namespace sl

namespace Ondrel::UI {

// A bar whose fill shows progress, with an optional label written from a format.
class ProgressBar : public sl::Component {
public:
    sl::Ref<sl::Image> bar;
    sl::Ref<sl::Text> text;
    std::string format = "{0} %";
    float fillDuration = 0.25f;

    void Fields(sl::FieldSet& f) override;

    // Tweens the fill to progress (0..1) and writes the format with it.
    void SetProgress(float progress);
    // Tweens the fill to current / count and writes the format with both numbers; a count of 0
    // or less shows an empty bar.
    void SetProgress(int current, int count);
    void ResetProgress() { SetProgress(0.0f); }

private:
    void FillTo(float amount);
};

}  // namespace Ondrel::UI
