/*
 * Scene objects are owned by their scene's list, and this code moves that ownership around:
 * creation adds to it, a scene move hands it over, destruction takes it out. Instantiate copies a
 * tree into a throwaway scene, redirects references among the copied components to the copies,
 * then moves the finished tree to its real scene, where its hooks may run. Destruction goes the
 * other way: flag the subtree, deactivate it, run the destroyed hooks, detach it, then free it.
 * The searches walk the loaded scenes in order.
 */
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/RuntimeInternal.h"
#include "engine/core/Scene.h"

// Creating, copying, finding and destroying scene objects.
namespace tarvelo {
namespace internal {

// Parents come before their children and the root comes first. CopyTree relies on this for its
// root index and for returning the first copy.
void CollectSubtree(GameObject& root, std::vector<GameObject*>& out) {
  out.push_back(&root);
  for (Transform* child : root.transform().Children()) CollectSubtree(child->gameObject(), out);
}

// Runs the inactive and destroyed hooks of a subtree and removes it from its scene.
void DestroyObjectNow(GameObject& root) {
  std::vector<GameObject*> subtree;
  CollectSubtree(root, subtree);
  // The whole subtree is flagged before the first hook runs, so a hook on one object already finds
  // the others marked as going.
  for (GameObject* o : subtree) RuntimeAccess::PendingDestroy(*o) = true;
  RuntimeAccess::Refresh(root);  // deactivates the whole subtree with its hooks
  for (GameObject* o : subtree) {
    for (auto& c : RuntimeAccess::Components(*o)) {
      Runtime::StopRoutines(*c);
      // OnDestroyed runs only for components that were created, and only once. The mark is set
      // before the hook, so a hook that destroys its own component returns early in
      // DestroyComponentNow.
      if (RuntimeAccess::Created(*c) && !RuntimeAccess::Destroyed(*c)) {
        RuntimeAccess::MarkDestroyed(*c);
        c->OnDestroyed();
      }
      RuntimeAccess::MarkDestroyed(*c);
    }
  }
  // Unlinks the root from a surviving parent before the memory goes, so that parent keeps no
  // dangling child.
  root.transform().SetParent(nullptr, true);
  Scene* scene = root.scene();
  // Ownership moves here first and the emptied entries are erased before any destructor runs, so
  // the scene's list holds neither nulls nor half-destroyed objects by then.
  std::vector<std::unique_ptr<GameObject>> doomed;
  if (scene) {
    std::unordered_set<GameObject*> set(subtree.begin(), subtree.end());
    auto& objects = RuntimeAccess::Objects(*scene);
    for (auto& o : objects) {
      if (set.count(o.get())) doomed.push_back(std::move(o));
    }
    std::erase_if(objects, [](const std::unique_ptr<GameObject>& o) { return !o; });
  }
  // Destroy children before parents so no destructor sees a dangling parent.
  while (!doomed.empty()) doomed.pop_back();
}

void DestroyComponentNow(Component& c) {
  if (RuntimeAccess::Destroyed(c)) return;
  Runtime::StopRoutines(c);
  RuntimeAccess::Deactivate(c);
  if (RuntimeAccess::Created(c)) c.OnDestroyed();
  RuntimeAccess::MarkDestroyed(c);
  auto& list = RuntimeAccess::Components(c.gameObject());
  // This erase frees the component, so c must not be touched afterwards, here or by the caller.
  std::erase_if(list, [&](const std::unique_ptr<Component>& p) { return p.get() == &c; });
}

}  // namespace internal

using internal::CollectSubtree;
using internal::DestroyObjectNow;

// Only ownership changes hands: the objects stay at the same addresses and parent links are not
// touched. An object without a scene, or already in the target, is left alone.
void Runtime::MoveToScene(GameObject& object, Scene& target) {
  Scene* from = object.scene();
  if (!from || from == &target) return;
  std::vector<GameObject*> subtree;
  CollectSubtree(object, subtree);
  for (GameObject* o : subtree) {
    // Release is asked of the old scene, so an object that belongs to another one is skipped.
    if (o->scene() != from) continue;
    RuntimeAccess::Adopt(target, RuntimeAccess::Release(*from, o));
  }
}

// ---- objects ----

GameObject* CreateObject(std::string name, Transform* parent) {
  Scene* scene = parent ? parent->gameObject().scene() : Runtime::ActiveScene();
  return scene->Create(std::move(name), parent ? &parent->gameObject() : nullptr);
}

namespace {

// Copies the object tree under `source` into `scene` without running hooks.
GameObject* CopyTree(GameObject& source, Scene& scene) {
  std::vector<GameObject*> sources;
  CollectSubtree(source, sources);
  // Maps each original to its copy: objects and transforms first, components later as they are
  // cloned.
  std::unordered_map<Tracked*, Tracked*> map;
  std::unordered_set<Tracked*> sourceComponents;
  std::vector<GameObject*> copies;
  for (GameObject* src : sources) {
    auto copy = std::make_unique<GameObject>(src->name);
    copy->tag = src->tag;
    copy->layer = src->layer;
    RuntimeAccess::PendingDestroy(*copy) = false;
    GameObject* raw = copy.get();
    map[src] = raw;
    map[&src->transform()] = &raw->transform();
    copies.push_back(raw);
    for (auto& c : src->Components()) sourceComponents.insert(c.get());
    RuntimeAccess::Adopt(scene, std::move(copy));
  }
  // Each copy must not run hooks until the whole tree stands: mark it being built.
  for (size_t i = 0; i < sources.size(); ++i) {
    GameObject* src = sources[i];
    GameObject* dst = copies[i];
    dst->SetActive(src->activeSelf());
    // The root copy stays without a parent, since its original's parent is not in the map; the
    // caller attaches it. Other parents are within the subtree and so have an entry.
    if (Transform* parent = src->transform().Parent(); parent && i > 0) {
      auto* parentCopy = static_cast<Transform*>(map[parent]);
      dst->transform().SetParent(parentCopy, false);
    }
    // Local values are set after parenting, so they overwrite whatever SetParent did to them.
    dst->transform().SetLocalPosition(src->transform().LocalPosition());
    dst->transform().SetLocalRotation(src->transform().LocalRotation());
    dst->transform().SetLocalScale(src->transform().LocalScale());
  }
  detail::CloneRemap remap;
  // Null means no copy exists yet, which is not the same as outside the tree; inSource tells the
  // two apart. If A refers to B and is cloned first, B has no entry yet, so A's slot goes to
  // pending and is filled once B's clone exists.
  remap.lookup = [&](Tracked* t) -> Tracked* {
    auto it = map.find(t);
    return it == map.end() ? nullptr : it->second;
  };
  remap.inSource = [&](Tracked* t) { return sourceComponents.count(t) > 0; };
  detail::ActiveRemap() = &remap;
  std::vector<std::pair<GameObject*, std::unique_ptr<Component>>> clones;
  for (size_t i = 0; i < sources.size(); ++i) {
    for (auto& c : sources[i]->Components()) {
      if (RuntimeAccess::Destroyed(*c)) continue;
      std::unique_ptr<Component> clone = c->CloneComponent();
      map[c.get()] = clone.get();
      clones.emplace_back(copies[i], std::move(clone));
    }
  }
  // The remap is a local, so the global pointer to it must be cleared before this function
  // returns.
  detail::ActiveRemap() = nullptr;
  for (auto& [slot, target] : remap.pending) {
    // A component skipped above as destroyed has no copy, so references to it end up null.
    Tracked* copy = map[target];
    LifeToken* next = copy ? copy->Token() : nullptr;
    // Retained before the old token is released, so the count cannot touch zero in between if both
    // are the same token.
    detail::Retain(next);
    detail::Release(*slot);
    *slot = next;
  }
  // Components are attached only after the pending references are filled in, so none joins its
  // object with a reference still waiting.
  for (auto& [owner, clone] : clones) {
    // The scene is not live for this object yet (see Instantiate), so no hooks run here.
    owner->AddComponent(std::move(clone));
  }
  return copies.front();
}

}  // namespace

GameObject* Instantiate(GameObject& source, Transform* parent) {
  Scene* scene = parent ? parent->gameObject().scene() : Runtime::ActiveScene();
  // Build in a scene that is not live, then move the finished tree over and activate it.
  Scene staging("", -1);
  GameObject* copy = CopyTree(source, staging);
  // The staging scene ends with this function, so the tree has to leave it first.
  Runtime::MoveToScene(*copy, *scene);
  if (parent) {
    // The copied local values are kept: a source at local (1, 0, 0) put under an unrotated,
    // unscaled parent at (10, 0, 0) stands at (11, 0, 0).
    copy->transform().SetParent(parent, false);
  } else {
    RuntimeAccess::Refresh(*copy);
  }
  return copy;
}

// Position and rotation are in world space even when a parent is given. For an unrotated, unscaled
// parent at (10, 0, 0), position (12, 0, 0) becomes local (2, 0, 0).
GameObject* Instantiate(GameObject& source, const glm::vec3& position, const glm::quat& rotation,
                        Transform* parent) {
  Scene* scene = parent ? parent->gameObject().scene() : Runtime::ActiveScene();
  Scene staging("", -1);
  GameObject* copy = CopyTree(source, staging);
  Transform& t = copy->transform();
  // Placed before it joins the scene, so its first hooks already see where it stands.
  t.SetLocalPosition(parent ? parent->InverseTransformPoint(position) : position);
  // World rotation is parent times local, so the parent's inverse goes on the left.
  t.SetLocalRotation(parent ? glm::inverse(parent->Rotation()) * rotation : rotation);
  Runtime::MoveToScene(*copy, *scene);
  if (parent) {
    t.SetParent(parent, false);
  } else {
    RuntimeAccess::Refresh(*copy);
  }
  return copy;
}

void Destroy(GameObject* object, float delay) { Runtime::QueueDestroy(object, delay); }
void Destroy(Component* component) { Runtime::QueueDestroy(component); }

void DestroyImmediate(GameObject* object) {
  if (object) DestroyObjectNow(*object);
}

void DontDestroyOnLoad(GameObject* object) {
  if (!object) return;
  // The whole tree moves from its root, since moving just the object's subtree would leave its
  // ancestors in a different scene.
  GameObject& root = object->transform().Root().gameObject();
  Runtime::MoveToScene(root, Runtime::PersistentScene());
}

GameObject* FindObject(std::string_view path, bool includeInactive) {
  for (Scene* scene : Runtime::LoadedScenes()) {
    if (GameObject* found = scene->Find(path, includeInactive)) return found;
  }
  return nullptr;
}

GameObject* FindWithTag(std::string_view tag) {
  for (Scene* scene : Runtime::LoadedScenes()) {
    for (auto& o : scene->Objects()) {
      if (o->activeInHierarchy() && o->tag == tag) return o.get();
    }
  }
  return nullptr;
}

std::vector<GameObject*> FindObjectsWithTag(std::string_view tag, bool includeInactive) {
  std::vector<GameObject*> out;
  for (Scene* scene : Runtime::LoadedScenes()) {
    for (auto& o : scene->Objects()) {
      if ((includeInactive || o->activeInHierarchy()) && o->tag == tag) out.push_back(o.get());
    }
  }
  return out;
}

std::vector<Component*> AllComponents(bool includeInactive) {
  std::vector<Component*> out;
  for (Scene* scene : Runtime::LoadedScenes()) {
    for (auto& o : scene->Objects()) {
      if (!includeInactive && !o->activeInHierarchy()) continue;
      for (auto& c : o->Components()) {
        // With includeInactive set, disabled components are returned too, but destroyed ones never
        // are.
        if (!RuntimeAccess::Destroyed(*c) && (includeInactive || c->isActiveAndEnabled())) out.push_back(c.get());
      }
    }
  }
  return out;
}

}  // namespace tarvelo
