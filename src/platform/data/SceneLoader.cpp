/*
 * Builds game objects from JSON scene and prefab files. JsonFileCache hands out the parsed
 * document, BuildObject walks its entries recursively, and ApplyComponents and ApplyOverrides fill
 * in component fields. References by id wait in the LoadContext until ResolveRefs, since their
 * target may come later in the file. The build steps report trouble through ctx.Fail and return;
 * LoadInto and Instantiate then call Discard on what was created. Objects stay dormant during the
 * build: Instantiate activates them at the end, while LoadInto leaves that to its caller.
 */
#include "platform/data/SceneLoader.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <string_view>
#include <unordered_set>

#include "platform/data/BuildList.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/Layers.h"
#include "platform/device/Files.h"
#include "platform/device/Log.h"
#include "platform/loop/World.h"
#include "platform/object/Component.h"
#include "platform/object/GameObject.h"
#include "platform/object/Scene.h"

namespace sl {

JsonFileCache::JsonFileCache(World& world) : WorldSystem(world) {}
JsonFileCache::~JsonFileCache() = default;

using nlohmann::json;

// The returned pointer belongs to the cache and stays good as more files are added, because the
// map holds each document by pointer. Only a successful parse is stored here, so a file that
// failed is read again on the next call, while one that parsed is answered from memory even if it
// has changed on disk.
const json* JsonFileCache::Get(const std::string& path, std::string* error) {
    auto it = files_.find(path);
    if (it != files_.end()) return it->second.get();
    std::string text;
    if (std::string problem = ReadRegularFile(path, text); !problem.empty()) {
        if (error) *error = path + ": " + problem;
        return nullptr;
    }
    try {
        auto doc = std::make_unique<json>(json::parse(text));
        const json* raw = doc.get();
        files_[path] = std::move(doc);
        return raw;
    } catch (const json::exception& e) {
        // parse_error, and out_of_range for a number no double holds (1e999)
        if (error) *error = path + ": unreadable JSON: " + e.what();
        return nullptr;
    }
}

namespace {
// The loader reads these two keys itself, so CheckUnknown is told of them.
const std::set<std::string> kComponentReserved = {"type", "enabled"};

// Prefab paths in content files stay in the content folder: no absolute path, no "..".
bool InsideContent(const std::string& path) {
    if (path.empty() || path.front() == '/') return false;
    size_t start = 0;
    while (start <= path.size()) {
        // Each pass looks at one segment between slashes. For "a/../b" the second has start 2 and
        // end 4 and is refused; "a..b" is a single segment and passes. After a trailing slash
        // start equals the size, a position compare still accepts.
        const size_t end = std::min(path.find('/', start), path.size());
        if (path.compare(start, end - start, "..") == 0 && end - start == 2) return false;
        start = end + 1;
    }
    return true;
}

std::string ObjectWhere(const std::string& file, const std::string& path) {
    return file + ": " + (path.empty() ? "(root)" : path);
}

constexpr int kMaxDepth = 200;

// Counts t itself: 0 for null, 1 for an object without a parent.
int Depth(const Transform* t) {
    int d = 0;
    for (; t; t = t->parent()) ++d;
    return d;
}

// Path of the object an entry will make, for errors found before it exists.
std::string EntryPath(const json& entry, const std::string& parentPath) {
    // For an unnamed prefab entry the prefab's path supplies the name, since the prefab file may
    // not have been read when the error arises.
    std::string name = "GameObject";
    if (entry.contains("name") && entry["name"].is_string()) {
        name = entry["name"].get<std::string>();
    } else if (entry.contains("prefab") && entry["prefab"].is_string()) {
        name = SceneNameFromPath(entry["prefab"].get<std::string>());
    }
    return parentPath.empty() ? name : parentPath + "/" + name;
}

// A failure halfway leaves the earlier components written to out; BuildObject gives up on the
// entry then, so it never uses them.
bool ReadVec3(const json& j, Vec3& out) {
    if (j.is_number()) {
        out = Vec3(j.get<float>());
        return true;
    }
    if (!j.is_array() || j.size() != 3) return false;
    for (size_t i = 0; i < 3; ++i) {
        if (!j[i].is_number()) return false;
        out[static_cast<int>(i)] = j[i].get<float>();
    }
    return true;
}
}  // namespace

bool SceneLoader::ApplyComponents(const json& list, GameObject& object, LoadContext& ctx, const Where& where) {
    if (!list.is_array()) {
        ctx.Fail(where() + ": components", "expected a list");
        return false;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        const json& entry = list[i];
        const auto at = [&] { return where() + ": components[" + std::to_string(i) + "]"; };
        const auto typeAt = entry.is_object() ? entry.find("type") : entry.end();
        if (!entry.is_object() || typeAt == entry.end() || !typeAt->is_string()) {
            ctx.Fail(at(), "expected {\"type\": name, ...fields}");
            return false;
        }
        const std::string& type = typeAt->get_ref<const std::string&>();
        auto component = ComponentRegistry::Get().Create(type);
        if (!component) {
            ctx.Fail(at(), "unknown component type \"" + type + "\"");
            return false;
        }
        if (const auto enabled = entry.find("enabled"); enabled != entry.end()) {
            if (!enabled->is_boolean()) {
                ctx.Fail(where() + ": " + type + ".enabled",
                         std::string("expected true or false, got ") + detail::JsonTypeName(*enabled));
                return false;
            }
            component->SetEnabled(enabled->get<bool>());
        }
        Component& c = object.AddComponent(std::move(component));
        FieldSet fields(entry, ctx, std::function<std::string()>([&where, &type] { return where() + ": " + type; }));
        c.Fields(fields);
        fields.CheckUnknown(kComponentReserved);
        // Fields and CheckUnknown leave their errors in ctx instead of returning them, so this is
        // where a bad value stops the list.
        if (ctx.failed()) return false;
    }
    return true;
}

// The JSON library keeps object members sorted by key, so overrides apply in sorted order of path
// and type, not in the order written. A failure leaves the earlier ones in place for the caller to
// discard.
bool SceneLoader::ApplyOverrides(const json& overrides, GameObject& root, LoadContext& ctx, const Where& where) {
    // {"Child/Path" or "": {"ComponentType": {field: value}}}
    if (!overrides.is_object()) {
        ctx.Fail(where() + ": overrides", "expected an object {path: {type: {fields}}}");
        return false;
    }
    for (auto it = overrides.begin(); it != overrides.end(); ++it) {
        GameObject* target = &root;
        if (!it.key().empty()) {
            Transform* t = root.transform().Find(it.key());
            if (!t) {
                ctx.Fail(where() + ": overrides." + it.key(), "no such child in the prefab");
                return false;
            }
            target = &t->gameObject();
        }
        if (!it->is_object()) {
            ctx.Fail(where() + ": overrides." + it.key(), "expected an object {type: {fields}}");
            return false;
        }
        for (auto ct = it->begin(); ct != it->end(); ++ct) {
            const auto* entry = ComponentRegistry::Get().Find(ct.key());
            const std::string at = ObjectWhere(ctx.file, target->Path()) + ": " + ct.key();
            if (!entry) {
                ctx.Fail(at, "unknown component type \"" + ct.key() + "\"");
                return false;
            }
            // The first component that entry->is accepts takes the override, so with two of one
            // type the second cannot be reached from here.
            Component* found = nullptr;
            for (const auto& c : target->components()) {
                if (entry->is(c.get())) {
                    found = c.get();
                    break;
                }
            }
            if (!found) {
                ctx.Fail(at, "the prefab object has no such component to override");
                return false;
            }
            if (!ct->is_object()) {
                ctx.Fail(at, "expected an object of fields");
                return false;
            }
            if (ct->contains("enabled")) {
                const json& e = (*ct)["enabled"];
                if (!e.is_boolean()) {
                    ctx.Fail(at + ".enabled", std::string("expected true or false, got ") + detail::JsonTypeName(e));
                    return false;
                }
                found->SetEnabled(e.get<bool>());
            }
            FieldSet fields(*ct, ctx, at);
            ctx.overriding = true;
            found->Fields(fields);
            ctx.overriding = false;
            fields.CheckUnknown(kComponentReserved);
            if (ctx.failed()) return false;
        }
    }
    return true;
}

// Builds one entry and, recursively, its children, or returns null after ctx.Fail. An entry with a
// prefab creates no object itself: a nested call builds the prefab's root, and the entry's own
// keys are then applied on top. Objects go into created as they are made, and that list is what
// Discard works from after a failure. rootName, when set, is the name an enclosing instance forces
// on this entry.
GameObject* SceneLoader::BuildObject(const json& entry, Scene& scene, Transform* parent, Scope& scope, LoadContext& ctx,
                                     std::vector<GameObject*>& created, const std::string& file,
                                     std::vector<std::string>& prefabStack, const std::string* rootName) {
    // Places for error lines are put together only for one: most loads write none.
    const auto parentPath = [parent] { return parent ? parent->gameObject().Path() : std::string(); };
    if (!entry.is_object()) {
        ctx.Fail(ObjectWhere(file, parentPath()), "expected an object entry");
        return nullptr;
    }
    const auto entryWhere = [&] {
        const std::string up = parentPath();
        return ObjectWhere(file, rootName ? (up.empty() ? *rootName : up + "/" + *rootName) : EntryPath(entry, up));
    };
    // Deeper trees are surely broken files; refusing them keeps the recursion off the stack's end.
    if (Depth(parent) >= kMaxDepth) {
        // An object at level 200 is built, since its parent's depth is 199; a child of it is
        // refused. Ancestors of a parent passed to Instantiate count too.
        ctx.Fail(entryWhere(), "objects nested deeper than " + std::to_string(kMaxDepth) + " levels");
        return nullptr;
    }
    // One walk over the entry's members finds every known one (a lookup each would compare
    // strings all over again) and the first unknown one.
    enum Key {
        kId,
        kName,
        kTag,
        kLayer,
        kActive,
        kPosition,
        kRotation,
        kScale,
        kComponents,
        kChildren,
        kPrefab,
        kOverrides,
        kKeys
    };
    // Must list the names in the order of enum Key, since the index found here is used as the Key.
    static constexpr std::string_view kKeyNames[kKeys] = {"id",         "name",     "tag",      "layer",
                                                          "active",     "position", "rotation", "scale",
                                                          "components", "children", "prefab",   "overrides"};
    const json* member[kKeys] = {};
    const std::string* unknown = nullptr;
    for (auto it = entry.begin(); it != entry.end(); ++it) {
        const std::string& key = it.key();
        const std::string_view name(key);
        int k = 0;
        while (k < kKeys && name != kKeyNames[k]) ++k;
        if (k < kKeys) {
            member[k] = &*it;
        } else if (!unknown) {
            unknown = &key;
        }
    }
    if (member[kName] && !member[kName]->is_string()) {
        ctx.Fail(entryWhere() + ": name", "expected a string");
        return nullptr;
    }
    // The name an instance gives its prefab's root (the outermost instance wins).
    std::string ownName;
    if (member[kName]) ownName = member[kName]->get<std::string>();
    // An instance named "Boss" of a prefab whose root says "Enemy" passes "Boss" down as rootName,
    // which replaces "Enemy" here.
    if (rootName) ownName = *rootName;
    if (unknown) {
        ctx.Fail(entryWhere() + ": " + *unknown, "unknown field");
        return nullptr;
    }
    std::string id;
    if (member[kId]) {
        if (!(*member[kId]).is_string() || (*member[kId]).get<std::string>().empty()) {
            ctx.Fail(entryWhere() + ": id", "expected a non-empty string");
            return nullptr;
        }
        id = (*member[kId]).get<std::string>();
        // Ids are unique per scope, not per scene: two instances of a prefab each have their own
        // Scope, so their inner ids don't clash.
        if (scope.ids.count(id)) {
            ctx.Fail(entryWhere() + ": id", "duplicate id \"" + id + "\"");
            return nullptr;
        }
    }

    GameObject* object = nullptr;
    const std::string prevFile = ctx.file;
    if (member[kPrefab]) {
        if (!(*member[kPrefab]).is_string()) {
            ctx.Fail(entryWhere() + ": prefab", "expected a prefab path");
            return nullptr;
        }
        const std::string written = (*member[kPrefab]).get<std::string>();
        if (!ctx.codePrefab && !InsideContent(written)) {
            ctx.Fail(entryWhere() + ": prefab",
                     "expected a path inside the content folder, got " + QuoteOutside(written));
            return nullptr;
        }
        // The exemption covers just the path the game's code passed to Instantiate; prefabs named
        // inside that file go through InsideContent.
        ctx.codePrefab = false;
        const std::string prefabPath = world_.ContentPath(written);
        // prefabStack holds the prefabs now being built, not all seen so far, so one prefab may be
        // used many times side by side. A naming B naming A is refused with the chain "A -> B ->
        // A". The depth limit would not stop a loop through prefab roots, which are built under
        // the same parent.
        if (std::find(prefabStack.begin(), prefabStack.end(), prefabPath) != prefabStack.end()) {
            std::string chain;
            for (const auto& p : prefabStack) chain += p + " -> ";
            ctx.Fail(entryWhere() + ": prefab", "prefab loop: " + chain + prefabPath);
            return nullptr;
        }
        std::string err;
        const json* prefab = world_.System<JsonFileCache>().Get(prefabPath, &err);
        if (!prefab) {
            ctx.Fail(entryWhere() + ": prefab", err);
            return nullptr;
        }
        if (!prefab->is_object() || !prefab->contains("root")) {
            ctx.Fail(entryWhere() + ": prefab", prefabPath + ": a prefab file holds {\"root\": object}");
            return nullptr;
        }
        // Scopes are held by pointer and kept until the next load, because pending references
        // carry the address of their scope until ResolveRefs.
        scopes_.push_back(std::make_unique<Scope>());
        Scope& inner = *scopes_.back();
        inner.prefix = id.empty() ? std::string() : id + "/";
        inner.outer = &scope;
        prefabStack.push_back(prefabPath);
        // While the prefab is built, ids belong to its own scope and errors name its file. Both
        // are put back even when the build fails, and this entry's own components and overrides
        // are then read in the outer scope.
        const void* prevScope = ctx.scope;
        ctx.scope = &inner;
        ctx.file = prefabPath;
        // ownName is passed only if this entry or an enclosing instance gave a name; otherwise the
        // prefab's root keeps its own.
        object = BuildObject((*prefab)["root"], scene, parent, inner, ctx, created, prefabPath, prefabStack,
                             member[kName] || rootName ? &ownName : nullptr);
        ctx.scope = prevScope;
        ctx.file = prevFile;
        prefabStack.pop_back();
        if (!object) return nullptr;
        // Ids inside the instance are reachable from outside as "instance/inner".
        if (!id.empty()) {
            // An instance "door" whose prefab has the id "handle" adds "door/handle" here. Deeper
            // instances have already merged into inner.ids, so prefixes add up, as in
            // "house/door/handle".
            for (const auto& [k, v] : inner.ids) scope.ids[inner.prefix + k] = v;
        }
    } else {
        object = &scene.CreateDormant(member[kName] || rootName ? ownName : "GameObject", parent);
        created.push_back(object);
    }
    // Registered before the children are built, so a child repeating its parent's id is reported
    // as a duplicate.
    if (!id.empty()) scope.ids[id] = object;
    const Where where = [&file, object] { return ObjectWhere(file, object->Path()); };
    // From here on, the tag, layer, active and transform keys of an instance overwrite what its
    // prefab set; a key left out keeps the prefab's value.
    if (member[kTag]) {
        if (!(*member[kTag]).is_string()) {
            ctx.Fail(where() + ": tag", "expected a string");
            return nullptr;
        }
        object->SetTag((*member[kTag]).get<std::string>());
    }
    if (member[kLayer]) {
        const json& l = (*member[kLayer]);
        if (l.is_string()) {
            const int layer = world_.System<Layers>().NameToLayer(l.get<std::string>());
            if (layer < 0) {
                ctx.Fail(where() + ": layer", "unknown layer \"" + l.get<std::string>() + "\"");
                return nullptr;
            }
            object->SetLayer(layer);
        } else if (l.is_number_integer() && l.get<int>() >= 0 && l.get<int>() < 32) {
            object->SetLayer(l.get<int>());
        } else {
            ctx.Fail(where() + ": layer", "expected a layer name or a number 0..31");
            return nullptr;
        }
    }
    if (member[kActive]) {
        if (!(*member[kActive]).is_boolean()) {
            ctx.Fail(where() + ": active", "expected true or false");
            return nullptr;
        }
        object->SetActive((*member[kActive]).get<bool>());
    }
    Vec3 v;
    if (member[kPosition]) {
        if (!ReadVec3((*member[kPosition]), v)) {
            ctx.Fail(where() + ": position", "expected [x, y, z]");
            return nullptr;
        }
        object->transform().SetLocalPosition(v);
    }
    if (member[kRotation]) {
        if (!ReadVec3((*member[kRotation]), v)) {
            ctx.Fail(where() + ": rotation", "expected Euler angles [x, y, z] in degrees");
            return nullptr;
        }
        object->transform().SetLocalEulerAngles(v);
    }
    if (member[kScale]) {
        if (!ReadVec3((*member[kScale]), v)) {
            ctx.Fail(where() + ": scale", "expected [x, y, z] or a number");
            return nullptr;
        }
        object->transform().SetLocalScale(v);
    }
    // The order matters: overrides run after the entry's own components and before its own
    // children, so an override path can reach objects from the prefab but not children added
    // below.
    if (member[kComponents] && !ApplyComponents((*member[kComponents]), *object, ctx, where)) return nullptr;
    if (member[kOverrides] && !ApplyOverrides((*member[kOverrides]), *object, ctx, where)) return nullptr;
    if (member[kChildren]) {
        const json& children = (*member[kChildren]);
        if (!children.is_array()) {
            ctx.Fail(where() + ": children", "expected a list");
            return nullptr;
        }
        for (const json& child : children) {
            // Children share scope and file with this entry: those an instance adds use the ids of
            // the file that lists them, not the prefab's.
            if (!BuildObject(child, scene, &object->transform(), scope, ctx, created, file, prefabStack, nullptr)) {
                return nullptr;
            }
        }
    }
    return object;
}

// Runs once the whole tree is built, so references may point forward or at each other. An id is
// looked up in the scope stored with the reference, with no search outward. apply returns an empty
// string on success; the first error ends the pass.
bool SceneLoader::ResolveRefs(LoadContext& ctx) {
    for (PendingRef& r : ctx.refs) {
        const Scope* scope = static_cast<const Scope*>(r.scope);
        GameObject* target = nullptr;
        if (scope) {
            auto it = scope->ids.find(r.objectId);
            if (it != scope->ids.end()) target = it->second;
        }
        if (!target) {
            ctx.Fail(r.where, "reference to \"" + r.objectId + "\", which no object of the file has as id");
            return false;
        }
        const std::string err = r.apply(target);
        if (!err.empty()) {
            ctx.Fail(r.where, err);
            return false;
        }
    }
    return true;
}

// Takes the objects of a failed load, or of a Validate run, out of the scene. Links are cut before
// the last statement erases the objects, because the pass over the child lists still reads through
// the dead transforms. created still holds the pointers afterwards; LoadInto clears it.
void SceneLoader::Discard(Scene& scene, const std::vector<GameObject*>& created) {
    std::unordered_set<GameObject*> dead(created.begin(), created.end());
    Transform::HierarchyChanged();
    for (GameObject* o : created) o->transform().Unlink();
    auto& objs = scene.objects_;
    // Objects of the load hanging under an existing parent must let go of it too.
    for (auto& p : objs) {
        if (dead.count(p.get())) continue;
        Transform& t = p->transform();
        auto& ch = t.children_;
        ch.erase(std::remove_if(ch.begin(), ch.end(), [&](Transform* c) { return dead.count(&c->gameObject()) > 0; }),
                 ch.end());
        t.hasChildren_ = !ch.empty();
    }
    objs.erase(std::remove_if(objs.begin(), objs.end(), [&](const auto& p) { return dead.count(p.get()) > 0; }),
               objs.end());
}

// Asks the components of the load for wiring faults and reports the first one found. It has to
// follow ResolveRefs, since references by id are applied there.
void SceneLoader::CheckWiring(LoadContext& ctx, const std::string& path, const std::vector<GameObject*>& created) {
    for (GameObject* o : created) {
        for (Component* c : o->GetComponents<Component>()) {
            const Component::WiringFault fault = c->CheckWiring();
            if (!fault) continue;
            std::string objectPath = o->name();
            for (Transform* t = o->transform().parent(); t; t = t->parent())
                objectPath = t->gameObject().name() + "/" + objectPath;
            ctx.Fail(path + ": " + objectPath + ": " + std::string(c->TypeName()) + "." + fault.field, fault.message);
            return;
        }
    }
}

// created must come in empty, as a failure discards everything in it. On success it holds the new
// objects, still dormant, and activating them is the caller's part. path goes to the cache as
// given, unlike a prefab path, which passes through ContentPath.
bool SceneLoader::LoadInto(Scene& scene, const std::string& path, std::vector<GameObject*>& created,
                           std::string* error) {
    std::string err;
    const json* doc = world_.System<JsonFileCache>().Get(path, &err);
    LoadContext ctx;
    ctx.file = path;
    if (!doc) {
        if (error) *error = err;
        return false;
    }
    scopes_.clear();
    scopes_.push_back(std::make_unique<Scope>());
    Scope& top = *scopes_.back();
    ctx.scope = &top;
    std::vector<std::string> prefabStack;
    if (!doc->is_object() || !doc->contains("objects") || !(*doc)["objects"].is_array()) {
        ctx.Fail(path, "a scene file holds {\"objects\": [...]}");
    } else {
        for (auto it = doc->begin(); it != doc->end() && !ctx.failed(); ++it) {
            // "generated" says which tool wrote the file (and that edits belong in the tool).
            if (it.key() == "generated" && !it->is_string()) ctx.Fail(path + ": generated", "expected a string");
            if (it.key() != "objects" && it.key() != "name" && it.key() != "generated") {
                ctx.Fail(path + ": " + it.key(), "unknown field");
            }
        }
        for (const json& entry : (*doc)["objects"]) {
            if (ctx.failed() || !BuildObject(entry, scene, nullptr, top, ctx, created, path, prefabStack, nullptr))
                break;
        }
    }
    if (!ctx.failed()) ResolveRefs(ctx);
    if (!ctx.failed()) CheckWiring(ctx, path, created);
    if (ctx.failed()) {
        Discard(scene, created);
        created.clear();
        if (error) *error = ctx.error;
        return false;
    }
    return true;
}

// Wraps the path in a one-key entry, so a prefab spawned by code takes the same route as one named
// in a scene file. On failure the partial objects are discarded, the error is logged and null
// comes back.
GameObject* SceneLoader::Instantiate(Scene& target, const std::string& prefabPath, Transform* parent,
                                     std::string* error) {
    Scene& scene = parent ? parent->gameObject().scene() : target;  // objects live in their parent's scene
    json entry = json::object();
    entry["prefab"] = prefabPath;
    LoadContext ctx;
    ctx.codePrefab = true;  // the game's own call, not a content file
    ctx.file = world_.ContentPath(prefabPath);
    scopes_.clear();
    scopes_.push_back(std::make_unique<Scope>());
    ctx.scope = scopes_.back().get();
    std::vector<GameObject*> created;
    std::vector<std::string> prefabStack;
    GameObject* root = BuildObject(entry, scene, parent, *scopes_.back(), ctx, created, ctx.file, prefabStack, nullptr);
    if (root && !ctx.failed()) ResolveRefs(ctx);
    if (ctx.failed() || !root) {
        Discard(scene, created);
        Log::Error("{}", ctx.error);
        if (error) *error = ctx.error;
        return nullptr;
    }
    world_.ActivateLoaded(created);
    return root;
}

// Runs a full load into a scratch scene and removes the result without activating it. The loader
// is a local one, so the scopes of other loaders are untouched, but the files read stay in the
// world's JsonFileCache.
bool SceneLoader::Validate(World& world, const std::string& path, std::string* error) {
    Scene scratch(world, "validate", -1);
    std::vector<GameObject*> created;
    SceneLoader loader(world);
    if (!loader.LoadInto(scratch, path, created, error)) return false;
    loader.Discard(scratch, created);
    return true;
}

}  // namespace sl
