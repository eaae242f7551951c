#pragma once
// A scene object: a name, a tag, a layer, an active flag, a transform and components.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace tarvelo {

class Scene;

class GameObject : public Tracked {
 public:
  explicit GameObject(std::string objectName = "GameObject");
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject() override;

  std::string name;
  std::string tag = "Untagged";
  int layer = 0;

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Scene* scene() const { return scene_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);
  bool CompareTag(std::string_view t) const { return tag == t; }
  // True from Destroy() until the object is gone at the end of the frame.
  bool IsBeingDestroyed() const { return pendingDestroy_; }

  Component* AddComponent(std::unique_ptr<Component> component);
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    return static_cast<T*>(AddComponent(std::make_unique<T>(std::forward<Args>(args)...)));
  }
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

  template <class T>
  T* GetComponent() const {
    for (auto& c : components_) {
      if (c->destroyed_) continue;
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) out.push_back(t);
    }
    return out;
  }
  Component* GetComponentByTypeName(std::string_view typeName) const;
  // Depth first, this object first; inactive objects only when asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) {
    T* found = nullptr;
    Visit(includeInactive, [&](GameObject& o) {
      found = o.GetComponent<T>();
      return found == nullptr;
    });
    return found;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) {
    std::vector<T*> out;
    Visit(includeInactive, [&](GameObject& o) {
      for (T* t : o.GetComponents<T>()) out.push_back(t);
      return true;
    });
    return out;
  }
  template <class T>
  T* GetComponentInParent() {
    for (Transform* t = &transform_; t; t = t->Parent()) {
      if (T* found = t->gameObject().GetComponent<T>()) return found;
    }
    return nullptr;
  }

  // Path of names from the scene root, e.g. "Canvas/Pause/BtnResume".
  std::string Path() const;

  // Visits this object and its descendants depth first until the visitor returns false.
  template <class F>
  bool Visit(bool includeInactive, F&& visitor) {
    if (!includeInactive && !activeInHierarchy_) return true;
    if (!visitor(*this)) return false;
    for (size_t i = 0; i < transform_.ChildCount(); ++i) {
      if (!transform_.Child(i)->gameObject().Visit(includeInactive, visitor)) return false;
    }
    return true;
  }

 private:
  friend class Transform;
  friend class Scene;
  friend class Runtime;
  friend class Component;
  friend struct RuntimeAccess;
  void OnParentChanged();
  void RefreshActivation();
  bool ParentActive() const;

  Transform transform_;
  Scene* scene_ = nullptr;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool pendingDestroy_ = false;
  std::vector<std::unique_ptr<Component>> components_;
};

// ---- Creating, copying, finding and destroying objects (all in the active scene) ----

// A new empty object, active, at the top level or under a parent.
GameObject* CreateObject(std::string name, Transform* parent = nullptr);
// Copies a template (an object of any scene or template library) into the active scene:
// references inside the copy that pointed into the template point at the copy. Placed at the
// template's own placement unless a position and rotation are given.
GameObject* Instantiate(GameObject& source, Transform* parent = nullptr);
GameObject* Instantiate(GameObject& source, const glm::vec3& position, const glm::quat& rotation,
                        Transform* parent = nullptr);
template <class T>
T* Instantiate(T& sourceComponent, Transform* parent = nullptr) {
  GameObject* copy = Instantiate(sourceComponent.gameObject(), parent);
  return copy ? copy->template GetComponent<T>() : nullptr;
}
// Destroys at the end of the frame (or after `delay` seconds of game time).
void Destroy(GameObject* object, float delay = 0);
void Destroy(Component* component);
// Destroys at once; for loaders and tests, never from inside a hook.
void DestroyImmediate(GameObject* object);
void DontDestroyOnLoad(GameObject* object);

// Lookups see active objects unless told otherwise, as the game expects.
// A path of names from a scene root; inactive objects only when asked.
GameObject* FindObject(std::string_view path, bool includeInactive = false);
GameObject* FindWithTag(std::string_view tag);
std::vector<GameObject*> FindObjectsWithTag(std::string_view tag, bool includeInactive = false);
std::vector<Component*> AllComponents(bool includeInactive);
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
  for (Component* c : AllComponents(includeInactive)) {
    if (auto* t = dynamic_cast<T*>(c)) return t;
  }
  return nullptr;
}
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
  std::vector<T*> out;
  for (Component* c : AllComponents(includeInactive)) {
    if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
  }
  return out;
}

}  // namespace tarvelo
