#pragma once
// Scene events: a list of actions bound in the scene data and listeners added at run time.
// Firing runs the bound actions in order, then the listeners. The two kinds are removed
// separately: RemoveAllListeners() keeps the bindings. A copy (a template's copy of a button)
// keeps the bindings and has no listeners: whoever listened to the original did not ask to hear
// the copy.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Fresh.h"

namespace tarvelo {

template <class... Args>
class SceneEvent {
 public:
  using Action = std::function<void(Args...)>;
  struct Binding {
    std::string description;  // "Target/Path Component.Operation(arg)" for messages
    Action action;
  };
  using ListenerId = int;

  void AddBinding(std::string description, Action action) {
    bindings_.push_back({std::move(description), std::move(action)});
  }
  void ClearBindings() { bindings_.clear(); }
  const std::vector<Binding>& Bindings() const { return bindings_; }

  ListenerId AddListener(Action action) {
    const ListenerId id = ++*nextId_;
    listeners_->emplace_back(id, std::move(action));
    return id;
  }
  void RemoveListener(ListenerId id) {
    std::erase_if(*listeners_, [id](const auto& l) { return l.first == id; });
  }
  void RemoveAllListeners() { listeners_->clear(); }
  size_t ListenerCount() const { return listeners_->size(); }

  void Invoke(Args... args) const {
    // Copies of the lists, so an action may change the lists it is run from.
    std::vector<Binding> bindings = bindings_;
    std::vector<std::pair<ListenerId, Action>> listeners = *listeners_;
    for (auto& b : bindings) {
      if (b.action) b.action(args...);
    }
    for (auto& l : listeners) {
      if (l.second) l.second(args...);
    }
  }

 private:
  std::vector<Binding> bindings_;
  Fresh<std::vector<std::pair<ListenerId, Action>>> listeners_;
  Fresh<ListenerId> nextId_;
};

}  // namespace tarvelo
