#pragma once
// Logs `eventName` through the analytics facade when the button on its object is clicked. The
// click listener is added each time the component becomes active and taken off again when it
// becomes inactive: with `onButtonClick` set, every listener added to that button at run time
// goes (by whichever component), otherwise only its own, so a click logs one event however often
// the button was shown.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Fresh.h"
#include "engine/core/Handle.h"

namespace tarvelo {

class Button;

class AnalyticsEventTrigger : public Component {
  TARVELO_COMPONENT(AnalyticsEventTrigger)
 public:
  bool onButtonClick = false;
  std::string eventName;
  Handle<Button> btnComp;  // found when created; may be absent

  void OnCreated() override;
  void OnActivated() override;
  void OnDeactivated() override;

 private:
  Fresh<int> listener_{0};  // the id of the listener this component added; 0 for none
};

}  // namespace tarvelo
