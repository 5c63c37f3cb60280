#pragma once
#include <string>

#include "platform/object/Component.h"
#include "platform/sdk/BrisvaleManager.h"

// Reports the revenue of every displayed advert to event analytics.
class ImpressionHelper : public sl::Component {
public:
    void Start() override;

private:
    void OnRevenuePaid(std::string adUnitId, sl::AdInfo info);
};
