#pragma once
// Marks a control that is meant to lie under another element where it is drawn (a button under
// a panel that opens over it, a demonstration of a covered control), so the content check does
// not report it. `reason` says why, for whoever reads the scene.
#include <string>

#include "engine/core/Component.h"

namespace tarvelo {

class CoveredByDesign : public Component {
  TARVELO_COMPONENT(CoveredByDesign)
 public:
  std::string reason;
};

}  // namespace tarvelo
