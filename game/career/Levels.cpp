/*
 * Fills in one level button from the progress held by LevelManger and hands the chosen level on to
 * the loading scene. The object's name is the only source of the level number, so it must be set
 * before the first frame. By then the manager must also have loaded its arrays, which it does in
 * OnCreated.
 */
#include "game/career/Levels.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/data/Registry.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/career/CareerKeys.h"
#include "game/career/LevelButtonName.h"
#include "game/career/LevelManger.h"
#include "game/state/GlobalValue.h"

namespace tarvelo {

void Levels::OnFirstFrame() {
  Time::SetTimeScale(1);
  LevelManger* manager = LevelManger::ins.Get();
  if (!manager) return;
  if (manager->zigzag) InitializeLevel();
  if (manager->icons) InitializeIcons();
}

bool Levels::Show(bool scroll) {
  LevelManger* manager = LevelManger::ins.Get();
  const std::string& name = gameObject().name;
  if (Text* label = LevelNo.Get()) label->SetText(name);
  const int n = LevelNumberOf(gameObject());
  if (!manager || n < 1 || n > static_cast<int>(manager->Levels.size()) ||
      n > static_cast<int>(manager->Stars.size())) {
    Log::Warn("Levels: button \"", name, "\" is no level of the progress");
    return false;
  }
  const auto at = static_cast<size_t>(n - 1);
  Unlock = manager->Levels[at];
  if (Unlock) {
    if (GameObject* lock = LockIcon.Get()) lock->SetActive(false);
    if (Button* b = btn.Get()) b->interactable = true;
    // Every unlocked button sets the position when scrolling is asked for, so the last one to run
    // decides where the strip rests.
    if (scroll) manager->ScrollPosition(n - 1);
    if (Text* label = LevelNo.Get()) label->gameObject().SetActive(true);
  }
  // The highest unlocked level returns here, before the stars are shown.
  if (n == manager->currentLevel) {
    if (GameObject* marker = CurrentLevel.Get()) marker->SetActive(true);
    return true;
  }
  // More stars than pictures show as many as there are.
  const int k = std::clamp(manager->Stars[at], 0, static_cast<int>(Stars.size()));
  // With three pictures, a stored 5 gives k = 3 and a negative count gives 0.
  for (int i = 0; i < k; ++i) {
    if (GameObject* star = Stars[static_cast<size_t>(i)].Get()) star->SetActive(true);
  }
  return true;
}

void Levels::InitializeLevel() { Show(true); }

void Levels::InitializeIcons() {
  // Show fails when there is no manager, so the pointer below is not null.
  if (!Show(false)) return;
  LevelManger* manager = LevelManger::ins.Get();
  const int n = LevelNumberOf(gameObject());
  Image* picture = btn ? btn->gameObject().GetComponent<Image>() : nullptr;
  if (picture && n >= 1 && n <= static_cast<int>(manager->icon.size())) {
    picture->sprite = manager->icon[static_cast<size_t>(n - 1)];
  }
}

void Levels::Play() {
  const int n = LevelNumberOf(gameObject());
  Prefs::Batch choice;  // the level chosen is saved under its three keys at once
  Prefs::SetInt(CareerKeys::kCurrentLevel, n);
  GlobalValue::SetLevelNo(Prefs::GetInt(CareerKeys::kCurrentLevel, 1));
  // LevelWon uses this number as a zero-based index: after playing level 4 it unlocks index 4,
  // which is level 5, and puts the stars at index 3.
  Prefs::SetInt(CareerKeys::kComplete, n);
  SceneManager::LoadScene("Loading");
}

TARVELO_REGISTER(Levels) {
  TARVELO_FIELDS(Unlock, btn, LevelNo, Stars, CurrentLevel, LockIcon);
  TARVELO_OPERATIONS(InitializeLevel, InitializeIcons, Play);
}

}  // namespace tarvelo
