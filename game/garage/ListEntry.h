#pragma once
// An entry of a catalogue or palette list by a stored index, or null when the index is outside it.
#include <cstddef>

namespace tarvelo {

template <class List>
const typename List::value_type* Entry(const List& list, int index) {
  return index >= 0 && static_cast<size_t>(index) < list.size() ? &list[static_cast<size_t>(index)] : nullptr;
}

}  // namespace tarvelo
