#pragma once
// Small components the front end's scenes carry: the chase camera's place for a scene, a
// screen that never sleeps, the kit's input put into its touch mode, and the first screen's
// memory of the privacy consent.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "kits/vehicle/VehicleSettings.h"

namespace tarvelo {

class ChaseCamera;
class GameObject;

// Sets the chase camera's third-person distance and height for the scene it is in.
class CamConfig : public Component {
  TARVELO_COMPONENT(CamConfig)
 public:
  Handle<ChaseCamera> cam;  // found on the first frame: on the main camera or its nearest ancestor with one
  float tpsDistance = 0;
  float tpsHeight = 0;

  void OnFirstFrame() override;
};

// Keeps the screen awake for the whole run. Its object survives scene loads; opening the first
// screen again leaves the one already alive.
class NeverSleep : public Component {
  TARVELO_COMPONENT(NeverSleep)
 public:
  void OnCreated() override;
};

// Puts the kit's input into its mobile (touch) mode. The other settings are kept for testers
// and read by nothing.
class TestingValues : public Component {
  TARVELO_COMPONENT(TestingValues)
 public:
  enum class Behavior { Simulator = 0, Racing = 1, Drift = 2, SemiArcade = 3, Fun = 4 };

  bool TestingData = false;
  int playerNo = 0;
  bool overrideBehvior = false;
  Behavior behaviorType = Behavior::Simulator;
  InputControllerType controllerType = InputControllerType::Mobile;
  ControlScheme mobileController = ControlScheme::Buttons;

  void OnCreated() override;
};

// The consent is asked once per installation: once it is stored, the first screen opens on its
// loading panel.
class PrivacyNotice : public Component {
  TARVELO_COMPONENT(PrivacyNotice)
 public:
  Handle<GameObject> notice;   // the consent panel
  Handle<GameObject> loading;  // the loading panel

  void OnCreated() override;
};

// A button's link: opens `url` (a store page, the privacy notice).
class OpenLink : public Component {
  TARVELO_COMPONENT(OpenLink)
 public:
  std::string url;

  void Open();
};

// The menu's backdrop: the player's car (the stored one among `cars`, the first for a number
// out of range) turning slowly on its stand.
class Turntable : public Component {
  TARVELO_COMPONENT(Turntable)
 public:
  std::vector<Handle<GameObject>> cars;
  float degreesPerSecond = 12;

  void OnCreated() override;
  void OnFrame() override;
};

}  // namespace tarvelo

namespace tarvelo {

// Buttons that depend on the mode chosen in the main menu: each time its object is shown, the
// `stunts` objects show only in the Stunts mode and the `others` only outside it.
class ModeButtons : public Component {
  TARVELO_COMPONENT(ModeButtons)
 public:
  std::vector<Handle<GameObject>> stunts;
  std::vector<Handle<GameObject>> others;

  void OnActivated() override;
};

}  // namespace tarvelo

namespace tarvelo {

class Image;
class Text;

// The menu's profile button: the player's name and avatar picture (`avatars` by the stored
// number; the first for a number out of range), kept up to date while the profile is edited.
class ProfileBadge : public Component {
  TARVELO_COMPONENT(ProfileBadge)
 public:
  std::vector<std::string> avatars;  // picture names
  Handle<Image> picture;
  Handle<Text> label;

  void OnFrame() override;
};

}  // namespace tarvelo
