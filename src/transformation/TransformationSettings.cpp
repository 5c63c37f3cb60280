/*
 * Keeps the lookup table from form number to form record; Awake and SetTransformations both build
 * it from the list through Rebuild.
 */
#include "transformation/TransformationSettings.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"

SL_REGISTER_COMPONENT(TransformationSettings);

// The pointer leads into the table and is good only until the next Rebuild clears it.
const Transformation* TransformationSettings::Find(int index) const {
    auto it = transformations.find(index);
    return it == transformations.end() ? nullptr : &it->second;
}

void TransformationSettings::SetTransformations(std::vector<Transformation> list) {
    transformationsList = std::move(list);
    Rebuild();
}

void TransformationSettings::Awake() { Rebuild(); }

void TransformationSettings::Rebuild() {
    transformations.clear();
    for (size_t i = 0; i < transformationsList.size(); ++i) {
        // The first list entry gets key 1; a record's own Index is not read.
        transformations[static_cast<int>(i) + 1] = transformationsList[i];
    }
}

void TransformationSettings::Fields(sl::FieldSet& f) { f.Field("transformationsList", transformationsList); }
