#pragma once
// The active and enabled components of one render type, kept by their own activation hooks so
// the renderer walks a flat list each frame instead of searching the scenes.
#include <vector>

#include "engine/core/Fresh.h"

namespace tarvelo {

template <class T>
class ActiveList {
 public:
  static const std::vector<T*>& Items() { return Storage(); }

  static void Add(T* item) {
    int& slot = item->activeSlot_;
    if (slot >= 0) return;
    slot = static_cast<int>(Storage().size());
    Storage().push_back(item);
  }

  // Swap-removes; safe for an item not listed (or listed in a list already emptied).
  static void Remove(T* item) {
    int& slot = item->activeSlot_;
    std::vector<T*>& items = Storage();
    const int i = slot;
    slot = -1;
    if (i < 0 || i >= static_cast<int>(items.size()) || items[static_cast<size_t>(i)] != item) return;
    T* last = items.back();
    items.pop_back();
    if (last == item) return;  // it was the last one: nothing moves into its place
    items[static_cast<size_t>(i)] = last;
    last->activeSlot_ = i;
  }

 private:
  static std::vector<T*>& Storage() {
    static std::vector<T*> items;
    return items;
  }
};

// Put in the body of a listed component; it lists itself while active and enabled. Its place in
// the list is running state: a copy starts unlisted and lists itself when it becomes active.
#define TARVELO_ACTIVE_LISTED(Type)                                     \
 public:                                                                \
  static const std::vector<Type*>& Active() { return ::tarvelo::ActiveList<Type>::Items(); } \
  void OnActivated() override { ::tarvelo::ActiveList<Type>::Add(this); }                  \
  void OnDeactivated() override { ::tarvelo::ActiveList<Type>::Remove(this); }             \
  ~Type() override { ::tarvelo::ActiveList<Type>::Remove(this); }                           \
  Type() = default;                                                     \
  Type(const Type&) = default;                                          \
                                                                        \
 private:                                                               \
  friend class ::tarvelo::ActiveList<Type>;                             \
  ::tarvelo::Fresh<int> activeSlot_{-1};

}  // namespace tarvelo
