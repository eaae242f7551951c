/*
 * Draws a random subset of pickup indices without repeats, hides every item, then shows the drawn
 * ones.
 */
#include "game/openworld/PickUpController.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/data/Registry.h"

namespace tarvelo {

void PickUpController::OnFirstFrame() {
  uniqueNumbers.clear();
  for (int i = 0; i < static_cast<int>(pickItems.size()); ++i) uniqueNumbers.push_back(i);
  // The upper bound is exclusive: the default 8 and 15 give 8 to 14 items.
  const int count = Random::Range(static_cast<int>(std::floor(minMax.x)), static_cast<int>(std::floor(minMax.y)));
  // A scene with fewer items than the draw asks for shows all of them rather than failing.
  for (int n = 0; n < count && !uniqueNumbers.empty(); ++n) {
    const size_t pick = static_cast<size_t>(Random::Range(0, static_cast<int>(uniqueNumbers.size())));
    finishedList.push_back(uniqueNumbers[pick]);
    // Removing the drawn index prevents repeats: from 0, 1, 2, drawing position 1 leaves 0, 2.
    uniqueNumbers.erase(uniqueNumbers.begin() + static_cast<std::ptrdiff_t>(pick));
  }
  // Everything is hidden first, so items left active in the scene but not drawn disappear.
  for (auto& item : pickItems) {
    if (item) item->SetActive(false);
  }
  for (int index : finishedList) {
    if (GameObject* item = pickItems[static_cast<size_t>(index)].Get()) item->SetActive(true);
  }
}

TARVELO_REGISTER(PickUpController) {
  TARVELO_FIELDS(pickItems, minMax);
}

}  // namespace tarvelo
