#include "game/career/LevelManger.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/data/Registry.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/UiLayout.h"
#include "game/career/CareerKeys.h"
#include "game/career/ProgressFile.h"
#include "game/career/ProgressStore.h"

namespace tarvelo {

SingleInstance<LevelManger> LevelManger::ins;

void LevelManger::OnCreated() {
  // Two managers in one scene: the first keeps the registration and this one goes at the end
  // of the frame (it still runs the steps below, as the first one did).
  if (ins && ins.Get() != this) {
    Destroy(&gameObject());
  } else {
    ins = this;
  }
  if (zigzag) InitializeLevel();
  if (icons) InitializeIcon();
  InitializVariables();
  scrollRect = gameObject().GetComponent<ScrollView>();
}

void LevelManger::BuildButtons() {
  GameObject* source = IconPrefab.Get();
  if (!source) return;
  for (int a = 1; a <= TotalLevels; ++a) {
    GameObject* button = Instantiate(*source, parentFirst.Get());
    if (!button) return;
    button->transform().SetLocalScale(glm::vec3(1));
    // The button reads its level number back from its name.
    button->name = std::to_string(a);
    button->SetActive(true);
  }
}

std::string LevelManger::FilePath() const { return Application::DataFolder() + "/" + FileName + ".dat"; }

void LevelManger::Load() {
  // A missing or unreadable file leaves the record as it was: the caller rebuilds. One that
  // does not read has been moved aside by then, so the rebuilt progress replaces nothing.
  LevelData read;
  if (ProgressStore::Load(FilePath(), read) == ProgressStore::Loaded::Read) data = std::move(read);
}

void LevelManger::Save() {
  // Nothing loaded or built yet: the file on disk stays as it is.
  if (!data) return;
  data->Stars = Stars;
  data->highScore = highScore;
  data->Levels = Levels;
  data->IsGameStartedFirstTime = IsGameStartedFirstTime;
  // A failed save is kept and tried again; the progress in memory stays valid either way.
  ProgressStore::Save(FilePath(), *data);
}

void LevelManger::FreshArrays(int stars, bool allUnlocked) {
  const auto n = static_cast<size_t>(LevelCount());
  Stars.assign(n, stars);
  Levels.assign(n, allUnlocked);
  Levels[0] = true;
}

void LevelManger::InitializVariables() {
  Load();
  if (!data || data->IsGameStartedFirstTime) {
    FreshArrays(0, false);
    highScore = 0;
    IsGameStartedFirstTime = false;
    data = LevelData{Stars, highScore, Levels, IsGameStartedFirstTime};
    Save();
    Load();
  } else {
    Stars = data->Stars.value_or(std::vector<int>{});
    highScore = data->highScore;
    Levels = data->Levels.value_or(std::vector<bool>{});
    IsGameStartedFirstTime = data->IsGameStartedFirstTime;
    // A file from a build with fewer levels (or without an array) gains locked levels without
    // stars; a longer one keeps its extra entries, which the grid does not show.
    const auto n = static_cast<size_t>(LevelCount());
    if (Stars.size() < n) Stars.resize(n, 0);
    if (Levels.size() < n) Levels.resize(n, false);
    Levels[0] = true;
  }
  ComputeCurrentLevel();
}

void LevelManger::ComputeCurrentLevel() {
  const int n = std::min(LevelCount(), static_cast<int>(Levels.size()));
  for (int i = n - 1; i >= 0; --i) {
    if (Levels[static_cast<size_t>(i)]) {
      currentLevel = i + 1;
      return;
    }
  }
}

void LevelManger::SetLevel(int index, bool unlocked) {
  if (index >= 0 && index < static_cast<int>(Levels.size())) Levels[static_cast<size_t>(index)] = unlocked;
}

void LevelManger::SetStars(int index, int star) {
  if (index >= 0 && index < static_cast<int>(Stars.size())) Stars[static_cast<size_t>(index)] = star;
}

void LevelManger::ReloadScene() {
  if (Scene* scene = SceneManager::ActiveScene()) SceneManager::LoadScene(scene->name);
}

void LevelManger::InitializeLevel() { BuildButtons(); }

void LevelManger::InitializeIcon() { BuildButtons(); }

void LevelManger::ScrollPosition(int level) {
  ScrollView* scroll = scrollRect.Get();
  if (!scroll) return;
  scroll->horizontalNormalizedPosition = offset + InViewPosition(*scroll, level);
}

float LevelManger::InViewPosition(ScrollView& scroll, int level) const {
  // Level n's share of the strip, when the strip cannot be measured (its canvas hidden) or
  // fits the view whole.
  const float share = static_cast<float>(level) / static_cast<float>(LevelCount());
  Transform* container = parentFirst.Get();
  GameObject* content = scroll.content.Get();
  if (!container || !content) return share;
  // The button and the one after it (where the unlock offer sits) in the middle of the view,
  // as far as the strip goes: both can be pressed without a swipe.
  GameObject* first = nullptr;
  GameObject* next = nullptr;
  for (Transform* child : container->Children()) {
    if (child->gameObject().name == std::to_string(level + 1)) first = &child->gameObject();
    if (child->gameObject().name == std::to_string(level + 2)) next = &child->gameObject();
  }
  UiNode view, strip, a, b;
  if (!first || !UiLayout::Find(scroll.gameObject(), view) || !UiLayout::Find(*content, strip) ||
      !UiLayout::Find(*first, a)) {
    return share;
  }
  if (!next || !UiLayout::Find(*next, b)) b = a;
  const float span = strip.box.w - view.box.w;
  if (span <= 0) return share;
  const float middle = (a.box.x + b.box.x + b.box.w) * 0.5f - strip.box.x;
  return std::clamp((middle - view.box.w * 0.5f) / span, 0.0f, 1.0f);
}

void LevelManger::LevelCompleted(int star) {
  LevelWon(star);
  ReloadScene();
}

void LevelManger::LevelWon(int star) {
  if (currentLevel < TotalLevels) {
    const int c = Prefs::GetInt(CareerKeys::kComplete, 0);
    SetLevel(c, true);  // the level after the played one
    SetStars(c - 1, star);
    Save();
  }
}

void LevelManger::LevelCompleteWithoutSceneChange(int star) {
  if (currentLevel < TotalLevels) {
    const int c = Prefs::GetInt(CareerKeys::kComplete, 0);
    SetLevel(c - 1, true);
    SetStars(c - 2, star);
    Save();
  }
}

void LevelManger::Completed(int star) {
  if (currentLevel < TotalLevels) {
    Log::Info("LevelManger.Completed: level ", currentLevel);
    SetLevel(currentLevel, true);
    SetStars(currentLevel - 1, star);
    Save();
  }
  ReloadScene();
}

void LevelManger::CompletedOnvideo() { Completed(1); }

void LevelManger::nextLevelbtn() { CompletedOnvideo(); }

void LevelManger::Reset() {
  FreshArrays(0, false);
  highScore = 0;
  IsGameStartedFirstTime = true;
  data = LevelData{Stars, highScore, Levels, IsGameStartedFirstTime};
  ComputeCurrentLevel();
  Save();
  ReloadScene();
}

void LevelManger::UnlockAllLevel() {
  FreshArrays(3, true);
  highScore = 0;
  IsGameStartedFirstTime = false;
  data = LevelData{Stars, highScore, Levels, IsGameStartedFirstTime};
  ComputeCurrentLevel();
  Save();
}

void LevelManger::MainMenu() { SceneManager::LoadScene(1); }

TARVELO_REGISTER(LevelManger) {
  TARVELO_FIELDS(parentFirst, IconPrefab, zigzag, icons, icon, FileName, TotalLevels, offset);
  TARVELO_OPERATIONS(Load, Save, InitializVariables, InitializeLevel, InitializeIcon, ScrollPosition, LevelCompleted, LevelWon,
                     LevelCompleteWithoutSceneChange, Completed, CompletedOnvideo, nextLevelbtn, Reset, UnlockAllLevel,
                     MainMenu);
}

}  // namespace tarvelo
