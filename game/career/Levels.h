#pragma once
// One level button of the level-selection screen, made by LevelManger and named with its level
// number. At its first frame it shows what the progress says: the number and a clickable
// button once unlocked, the marker on the highest unlocked level, the stars of the others.
// The template rests in the locked look (lock shown; number, stars, marker hidden; button not
// clickable); this only switches elements on.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace tarvelo {

class Button;
class Image;
class Text;

class Levels : public Component {
  TARVELO_COMPONENT(Levels)
 public:
  bool Unlock = false;
  Handle<Button> btn;
  Handle<Text> LevelNo;
  std::vector<Handle<GameObject>> Stars;  // star pictures in order: k stars show the first k
  Handle<GameObject> CurrentLevel;        // marker of the highest unlocked level
  Handle<GameObject> LockIcon;

  void OnFirstFrame() override;
  void InitializeLevel();
  void InitializeIcons();
  void Play();

 private:
  // Shows this button's progress; false when its name is no level of the progress.
  bool Show(bool scroll);
};

}  // namespace tarvelo
