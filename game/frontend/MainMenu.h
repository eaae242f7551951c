#pragma once
// The main menu: the hub between the first screen and play. The player chooses a mode (stored
// under "SelectedMode", then the next scene of the scene order opens), the driving controls,
// the three volumes and a small profile (name, age, avatar; it opens by itself on the first
// launch), earns coins for a video, rates the game, opens a link or quits. Everything it
// changes is stored at once.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fresh.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneEvent.h"
#include "engine/data/Color.h"

namespace tarvelo {

class Button;
class GameObject;
class Image;
class InputField;
class Slider;
class Text;

class MainMenu : public Component {
  TARVELO_COMPONENT(MainMenu)
 public:
  Handle<GameObject> mainUI;
  Color clrNormal{1, 1, 1, 1};
  Color clrSelected{0, 1, 1, 1};
  std::vector<Handle<Image>> imgCtrls;  // by control number: buttons, steering wheel, tilt
  Handle<Text> txtTotalCoins;
  Handle<Slider> sliderGlobalVol;
  Handle<Slider> sliderMusicVol;
  Handle<Slider> sliderSoundVol;
  int selectedControls = 0;
  Handle<GameObject> userProfile;
  Handle<Image> imgAvatar;
  Handle<InputField> inputName;
  Handle<InputField> inputAge;
  std::vector<Handle<Button>> btnAvatars;  // each button's own image shows its avatar

  void OnFirstFrame() override;
  void OnDestroyed() override;

  // Bound in the scene.
  void InitValues();
  void InitPlayerProfile();
  void PlayLevel(int mode);
  void OpenURL(const std::string& URL);
  void RateGame();
  void ExitNow();
  void WatchVideo();
  void Tilt();
  void Stearing();
  void Buttons();
  void ShowUserProfile();

  // Used inside the menu.
  void SetControlGreenButton(int t);
  void GlobalVolumeChanged(float val);
  void GlobalMusicVolumeChanged(float val);
  void GlobalSoundVolumeChanged(float val);
  void SetPlayerName(const std::string& pName);
  void SetPlayerAge(const std::string& age);
  void SetPlayerAvatar(int index);
  void onRewardedVideoCompleted();

 private:
  void ChooseControls(int choice);
  void ShowCoins();
  void RemoveListeners();

  struct Listener {
    Handle<Component> source;
    int id = 0;
    int kind = 0;  // 0 slider, 1 button, 2 text field
  };
  Fresh<std::vector<Listener>> listeners_;
};

}  // namespace tarvelo
