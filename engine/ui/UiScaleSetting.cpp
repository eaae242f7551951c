/*
 * Links the stored UI scale, the live one in UiSettings and an optional slider.
 */
#include "engine/ui/UiScaleSetting.h"

#include "engine/core/GameObject.h"
#include "engine/data/Registry.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiSettings.h"

namespace tarvelo {

void UiScaleSetting::ApplyStored() { UiSettings::SetScale(Prefs::GetFloat(kKey, 1.0f)); }

void UiScaleSetting::SetScale(float scale) {
  UiSettings::SetScale(scale);
  // Reads the scale back so the clamped value is stored: 3 is saved as 2.
  Prefs::SetFloat(kKey, UiSettings::Scale());
}

void UiScaleSetting::OnCreated() {
  ApplyStored();
  // Notifying here could run SetScale through the slider's event.
  if (auto* slider = gameObject().GetComponent<Slider>()) slider->SetValueWithoutNotify(UiSettings::Scale());
}

TARVELO_REGISTER(UiScaleSetting) { TARVELO_OPERATIONS(SetScale); }

}  // namespace tarvelo
