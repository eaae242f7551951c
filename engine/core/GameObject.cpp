/*
 * Works out whether an object is really active and runs its components' hooks when that changes.
 * Own flag, parent, scene and pending destruction all feed RefreshActivation, which SetActive and
 * OnParentChanged call after changing one of them.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"

namespace tarvelo {

GameObject::GameObject(std::string objectName) : name(std::move(objectName)), transform_(*this) {}

// Components are marked destroyed first, so a lookup made from a component's destructor skips its
// dying siblings. Children are only unlinked, because the scene owns them. Kill runs here to empty
// handles before the members go, ahead of the base destructor.
GameObject::~GameObject() {
  for (auto& c : components_) c->destroyed_ = true;
  components_.clear();
  for (Transform* child : transform_.children_) child->parent_ = nullptr;
  transform_.children_.clear();
  transform_.DetachFromParent();
  Kill();
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
  Component* c = component.get();
  c->owner_ = this;
  components_.push_back(std::move(component));
  if (activeInHierarchy_) c->Activate();
  return c;
}

Component* GameObject::GetComponentByTypeName(std::string_view typeName) const {
  for (auto& c : components_) {
    if (!c->destroyed_ && typeName == c->TypeName()) return c.get();
  }
  return nullptr;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  RefreshActivation();
}

bool GameObject::ParentActive() const {
  const Transform* parent = transform_.Parent();
  return parent ? parent->gameObject().activeInHierarchy_ : true;
}

void GameObject::RefreshActivation() {
  const bool should = activeSelf_ && !pendingDestroy_ && ParentActive() && scene_ && scene_->IsLive();
  if (should == activeInHierarchy_) return;
  // Set before any hook runs, so a nested call compares against the new state.
  activeInHierarchy_ = should;
  // Hooks may add components or change activation again: index loops and re-checks.
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    // A hook switched the object back, and that nested call has already dealt with the components
    // and children.
    if (activeInHierarchy_ != should) return;
    if (should) {
      c->Activate();
    } else {
      Runtime::StopRoutines(*c);
      c->Deactivate();
    }
  }
  // A copy, since hooks may reparent children during the walk.
  const std::vector<Transform*> children = transform_.Children();
  for (Transform* child : children) child->gameObject().RefreshActivation();
}

void GameObject::OnParentChanged() {
  const Transform* parent = transform_.Parent();
  Scene* target = parent ? parent->gameObject().scene_ : scene_;
  if (target && target != scene_) Runtime::MoveToScene(*this, *target);
  RefreshActivation();
}

std::string GameObject::Path() const {
  std::string path = name;
  for (const Transform* t = transform_.Parent(); t; t = t->Parent()) {
    path = t->gameObject().name + "/" + path;
  }
  return path;
}

}  // namespace tarvelo
