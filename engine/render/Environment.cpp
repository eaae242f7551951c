#include "engine/render/Environment.h"

namespace tarvelo {

const Environment& Environment::Current() {
  const auto& active = Active();  // the list outlives the defaults below
  static const Environment defaults;
  return active.empty() ? defaults : *active.front();
}

}  // namespace tarvelo
