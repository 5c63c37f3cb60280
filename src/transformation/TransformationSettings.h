#pragma once
#include <map>
#include <vector>

#include "platform/object/Component.h"
#include "transformation/Transformation.h"

// A level's form table. The list is edited in the scene in form order; on creation it is keyed
// from 1 so that form numbers read as the player sees them.
class TransformationSettings : public sl::Component {
public:
    std::vector<Transformation> transformationsList;

    const std::map<int, Transformation>& Transformations() const { return transformations; }
    // The form under this key, or null when the table has none.
    const Transformation* Find(int index) const;
    int Count() const { return static_cast<int>(transformations.size()); }

    // Replaces the list and the table (code-built levels and tests).
    void SetTransformations(std::vector<Transformation> list);

    void Awake() override;
    void Fields(sl::FieldSet& f) override;

private:
    void Rebuild();

    std::map<int, Transformation> transformations;
};
