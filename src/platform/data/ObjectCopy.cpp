/*
 * Copies an object and its subtree in two passes. CopyTree first creates dormant objects and fresh
 * components, recording each original with its copy in a map. SceneLoader::Instantiate then copies
 * the component fields with that map at hand, so a field that refers to another object of the tree
 * can be pointed at the copy. Activation comes last, once the fields hold their values.
 */
#include <functional>
#include <string>
#include <vector>

#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/data/SceneLoader.h"
#include "platform/device/Log.h"
#include "platform/loop/World.h"
#include "platform/object/Component.h"
#include "platform/object/GameObject.h"
#include "platform/object/Scene.h"

namespace sl {

namespace {

// Kept in a list beside the map so that the field pass goes object by object, parents before
// children.
struct Pair {
    const GameObject* from;
    GameObject* to;
};

// The copy's tree, dormant, with every original object and component mapped to its copy.
using MakeDormant = std::function<GameObject&(const std::string&, Transform*)>;

GameObject& CopyTree(const MakeDormant& make, const GameObject& from, Transform* parent, ObjectMap& map,
                     std::vector<Pair>& pairs, std::vector<GameObject*>& created, std::string& skipped) {
    GameObject& to = make(from.name(), parent);
    created.push_back(&to);
    pairs.push_back({&from, &to});
    map[&from] = &to;
    map[&from.transform()] = &to.transform();
    to.SetTag(from.tag());
    to.SetLayer(from.layer());
    to.SetActive(from.activeSelf());
    to.transform().SetLocalPosition(from.transform().localPosition());
    to.transform().SetLocalRotation(from.transform().localRotation());
    to.transform().SetLocalScale(from.transform().localScale());
    const ComponentRegistry& registry = ComponentRegistry::Get();
    for (const auto& c : from.components()) {
        // A component left out here, pending destruction or of an unregistered type, gets no map
        // entry; the field pass relies on that to keep its two lists in step.
        if (c->IsDestroyPending()) continue;
        const std::string_view type = registry.NameOf(*c);
        std::unique_ptr<Component> made = type.empty() ? nullptr : registry.Create(type);
        if (!made) {
            if (!skipped.empty()) skipped += ", ";
            skipped += from.Path();
            continue;
        }
        if (!c->enabled()) made->SetEnabled(false);
        // The address is taken before the move below, which empties made.
        map[c.get()] = made.get();
        to.AddComponent(std::move(made));
    }
    for (const Transform* child : from.transform().children()) {
        CopyTree(make, child->gameObject(), &to.transform(), map, pairs, created, skipped);
    }
    return to;
}

}  // namespace

GameObject* SceneLoader::Instantiate(const GameObject& original, Transform* parent) {
    Scene& scene = parent ? parent->gameObject().scene() : original.scene();
    ObjectMap map;
    std::vector<Pair> pairs;
    std::vector<GameObject*> created;
    std::string skipped;
    const MakeDormant make = [&scene](const std::string& name, Transform* p) -> GameObject& {
        return scene.CreateDormant(name, p);
    };
    GameObject& root = CopyTree(make, original, parent, map, pairs, created, skipped);
    if (!skipped.empty())
        Log::Warning("copy of \"{}\": components of unregistered types left out on {}", original.Path(), skipped);
    // Fields once every copy exists, so references anywhere in the tree find their copies.
    for (const Pair& p : pairs) {
        std::vector<Component*> made;
        for (const auto& c : p.to->components()) made.push_back(c.get());
        size_t i = 0;
        for (const auto& c : p.from->components()) {
            auto it = map.find(c.get());
            // i advances for copied components alone. If the original has A, B, C and B was left
            // out, A pairs with made[0] and C with made[1].
            if (it == map.end()) continue;
            Component* to = made[i++];
            std::vector<FieldSlot> a, b;
            FieldSet fa(a), fb(b);
            to->Fields(fa);
            c->Fields(fb);
            // Both lists come from the same type's Fields method, so slot k is matched with slot
            // k, up to the shorter list.
            for (size_t k = 0; k < a.size() && k < b.size(); ++k) a[k].copy(a[k].at, b[k].at, map);
        }
    }
    world_.ActivateLoaded(created);
    return &root;
}

}  // namespace sl
