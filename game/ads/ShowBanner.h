#pragma once
// A marker scenes put on screens over which the banner shows (the HUDs); it does nothing.
#include "engine/core/Component.h"

namespace tarvelo {

class ShowBanner : public Component {
  TARVELO_COMPONENT(ShowBanner)
};

}  // namespace tarvelo
