/*
 * Small independent scene components that mostly act once, when created or on the first frame.
 * Turntable and ProfileBadge also work on every frame, ModeButtons on each activation, and
 * OpenLink when its operation is called. Several read the player's stored choices through
 * GlobalValue, and they share nothing else. The registrations at the end list the fields and
 * operations the registry knows them by.
 */
#include "game/frontend/Settings.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/data/Registry.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/frontend/Mode.h"
#include "game/state/GlobalValue.h"
#include "kits/vehicle/ChaseCamera.h"

namespace tarvelo {

void CamConfig::OnFirstFrame() {
  Camera* main = Camera::Main();
  // The search starts at the main camera and goes up. If it finds nothing, cam ends up empty even
  // if the scene had set it, and no distance or height is changed.
  cam = main ? main->gameObject().GetComponentInParent<ChaseCamera>() : nullptr;
  if (ChaseCamera* c = cam.Get()) {
    c->SetTPSDistance(tpsDistance);
    c->SetTPSHeight(tpsHeight);
  }
}

void NeverSleep::OnCreated() {
  Application::SetSleepTimeout(Application::kNeverSleep);
  // One keeper is enough: the first screen opened again (a home button) brings another.
  for (const auto& o : Runtime::PersistentScene().Objects()) {
    for (const auto& c : o->Components()) {
      if (c.get() != this && dynamic_cast<NeverSleep*>(c.get())) {
        // The whole object goes, with whatever else it carries. Returning here keeps the duplicate
        // from reaching DontDestroyOnLoad.
        Destroy(&gameObject());
        return;
      }
    }
  }
  DontDestroyOnLoad(&gameObject());
}

void TestingValues::OnCreated() { VehicleSettings::SetInputControllerType(InputControllerType::Mobile); }

void PrivacyNotice::OnCreated() {
  // Only a stored 1 counts as consent; with any other value both panels stay as the scene set
  // them.
  if (GlobalValue::PrivacyPoilcy() != 1) return;
  if (GameObject* o = notice.Get()) o->SetActive(false);
  if (GameObject* o = loading.Get()) o->SetActive(true);
}

void OpenLink::Open() { Application::OpenURL(url); }

void Turntable::OnCreated() {
  const int stored = GlobalValue::SelectedVehicle();
  // With three cars, a stored 2 shows the third, while 3 or -1 shows the first. The stored number
  // itself is not corrected.
  const int shown = stored >= 0 && stored < static_cast<int>(cars.size()) ? stored : 0;
  for (size_t i = 0; i < cars.size(); ++i) {
    if (GameObject* car = cars[i].Get()) car->SetActive(static_cast<int>(i) == shown);
  }
}

void Turntable::OnFrame() {
  // Scaling by the frame time keeps the speed independent of the frame rate: at the default 12
  // degrees per second a full turn takes 30 seconds.
  transform().Rotate({0, degreesPerSecond * Time::DeltaTime(), 0});
}

void ModeButtons::OnActivated() {
  const bool stuntsMode = GlobalValue::ModeSelected() == static_cast<int>(Mode::Stunts);
  for (auto& o : stunts) {
    if (o) o->SetActive(stuntsMode);
  }
  for (auto& o : others) {
    if (o) o->SetActive(!stuntsMode);
  }
}

void ProfileBadge::OnFrame() {
  if (Text* t = label.Get()) t->text = GlobalValue::PlayerName();
  Image* shown = picture.Get();
  // The name is already set by now, so a missing picture costs only the avatar. An empty list has
  // to stop here because the fallback below reads entry 0.
  if (!shown || avatars.empty()) return;
  const int stored = GlobalValue::PlayerAvatar();
  shown->sprite = avatars[stored >= 0 && stored < static_cast<int>(avatars.size()) ? static_cast<size_t>(stored) : 0];
}

TARVELO_REGISTER(CamConfig) { TARVELO_FIELDS(cam, tpsDistance, tpsHeight); }
TARVELO_REGISTER(NeverSleep) {}
TARVELO_ENUM(TestingValues::Behavior, "Simulator", "Racing", "Drift", "SemiArcade", "Fun");
TARVELO_REGISTER(TestingValues) {
  TARVELO_FIELDS(TestingData, playerNo, overrideBehvior, behaviorType, controllerType, mobileController);
}
TARVELO_REGISTER(PrivacyNotice) { TARVELO_FIELDS(notice, loading); }
TARVELO_REGISTER(OpenLink) {
  TARVELO_FIELDS(url);
  TARVELO_OPERATIONS(Open);
}
TARVELO_REGISTER(Turntable) { TARVELO_FIELDS(cars, degreesPerSecond); }
TARVELO_REGISTER(ModeButtons) { TARVELO_FIELDS(stunts, others); }
TARVELO_REGISTER(ProfileBadge) { TARVELO_FIELDS(avatars, picture, label); }

}  // namespace tarvelo
