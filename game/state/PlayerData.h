#pragma once
// The second coin balance, stored under "Coins" and credited by open-world results and prizes.
// It is never copied into the spendable balance (GlobalValue::TotalCoins) or back.
namespace tarvelo {

class PlayerData {
 public:
  PlayerData() = delete;

  // The last balance seen; 0 at start. It is also the default while "Coins" is absent.
  static int currency;

  // Reads "Coins" (the cache as default) into the cache and returns it.
  static int GetCurrency();
  // Reads "Coins" (the cache as default), adds amount, and keeps and stores the sum. No floor.
  static void AddCurrency(int amount);
  // Lowers the cache by amount only while it is above 0, then stores the cache either way.
  // Callers refresh the cache with GetCurrency() first.
  static void DeductCurrency(int amount);
  // Stores the cache.
  static void SaveCurrency();
};

}  // namespace tarvelo
