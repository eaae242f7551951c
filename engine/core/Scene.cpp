/*
 * Holds a scene's objects in one flat list that owns roots and children alike. Hierarchy lives in
 * the transforms, so a root is simply an object whose transform has no parent.
 */
#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace tarvelo {

Scene::~Scene() {
  // Children first would not matter: destructors unlink both ways.
  objects_.clear();
}

std::vector<GameObject*> Scene::Roots() const {
  std::vector<GameObject*> roots;
  for (auto& o : objects_) {
    if (!o->transform().Parent()) roots.push_back(o.get());
  }
  return roots;
}

GameObject* Scene::Find(std::string_view path, bool includeInactive) const {
  const size_t slash = path.find('/');
  // Without a slash, the count is npos and the whole path is the root name; "A/B/C" gives root "A"
  // and leaves "B/C" for its transform.
  const std::string_view rootName = path.substr(0, slash);
  for (auto& o : objects_) {
    if (o->transform().Parent() || o->name != rootName) continue;
    GameObject* found = &*o;
    if (slash != std::string_view::npos) {
      Transform* t = o->transform().Find(path.substr(slash + 1));
      found = t ? &t->gameObject() : nullptr;
    }
    // Root names may repeat, so a missing child or a filtered inactive match moves on to the next
    // root.
    if (found && (includeInactive || found->activeInHierarchy())) return found;
  }
  return nullptr;
}

GameObject* Scene::Create(std::string objectName, GameObject* parent) {
  auto object = std::make_unique<GameObject>(std::move(objectName));
  GameObject* raw = object.get();
  Adopt(std::move(object));
  if (parent) raw->transform().SetParent(&parent->transform(), false);
  // Runs last, once the object has its scene and parent.
  raw->RefreshActivation();
  return raw;
}

void Scene::Adopt(std::unique_ptr<GameObject> object) {
  object->scene_ = this;
  objects_.push_back(std::move(object));
}

std::unique_ptr<GameObject> Scene::Release(GameObject* object) {
  auto it = std::find_if(objects_.begin(), objects_.end(), [&](auto& o) { return o.get() == object; });
  if (it == objects_.end()) return nullptr;
  // Ownership moves out before the erase, which would otherwise destroy the object.
  std::unique_ptr<GameObject> out = std::move(*it);
  objects_.erase(it);
  out->scene_ = nullptr;
  return out;
}

}  // namespace tarvelo
