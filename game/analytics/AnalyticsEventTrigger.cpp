/*
 * Binds a button's click to one named event. The button is looked up once at creation, and
 * activation and deactivation share the listener id.
 */
#include "game/analytics/AnalyticsEventTrigger.h"

#include "engine/core/GameObject.h"
#include "engine/data/Registry.h"
#include "engine/ui/Button.h"
#include "game/analytics/AnalyticsEvents.h"

namespace tarvelo {

void AnalyticsEventTrigger::OnCreated() { btnComp = gameObject().GetComponent<Button>(); }

void AnalyticsEventTrigger::OnActivated() {
  Button* button = btnComp.Get();
  if (!button) return;
  // A listener left from an earlier activation goes first, so two activations in a row don't log
  // one click twice.
  if (*listener_ != 0) button->onClick.RemoveListener(*listener_);
  // The listener holds its own copy, so a changed eventName counts only from the next activation.
  const std::string name = eventName;
  listener_ = button->onClick.AddListener([name] {
    if (AnalyticsEvents::Ins) AnalyticsEvents::Ins->LogEvent(name);
  });
}

void AnalyticsEventTrigger::OnDeactivated() {
  Button* button = btnComp.Get();
  if (!button) return;
  if (onButtonClick) {
    button->onClick.RemoveAllListeners();
  } else if (*listener_ != 0) {
    button->onClick.RemoveListener(*listener_);
  }
  listener_ = 0;
}

TARVELO_REGISTER(AnalyticsEventTrigger) { TARVELO_FIELDS(onButtonClick, eventName, btnComp); }

}  // namespace tarvelo
