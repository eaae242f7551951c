#pragma once
// The player's career progress (per level: unlocked, stars; a high score; the rebuild flag),
// kept in the progress file, and the grid of level buttons on the level-selection screen.
//
// Each scene that needs the progress holds its own manager: the level-selection screen (which
// builds its buttons from `IconPrefab`) and the career scene (no buttons). The object stays in
// its scene; the newest live one is `ins`, and a registration whose object went with an
// earlier scene is replaced.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/career/LevelData.h"

namespace tarvelo {

class ScrollView;
class Transform;

class LevelManger : public Component {
  TARVELO_COMPONENT(LevelManger)
 public:
  static SingleInstance<LevelManger> ins;

  Handle<Transform> parentFirst;   // the container the buttons are made in
  Handle<GameObject> IconPrefab;   // the level button
  // The working copy of the progress; every change is made here, Save() stores it. After
  // initialisation both arrays hold at least TotalLevels entries.
  std::vector<int> Stars;
  int highScore = 0;
  std::vector<bool> Levels;
  bool IsGameStartedFirstTime = false;
  bool isFirst = false;     // set by the first button that shows the watch-video offer
  int currentLevel = 0;     // the highest unlocked level; computed at start, Reset, UnlockAllLevel
  int currentHighScore = 0;
  bool zigzag = false;      // build buttons with number, lock and stars
  bool icons = false;       // build buttons that also show the level's picture
  std::vector<std::string> icon;  // picture of level n at n - 1
  std::string FileName = "LevelData";
  int TotalLevels = 1;     // at least 1
  float offset = 0;

  void OnCreated() override;

  void Load();
  void Save();
  void InitializVariables();
  void InitializeLevel();
  void InitializeIcon();
  void ScrollPosition(int level);
  void LevelCompleted(int star);
  // LevelCompleted's record and save without the reload: the career stores a won level the
  // moment it is won, whichever button the player leaves by.
  void LevelWon(int star);
  void LevelCompleteWithoutSceneChange(int star);
  void Completed(int star);
  void CompletedOnvideo();
  void nextLevelbtn();
  void Reset();
  void UnlockAllLevel();
  void MainMenu();

  // The progress file: the data folder + "/" + FileName + ".dat".
  std::string FilePath() const;
  // The record last loaded or built; empty before the first.
  const std::optional<LevelData>& Data() const { return data; }

 private:
  int LevelCount() const { return TotalLevels < 1 ? 1 : TotalLevels; }
  void BuildButtons();
  void FreshArrays(int stars, bool allUnlocked);
  void ComputeCurrentLevel();
  // The scroll position that shows the button at `level` (zero-based) and the one after it.
  float InViewPosition(ScrollView& scroll, int level) const;
  void SetLevel(int index, bool unlocked);
  void SetStars(int index, int star);
  static void ReloadScene();

  std::optional<LevelData> data;
  Handle<ScrollView> scrollRect;
};

}  // namespace tarvelo
