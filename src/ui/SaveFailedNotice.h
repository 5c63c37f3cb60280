#pragma once
#include <string>

#include "platform/object/Component.h"
#include "platform/routine/Routine.h"

namespace sl {
class CanvasGroup;
class GameObject;
class Text;
}  // namespace sl

namespace Ondrel::UI {

// A short notice that progress cannot be saved. Shown when saving starts to fail, again after
// `remindSeconds` while it keeps failing, and taken down at once when a save goes through.
class SaveFailedNotice : public sl::Component {
public:
    static constexpr const char* Message = "Progress cannot be saved";

    float showSeconds = 4.0f;  // real time on screen
    float fadeSeconds = 0.4f;
    float remindSeconds = 60.0f;  // real time between notices while saves keep failing
    sl::Ref<sl::GameObject> content;
    sl::Ref<sl::Text> messageText;
    sl::Ref<sl::Text> reasonText;
    sl::Ref<sl::CanvasGroup> group;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Fields(sl::FieldSet& f) override;

    bool shown() const;
    void SaveFailed(std::string reason);
    void SaveRecovered();

private:
    sl::Routine ShowFor();
    void Hide();

    bool subscribed_ = false;
    double lastShownAt_ = -1;
    sl::RoutineHandle showing_;
};

}  // namespace Ondrel::UI
