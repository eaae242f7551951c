// The kit's HUD read-outs (speed, fuel, body damage) and a car's sounds, on the test car.
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "kits/audio/Audio.h"
#include "kits/vehicle/DamageDisplay.h"
#include "kits/vehicle/FuelDisplay.h"
#include "kits/vehicle/SpeedDisplay.h"
#include "kits/vehicle/VehicleSound.h"
#include "tests/kits/vehicle/CarRig.h"

namespace tarvelo::test {
namespace {

// Drives the test car and checks what its dashboard widgets show and what its sounds play. The
// dash test wires each display to one car by hand, changes the car's state and reads the widgets a
// frame later. The sound tests share a fixture with a silent audio backend, whose voices and play
// history give pitch and gain as numbers. There the player's car is driven through axis overrides
// and keys, which are shared input state and have to be cleared again.
TEST(Dash, SpeedFuelAndDamageFollowThePlayersCar) {
  Rig rig;
  Rig::Ground();
  VehicleController* car = rig.Car();
  car->inputSource = VehicleInputSource::External;  // driven by the test, still the car shown
  auto* speed = CreateObject("Speed")->AddComponent<SpeedDisplay>();
  speed->text = speed->gameObject().AddComponent<Text>();
  speed->car = car;
  auto* fuel = CreateObject("Fuel")->AddComponent<FuelDisplay>();
  fuel->bar = fuel->gameObject().AddComponent<Image>();
  GameObject* warning = CreateObject("LowFuel");
  fuel->warning = warning;
  fuel->car = car;
  GameObject* fixButton = CreateObject("FixDents");
  auto* damage = CreateObject("Damage")->AddComponent<DamageDisplay>();
  damage->shownWhileDamaged = fixButton;
  damage->car = car;
  Steps(StepsFor(1));
  EXPECT_EQ(speed->text->text, "0") << "at rest, the springs' bounce is no speed";
  EXPECT_FALSE(fixButton->activeSelf());

  DriveUntil(*car, Pedals(1), 10, [&] { return car->ForwardSpeed() >= 60; });
  // One more frame, so that the display has surely read the speed at which the drive ended.
  Steps(1);
  const long shown = std::stol(speed->text->text);
  EXPECT_NEAR(shown, car->speed, 2);
  // The drive ends at 60 or more, and 58 allows for the tolerance of 2 above.
  EXPECT_GE(shown, 58);

  struct Case {
    float litres;
    bool burning;
    bool warned;
  };
  // A fifth of the tank is where the warning starts, and only while the car burns fuel.
  for (const Case& c : {Case{60, true, false}, Case{13, true, false}, Case{11, true, true}, Case{11, false, false}}) {
    car->useFuelConsumption = c.burning;
    car->fuelTank = c.litres;
    Steps(1);
    SCOPED_TRACE(c.litres);
    // Compared with the car's tank and not with the row's figure, since a burning engine has used
    // a little during the step.
    EXPECT_NEAR(fuel->bar->fillAmount, car->fuelTank / car->fuelTankCapacity, 0.01f);
    EXPECT_EQ(warning->activeSelf(), c.warned);
  }

  // Marks the car as damaged without a crash, because the button follows this flag.
  car->repaired = false;
  Steps(1);
  EXPECT_TRUE(fixButton->activeSelf());
  car->repairNow = true;
  car->Repair();
  Steps(1);
  EXPECT_FALSE(fixButton->activeSelf());
}

class CarSound : public ::testing::Test {
 protected:
  // Runs after the rig member is built, so the template is loaded. The silent backend goes in
  // before a car gets its sound, so the voices can be looked up there.
  void SetUp() override {
    Audio::SetBackend(std::make_unique<SilentAudioBackend>());
    Rig::Ground();
    camera = CreateObject("Main Camera");
    camera->tag = "MainCamera";
    camera->AddComponent<Camera>();
  }
  VehicleController* SoundingCar(const glm::vec3& at, VehicleInputSource driver) {
    VehicleController* car = rig.Car(at);
    car->inputSource = driver;
    car->gameObject().AddComponent<VehicleSound>();
    return car;
  }
  // Looks the voice up again for each reading, so no test keeps a pointer to it across a step.
  static const SilentAudioBackend::Voice* Voice(VoiceId id) { return Audio::Silent()->Find(id); }

