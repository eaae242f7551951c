// The binding store: a rebind is read by the axes at once and survives a restart, a clash is
// resolved by swapping, defaults restore everything, and a stored name no device has is left
// out without losing the rest.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/input/Bindings.h"
#include "engine/input/Input.h"
#include "engine/prefs/Prefs.h"

namespace tarvelo {
namespace {

class BindingStore : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = (std::filesystem::temp_directory_path() / ("tarvelo-bindings-" + std::to_string(getpid()) + ".db")).string();
    std::filesystem::remove(path_);
    Prefs::Open(path_);
  }
  void TearDown() override {
    Prefs::Close();
    std::filesystem::remove(path_);
    std::filesystem::remove(path_ + "-wal");
    std::filesystem::remove(path_ + "-shm");
  }
  // A restart: the store closed and opened again, the runtime's state gone.
  void Restart() {
    Prefs::Close();
    Runtime::Reset();
    Prefs::Open(path_);
    Bindings::Reload();
  }
  std::string path_;
};

TEST_F(BindingStore, ARebindDrivesTheAxesAndSurvivesARestart) {
  std::string error;
  EXPECT_FALSE(Bindings::Rebind(BoundAction::Forward, BindingSlot::Key, "i", error)) << error;
  Restart();
  EXPECT_EQ(Bindings::Get(BoundAction::Forward)[BindingSlot::Key], "i");
  Input::SetKey("w", true);
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Vertical"), 0) << "the old key still drives";
  Input::SetKey("i", true);
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Vertical"), 1);
  // The second key and the pad button are untouched.
  Input::SetKey("i", false);
  Input::SetKey("up", true);
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Vertical"), 1);
  Input::SetKey("up", false);
  Input::SetGamepadButton("dpup", true);
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Vertical"), 1);
}

TEST_F(BindingStore, AClashIsResolvedBySwapping) {
  std::string error;
  // "d" is Right's key: Left takes it and Right takes Left's old "a".
  const auto moved = Bindings::Rebind(BoundAction::Left, BindingSlot::Key, "D", error);
  ASSERT_TRUE(moved);
  EXPECT_EQ(moved->action, BoundAction::Right);
  EXPECT_EQ(moved->slot, BindingSlot::Key);
  EXPECT_EQ(Bindings::Get(BoundAction::Left)[BindingSlot::Key], "d");
  EXPECT_EQ(Bindings::Get(BoundAction::Right)[BindingSlot::Key], "a");
  // Across the two key slots: Pause's first key takes "up", Forward's second key gets escape.
  const auto across = Bindings::Rebind(BoundAction::Pause, BindingSlot::Key, "Up Arrow", error);
  ASSERT_TRUE(across);
  EXPECT_EQ(across->action, BoundAction::Forward);
  EXPECT_EQ(across->slot, BindingSlot::AltKey);
  EXPECT_EQ(Bindings::Get(BoundAction::Forward)[BindingSlot::AltKey], "escape");
  // Buttons clash with buttons only: Pause's button takes Handbrake's pad "a" (Handbrake gets
  // "start"), and Right's key "a" is no clash.
  const auto pad = Bindings::Rebind(BoundAction::Pause, BindingSlot::Pad, "a", error);
  ASSERT_TRUE(pad);
  EXPECT_EQ(pad->action, BoundAction::Handbrake);
  EXPECT_EQ(Bindings::Get(BoundAction::Handbrake)[BindingSlot::Pad], "start");
  EXPECT_EQ(Bindings::Get(BoundAction::Right)[BindingSlot::Key], "a");
  // The swap is one stored value: after a restart both halves are there.
  Restart();
  EXPECT_EQ(Bindings::Get(BoundAction::Left)[BindingSlot::Key], "d");
  EXPECT_EQ(Bindings::Get(BoundAction::Right)[BindingSlot::Key], "a");
  EXPECT_EQ(Bindings::Get(BoundAction::Pause)[BindingSlot::Pad], "a");
}

TEST_F(BindingStore, DefaultsRestoreEveryBinding) {
  std::string error;
  Bindings::Rebind(BoundAction::Handbrake, BindingSlot::Key, "leftshift", error);
  Bindings::Rebind(BoundAction::Back, BindingSlot::Pad, "b", error);
  Bindings::RestoreDefaults();
  Restart();
  for (int a = 0; a < kBoundActionCount; ++a) {
    const auto action = static_cast<BoundAction>(a);
    for (int slot = 0; slot < kBindingSlotCount; ++slot) {
      EXPECT_EQ(Bindings::Get(action).slots[slot], Bindings::Default(action).slots[slot]) << Bindings::Name(action);
    }
  }
  EXPECT_FALSE(Prefs::HasKey(Bindings::kPrefKey));
}

TEST_F(BindingStore, NamesNoDeviceHasAreRefusedOrLeftOut) {
  std::string error;
  EXPECT_FALSE(Bindings::Rebind(BoundAction::Forward, BindingSlot::Key, "hyperdrive", error));
  EXPECT_NE(error.find("not a key"), std::string::npos) << error;
  EXPECT_FALSE(Bindings::Rebind(BoundAction::Forward, BindingSlot::Pad, "w", error));
  EXPECT_NE(error.find("not a gamepad button"), std::string::npos) << error;
  EXPECT_EQ(Bindings::Get(BoundAction::Forward)[BindingSlot::Key], "w");

  // A stored file with a key no keyboard has, a button in a key slot, an action the game does
  // not have and a wrong shape: each bad part keeps its default, the good parts are read.
  Prefs::SetString(Bindings::kPrefKey,
                   R"({"Forward": ["hyperdrive", "i", "dpup"], "Left": ["dpleft", "j", "x"], "Fly": ["f", "", ""],)"
                   R"( "Right": "l", "Pause": ["p", "", "nope"]})");
  Restart();
  EXPECT_EQ(Bindings::Get(BoundAction::Forward)[BindingSlot::Key], "w");
  EXPECT_EQ(Bindings::Get(BoundAction::Forward)[BindingSlot::AltKey], "i");
  EXPECT_EQ(Bindings::Get(BoundAction::Left)[BindingSlot::Key], "a");
  EXPECT_EQ(Bindings::Get(BoundAction::Left)[BindingSlot::AltKey], "j");
  EXPECT_EQ(Bindings::Get(BoundAction::Left)[BindingSlot::Pad], "x");
  EXPECT_EQ(Bindings::Get(BoundAction::Right)[BindingSlot::Key], "d");
  EXPECT_EQ(Bindings::Get(BoundAction::Pause)[BindingSlot::Key], "p");
  EXPECT_EQ(Bindings::Get(BoundAction::Pause)[BindingSlot::Pad], "start");
  // Text that is not JSON at all: the defaults.
  Prefs::SetString(Bindings::kPrefKey, "{not json");
  Restart();
  EXPECT_EQ(Bindings::Get(BoundAction::Pause)[BindingSlot::Key], "escape");
}

}  // namespace
}  // namespace tarvelo
