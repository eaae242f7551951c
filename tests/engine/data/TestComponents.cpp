/*
 * Ties the names used in JSON to the members and methods of the test types, so that the loader can
 * fill fields and bindings can call operations. The strings are the contract: scene texts in the
 * tests use them and expected error messages repeat them, so renaming one breaks both. A member
 * left out here cannot be set from a file.
 */
#include "tests/engine/data/TestComponents.h"

#include "engine/data/Registry.h"

namespace tarvelo::test {

// The names stand in the order of the enumerators, Red being 0, and error messages list them in
// this order.
TARVELO_ENUM(Shade, "Red", "Green", "Blue");

TARVELO_REGISTER(Waypoint) {
  t.Field("label", &Waypoint::label);
  t.Field("point", &Waypoint::point);
  t.Field("marker", &Waypoint::marker);
  t.Field("codes", &Waypoint::codes);
}

TARVELO_REGISTER(ShopItem) {
  t.Field("PrefKey", &ShopItem::PrefKey);
  t.Field("price", &ShopItem::price);
  t.Field("owned", &ShopItem::owned);
}

TARVELO_REGISTER(PaintItem) {
  // Brings in PrefKey, price and owned, so a colour entry in a file can set them next to color.
  t.Base<ShopItem>();
  t.Field("color", &PaintItem::color);
}

TARVELO_REGISTER(Palette) { t.Field("colors", &Palette::colors); }

TARVELO_REGISTER(SoundTable) {
  t.Field("GlobalVolume", &SoundTable::GlobalVolume);
  t.Field("audio", &SoundTable::audio);
  t.Field("prefab", &SoundTable::prefab);
}

TARVELO_REGISTER(Receiver) {
  // Of the receiver's state only calls can be set from a file; the last values and the log are for
  // tests to read.
  t.Field("calls", &Receiver::calls);
  t.Operation("Ping", &Receiver::Ping);
  t.Operation("TakeInt", &Receiver::TakeInt);
  t.Operation("TakeFloat", &Receiver::TakeFloat);
  t.Operation("TakeBool", &Receiver::TakeBool);
  t.Operation("TakeText", &Receiver::TakeText);
  t.Operation("TakeObject", &Receiver::TakeObject);
  t.Operation("TakeShade", &Receiver::TakeShade);
  // Two methods share this name, so the argument type has to be given to pick the bool one.
  t.Operation<bool>("Overloaded", &Receiver::Overloaded);
}

TARVELO_REGISTER(Probe) {
  t.Field("count", &Probe::count);
  t.Field("speed", &Probe::speed);
  t.Field("precise", &Probe::precise);
  t.Field("flag", &Probe::flag);
  t.Field("label", &Probe::label);
  t.Field("shade", &Probe::shade);
  t.Field("tint", &Probe::tint);
  t.Field("tint4", &Probe::tint4);
  t.Field("size", &Probe::size);
  t.Field("offset", &Probe::offset);
  t.Field("turn", &Probe::turn);
  t.Field("weights", &Probe::weights);
  t.Field("switches", &Probe::switches);
  t.Field("slots", &Probe::slots);
  t.Field("waypoints", &Probe::waypoints);
  t.Field("home", &Probe::home);
  t.Field("table", &Probe::table);
  t.Field("target", &Probe::target);
  t.Field("pivot", &Probe::pivot);
  t.Field("receiver", &Probe::receiver);
  t.Field("prefab", &Probe::prefab);
  t.Field("group", &Probe::group);
  t.Field("palette", &Probe::palette);
  t.Field("sounds", &Probe::sounds);
  t.Field("onFire", &Probe::onFire);
  t.Field("onScore", &Probe::onScore);
  // As operations, Fire and Score can themselves be the target of another object's binding.
  t.Operation("Fire", &Probe::Fire);
  t.Operation("Score", &Probe::Score);
}

}  // namespace tarvelo::test
