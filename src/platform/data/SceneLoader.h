#pragma once
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "platform/data/FieldSet.h"
#include "platform/loop/WorldSystem.h"

namespace sl {

class GameObject;
class Scene;
class Transform;
class World;

// Parsed prefab and scene files of one world, read once.
class JsonFileCache : public WorldSystem {
public:
    explicit JsonFileCache(World& world);
    ~JsonFileCache() override;
    bool RunsIn(FramePhase) const override { return false; }
    void Run(FramePhase, float) override {}
    // Null and an error text when the file cannot be read or parsed.
    const nlohmann::json* Get(const std::string& path, std::string* error);

private:
    std::map<std::string, std::unique_ptr<nlohmann::json>> files_;
};

// Builds objects from scene and prefab files. A faulty file is refused whole, with one line
// naming the file, the object path and the field; nothing of it stays behind.
class SceneLoader {
public:
    explicit SceneLoader(World& world) : world_(world) {}

    // Creates the file's objects dormant in the scene (the caller wakes them).
    bool LoadInto(Scene& scene, const std::string& path, std::vector<GameObject*>& created, std::string* error);
    // A live instance of a prefab file; null (and a logged error) when the file is faulty.
    GameObject* Instantiate(Scene& scene, const std::string& prefabPath, Transform* parent = nullptr,
                            std::string* error = nullptr);
    // A live copy of an object and its children, in the parent's scene (or the original's), made
    // as a load of the same scene file would make it: the fields a scene file sets are copied,
    // references into the copied tree lead to the copy's objects, run-time state is not copied.
    // Components of types without a registered name are left out (logged once per copy).
    GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
    // Builds the file into a throwaway scene and reports the first fault.
    static bool Validate(World& world, const std::string& path, std::string* error);

private:
    struct Scope {
        std::map<std::string, GameObject*> ids;
        std::string prefix;  // "instance/" for ids of a prefab instance seen from outside
        Scope* outer = nullptr;
    };
    GameObject* BuildObject(const nlohmann::json& entry, Scene& scene, Transform* parent, Scope& scope,
                            LoadContext& ctx, std::vector<GameObject*>& created, const std::string& file,
                            std::vector<std::string>& prefabStack, const std::string* rootName);
    // "file: object path" of the object built, put together for an error line only.
    using Where = std::function<std::string()>;
    bool ApplyComponents(const nlohmann::json& list, GameObject& object, LoadContext& ctx, const Where& where);
    bool ApplyOverrides(const nlohmann::json& overrides, GameObject& root, LoadContext& ctx, const Where& where);
    bool ResolveRefs(LoadContext& ctx);
    // Asks every loaded component whether its level-critical links are set.
    void CheckWiring(LoadContext& ctx, const std::string& path, const std::vector<GameObject*>& created);
    void Discard(Scene& scene, const std::vector<GameObject*>& created);

    World& world_;
    std::vector<std::unique_ptr<Scope>> scopes_;
};

}  // namespace sl