  Rig rig;
  GameObject* camera = nullptr;
};

TEST_F(CarSound, EnginePitchClimbsThroughEachGearAndSquealComesWithASlide) {
  VehicleController* car = SoundingCar({0, 0, 0}, VehicleInputSource::Player);
  auto* sound = car->gameObject().GetComponent<VehicleSound>();
  // The same car changes drivers while running, so the sound has to follow the input source as it
  // is now and not as it was at the start.
  car->inputSource = VehicleInputSource::External;
  Steps(StepsFor(0.5f));
  EXPECT_LT(sound->Audibility(), 0.5f) << "another driver's car is heard as traffic";
  car->inputSource = VehicleInputSource::Player;
  Steps(1);
  EXPECT_FLOAT_EQ(sound->Audibility(), 1);
  Input::SetAxisOverride("Vertical", 1);
  float lastPitch = 0, highest = 0;
  int shifts = 0;
  for (int i = 0; i < StepsFor(8); ++i) {
    Steps(1);
    // Voice id 0 means that nothing is playing, so this has to hold before the voice is read.
    ASSERT_NE(sound->EngineVoice(), 0u);
    lastPitch = Voice(sound->EngineVoice())->pitch;
    if (lastPitch < highest - 0.3f) {  // the next gear takes the revs down
      ++shifts;
      // The peak starts again from the lower pitch. With a peak of 1.6 and a new pitch of 1.2 one
      // shift is counted; if 1.6 were kept, each following frame below 1.3 would count as another.
      highest = lastPitch;
    }
    highest = std::max(highest, lastPitch);
  }
  Input::ClearAxisOverride("Vertical");
  EXPECT_GE(shifts, 1) << "the revs fall back at a gear change";
  EXPECT_GT(lastPitch, sound->idlePitch);
  EXPECT_EQ(Voice(sound->EngineVoice())->group, AudioGroup::Effects);
  EXPECT_EQ(sound->SquealVoice(), 0u) << "no squeal driving straight";

  // A handbrake turn at speed slides the tail: the tyres squeal.
  float loudest = 0;
  Input::SetAxisOverride("Horizontal", 1);
  Input::SetKey("space", true);
  for (int i = 0; i < StepsFor(1.5f); ++i) {
    Steps(1);
    // The squeal may have no voice on some steps, so the loudest moment is kept instead of the
    // last one.
    if (sound->SquealVoice()) loudest = std::max(loudest, Voice(sound->SquealVoice())->gain);
  }
  Input::SetKey("space", false);
  Input::ClearAxisOverride("Horizontal");
  EXPECT_GT(loudest, 0.1f);

  car->StopEngine();
  Steps(1);
  EXPECT_EQ(sound->EngineVoice(), 0u) << "a stopped engine is silent";
}

TEST_F(CarSound, TrafficIsQuieterAndSilentFarAway) {
  VehicleController* player = SoundingCar({0, 0, 0}, VehicleInputSource::Player);
  VehicleController* near = SoundingCar({6, 0, 10}, VehicleInputSource::External);
  VehicleController* far = SoundingCar({-6, 0, 120}, VehicleInputSource::External);
  // From here the cars are roughly 6, 17 and 126 m away, so the far one is out of hearing.
  camera->transform().SetPosition({0, 3, -6});
  Steps(StepsFor(0.5f));
  auto gain = [&](VehicleController* c) {
    const VoiceId v = c->gameObject().GetComponent<VehicleSound>()->EngineVoice();
    return v ? Voice(v)->gain : 0.0f;
  };
  EXPECT_GT(gain(player), 0);
  EXPECT_GT(gain(near), 0);
  EXPECT_LT(gain(near), gain(player) * 0.5f);
  EXPECT_EQ(far->gameObject().GetComponent<VehicleSound>()->EngineVoice(), 0u) << "out of hearing, no voice at all";
}

TEST_F(CarSound, AKnockIsAsLoudAsTheHit) {
  VehicleController* car = SoundingCar({0, 0, 0}, VehicleInputSource::Player);
  car->gameObject().GetComponent<VehicleSound>()->knockFull = 40;  // both hits below the loudest
  Rig::Wall({0, 1, 30}, {10, 2, 1});
  Steps(StepsFor(0.5f));
  auto knocks = [] {
    std::vector<float> gains;
    // Gathers the gains of the knock clip in the order they were played, leaving out other clips.
    for (const auto& p : Audio::Silent()->History()) {
      if (p.clip == "VehicleKnock") gains.push_back(p.gain);
    }
    return gains;
  };
  Input::SetAxisOverride("Vertical", 0.3f);
  for (int i = 0; i < StepsFor(20) && knocks().empty(); ++i) Steps(1);
  ASSERT_FALSE(knocks().empty());
  const float soft = knocks().front();
  // Again, from farther back and flat out.
  Physics::Teleport(car->gameObject(), {0, kRideHeight, -60}, glm::quat(1, 0, 0, 0));
  // The first crash may have played several knocks, so their count is also the index of the first
  // one from the second crash.
  const size_t before = knocks().size();
  Input::SetAxisOverride("Vertical", 1);
  for (int i = 0; i < StepsFor(20) && knocks().size() == before; ++i) Steps(1);
  Input::ClearAxisOverride("Vertical");
  ASSERT_GT(knocks().size(), before);
  // The second run is about 87 m instead of 27 and at full throttle, so the hit is much harder.
  // Raising the full-loudness level earlier keeps both gains below the top, where they would come
  // out equal.
  EXPECT_GT(knocks()[before], soft * 1.5f);
}

}  // namespace
}  // namespace tarvelo::test
