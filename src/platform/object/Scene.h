#pragma once
#include <memory>
#include <string>
#include <vector>

namespace sl {

class GameObject;
class Transform;
class World;

// A loaded scene: owns its game objects.
class Scene {
public:
    Scene(World& world, std::string name, int buildIndex);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    bool isLoaded() const { return loaded_; }
    World& world() const { return *world_; }

    // A live object: its components get their lifecycle calls at once.
    GameObject& CreateGameObject(std::string name, Transform* parent = nullptr);
    std::vector<GameObject*> GetRootGameObjects() const;
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
    size_t objectCount() const { return objects_.size(); }
    // First object with this name, or with this "Root/Child" path.
    GameObject* Find(const std::string& nameOrPath) const;

private:
    friend class World;
    friend class SceneManager;
    friend class SceneLoader;
    friend class Transform;
    GameObject& CreateDormant(std::string name, Transform* parent);
    // Takes over the object and its children from the scene that holds them.
    void Adopt(GameObject& root);
    void RemoveObject(GameObject* object);

    World* world_;
    std::string name_;
    int buildIndex_;
    bool loaded_ = false;
    std::vector<std::unique_ptr<GameObject>> objects_;
};

}  // namespace sl
