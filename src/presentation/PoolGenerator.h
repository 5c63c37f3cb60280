#pragma once
#include <string>
#include <vector>

#include "platform/object/Component.h"
#include "presentation/PoolObject.h"

// The scene's pools, made once when it starts.
class PoolGenerator : public sl::Component {
public:
    struct PoolData {
        std::string name;  // a label for the scene's reader
        sl::Ref<PoolObject> prefab;
        int count = 0;
        void Fields(sl::FieldSet& f);
    };
    std::vector<PoolData> pools;

    void Fields(sl::FieldSet& f) override;
    void Start() override;
};
