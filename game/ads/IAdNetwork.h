#pragma once
// What an ad adapter may share: the completion of a rewarded video and whether its SDK has
// started. Neither adapter derives from it: the facade holds each by its own type.
#include <functional>

#include "engine/core/Component.h"

namespace tarvelo {

class IAdNetwork : public Component {
 public:
  std::function<void(bool)> m_RewardedVideoAdCallback;

  bool initComplete() const { return initComplete_; }
  void SetInitComplete(bool value) { initComplete_ = value; }

 protected:
  IAdNetwork() = default;
  IAdNetwork(const IAdNetwork&) = default;

 private:
  bool initComplete_ = false;
};

}  // namespace tarvelo
