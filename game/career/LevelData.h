#pragma once
// The career progress as the progress file holds it: one record of class "LevelData" with
// exactly these four members. Level n is at index n - 1. An array may be absent (null) in a
// file another writer made; the game itself always writes both.
#include <optional>
#include <vector>

namespace tarvelo {

struct LevelData {
  std::optional<std::vector<int>> Stars;    // stars earned per level, 0 when not completed
  int highScore = 0;                        // written, never raised
  std::optional<std::vector<bool>> Levels;  // true when the level is unlocked
  bool IsGameStartedFirstTime = false;      // true: rebuild the progress at the next start

  void setStars(std::optional<std::vector<int>> value) { Stars = std::move(value); }
  const std::optional<std::vector<int>>& getStars() const { return Stars; }
  void setHighScore(int value) { highScore = value; }
  int getHighScore() const { return highScore; }
  void setLevels(std::optional<std::vector<bool>> value) { Levels = std::move(value); }
  const std::optional<std::vector<bool>>& getLevels() const { return Levels; }
  void setIsGameStartedFirstTime(bool value) { IsGameStartedFirstTime = value; }
  bool getIsGameStartedFirstTime() const { return IsGameStartedFirstTime; }

  bool operator==(const LevelData&) const = default;
};

}  // namespace tarvelo
