/*
 * Paints a row of star images from a count and remembers the count as given, even when it exceeds
 * the row.
 */
#include "ui/StarsUI.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/ui/Image.h"

namespace Ondrel::UI {

SL_REGISTER_COMPONENT(StarsUI);

void StarsUI::Fields(sl::FieldSet& f) {
    f.Field("stars", stars);
    f.Field("starIcon", starIcon);
    f.Field("starBackgroundIcon", starBackgroundIcon);
}

void StarsUI::SetCount(int count) {
    count_ = count;
    for (size_t i = 0; i < stars.size(); ++i) {
        // Comparing as int matters for a negative count: as size_t it would become huge and fill
        // every star.
        if (stars[i]) stars[i]->SetSprite(static_cast<int>(i) < count ? starIcon : starBackgroundIcon);
    }
}

}  // namespace Ondrel::UI
