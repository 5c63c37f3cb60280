/*
 * Opens the rating prompt and records it in log and trace; a call while it is already open still
 * adds to the count.
 */
#include "platform/sdk/RatingPromptService.h"

#include "platform/device/Log.h"
#include "platform/device/Trace.h"
#include "platform/loop/World.h"
#include "platform/object/Component.h"

namespace sl {

void RatingPromptService::ForceShow() {
    ++shown_;
    open_ = true;
    Log::Info("Store rating prompt shown");
    host_.world().trace().Write("rating_prompt", nlohmann::ordered_json::object());
}

}  // namespace sl
