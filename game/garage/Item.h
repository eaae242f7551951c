#pragma once
// What the garage sells: cars, paint colours, wheels and spoilers are items. An item is owned
// when the whole number stored under its key is above 0, when it is owned from the start, or
// when it costs nothing. Items that share a key share one owned flag.
#include <string>

namespace tarvelo {

enum class PriceType { Cash = 0, WatchVideo = 1 };

struct Item {
  std::string PrefKey = "Product";  // the owned flag's stored key; a car's look keys start with it
  int price = 0;                    // coins
  PriceType priceType = PriceType::Cash;  // how it is offered; paying with coins treats both alike
  bool owned = false;               // owned from the start
};

// The ownership rule, without storing anything.
bool IsOwned(const Item& item);
// The garage's evaluation of an item: the ownership rule, its result written back under the
// item's key (1 owned, 0 not).
bool EvaluateOwnership(const Item& item);
// Stores the item as bought (1 under its key).
void StoreBought(const Item& item);

}  // namespace tarvelo
