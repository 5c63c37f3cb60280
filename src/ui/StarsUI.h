#pragma once
#include <string>
#include <vector>

#include "platform/object/Component.h"

namespace sl {
class Image;
}

namespace Ondrel::UI {

// A row of stars showing a rating: the first `count` full, the rest as empty backgrounds.
class StarsUI : public sl::Component {
public:
    std::vector<sl::Ref<sl::Image>> stars;
    std::string starIcon;
    std::string starBackgroundIcon;

    void Fields(sl::FieldSet& f) override;
    void SetCount(int count);
    int count() const { return count_; }

private:
    int count_ = 0;
};

}  // namespace Ondrel::UI
