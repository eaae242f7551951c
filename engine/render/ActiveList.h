#pragma once
// The active and enabled components of one render type, kept by their own activation hooks so
// the renderer walks a flat list each frame instead of searching the scenes.
#include <vector>

namespace tarvelo {

// A position in an ActiveList. Copies start unlisted: a copied component lists itself when it
// becomes active.
struct ActiveSlot {
  int index = -1;
  ActiveSlot() = default;
  ActiveSlot(const ActiveSlot&) {}
  ActiveSlot& operator=(const ActiveSlot&) { return *this; }
};

template <class T>
class ActiveList {
 public:
  static const std::vector<T*>& Items() { return Storage(); }

  static void Add(T* item) {
    ActiveSlot& slot = item->activeSlot_;
    if (slot.index >= 0) return;
    slot.index = static_cast<int>(Storage().size());
    Storage().push_back(item);
  }

  // Swap-removes; safe for an item not listed (or listed in a list already emptied).
  static void Remove(T* item) {
    ActiveSlot& slot = item->activeSlot_;
    std::vector<T*>& items = Storage();
    const int i = slot.index;
    slot.index = -1;
    if (i < 0 || i >= static_cast<int>(items.size()) || items[static_cast<size_t>(i)] != item) return;
    T* last = items.back();
    items.pop_back();
    if (last == item) return;  // it was the last one: nothing moves into its place
    items[static_cast<size_t>(i)] = last;
    last->activeSlot_.index = i;
  }

 private:
  static std::vector<T*>& Storage() {
    static std::vector<T*> items;
    return items;
  }
};

// Put in the body of a listed component; it lists itself while active and enabled.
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
  ::tarvelo::ActiveSlot activeSlot_;

}  // namespace tarvelo
