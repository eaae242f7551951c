/*
 * Checks easing curves and the tweens and delayed calls that advance with each 0.1 s frame. Tests
 * start a tween through getter and setter lambdas or on a transform, run a counted number of
 * frames, then compare the value with the eased fraction of elapsed time. Completion counters show
 * whether an ending ran its action, and how often. Time scale, object destruction and explicit
 * kills are used to pause or end tweens early.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "kits/tween/Tweens.h"
#include "tests/kits/tween/Frames.h"

namespace tarvelo {
namespace {

TEST(Ease, Curves) {
  struct Case {
    Ease ease;
    float t, expected;
  };
  // InOutQuad is 2t² in the first half, so 0.25 gives 0.125, and it mirrors that in the second, so
  // 0.75 gives 0.875. The last two cases show that input outside 0 to 1 is clamped.
  const Case cases[] = {
      {Ease::Linear, 0.25f, 0.25f},   {Ease::InOutQuad, 0.25f, 0.125f}, {Ease::InOutQuad, 0.5f, 0.5f},
      {Ease::InOutQuad, 0.75f, 0.875f}, {Ease::InQuad, 0.5f, 0.25f},    {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::InOutQuad, 1.5f, 1.0f},   {Ease::Linear, -1.0f, 0.0f},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(Evaluate(c.ease, c.t), c.expected);
}

TEST(Tween, MovesFromItsStartValueAndCompletesOnce) {
  float value = 2;
  int completions = 0;
  Tweens::Float([&] { return value; }, [&](float v) { value = v; }, 4, 1.0f)
      ->SetEase(Ease::InOutQuad)
      .OnComplete([&] { ++completions; });
  Frames(1);  // made between frames: the next frame is its first
  EXPECT_NEAR(value, 2 + 2 * Evaluate(Ease::InOutQuad, 0.1f), 1e-5f);
  Frames(4);
  EXPECT_NEAR(value, 3.0f, 1e-5f);
  // Runs to 1.5 s, past the 1 s length, to show that the value stays at its end and the action
  // does not repeat.
  Frames(10);
  EXPECT_FLOAT_EQ(value, 4.0f);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(Tweens::ActiveCount(), 0u);
}

TEST(Tween, RealTimeRunsWhileTheGameIsStopped) {
  Time::SetTimeScale(0);
  int realCalls = 0, gameCalls = 0;
  Tweens::DelayedCall(0.25f, [&] { ++realCalls; });
  // The last argument picks the clock: false counts game time, while the default used above counts
  // real time. Tweens::Float below follows game time by default.
  Tweens::DelayedCall(0.25f, [&] { ++gameCalls; }, false);
  float fill = 0;
  Tweens::Float([&] { return fill; }, [&](float v) { fill = v; }, 1, 0.5f);
  // 0.2 s is short of the 0.25 s delay; the third frame passes it.
  Frames(2);
  EXPECT_EQ(realCalls, 0);
  Frames(1);
  EXPECT_EQ(realCalls, 1);
  Frames(20);
  EXPECT_EQ(gameCalls, 0);
  EXPECT_FLOAT_EQ(fill, 0.0f);
  Time::SetTimeScale(1);
  // The game-time delay gathered nothing while stopped, so it needs its full 0.25 s now, reached
  // on the third frame.
  Frames(3);
  EXPECT_EQ(gameCalls, 1);
  EXPECT_EQ(realCalls, 1);
}

TEST(Tween, DelayedStartReadsTheValueWhenItStarts) {
  float value = 0;
  Tweens::Float([&] { return value; }, [&](float v) { value = v; }, 10, 1.0f)->SetDelay(0.5f);
  Frames(3);
  value = 5;  // changed before the tween begins
  Frames(4);
  // 0.7 s less the 0.5 s delay leaves 0.2 of the way from 5 to 10, which is 6. A start value read
  // at creation would give 2.
  EXPECT_NEAR(value, 5 + 5 * 0.2f, 1e-3f);
}

TEST(Tween, DiesWithItsObjectWithoutCompleting) {
  GameObject* door = CreateObject("Door");
  bool completed = false;
  Tweens::LocalRotate(door->transform(), {0, 90, 0}, 1.0f)->OnComplete([&] { completed = true; });
  int calls = 0;
  // A delayed call has no object of its own, so it needs the link to die with the door; the
  // rotation is tied to its transform's object already.
  Tweens::DelayedCall(0.3f, [&] { ++calls; })->SetLink(door);
  Frames(2);
  Destroy(door);
  Frames(20);
  EXPECT_FALSE(completed);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(Tweens::ActiveCount(), 0u);
}

TEST(Tween, KillWithCompleteJumpsToTheEnd) {
  GameObject* door = CreateObject("Door");
  int completions = 0;
  Tweens::LocalRotate(door->transform(), {0, 45, 0}, 1.0f)->OnComplete([&] { ++completions; });
  Frames(2);
  // Returns the number of tweens killed. The end value and the completion action are both applied
  // before it returns, with no frame in between.
  EXPECT_EQ(Tweens::Kill(*door, true), 1);
  EXPECT_NEAR(door->transform().LocalEulerAngles().y, 45.0f, 1e-3f);
  EXPECT_EQ(completions, 1);
  Frames(5);
  EXPECT_EQ(completions, 1);
}

TEST(Tween, LocalRotationTakesTheShortWay) {
  struct Case {
    float fromYaw, toYaw, midYaw;
  };
  // Halfway between 350 and 10 degrees is 0, not 180.
  const Case cases[] = {{350, 10, 0}, {10, 350, 0}, {-170, 170, 180}, {0, 90, 45}};
  for (const Case& c : cases) {
    GameObject* o = CreateObject("Box");
    o->transform().SetLocalEulerAngles({0, c.fromYaw, 0});
    Tweens::LocalRotate(o->transform(), {0, c.toYaw, 0}, 1.0f);
    Frames(5);
    const glm::quat expected = Transform::FromEuler({0, c.midYaw, 0});
    // A quaternion and its negative are the same rotation, so the absolute dot product is compared
    // with 1.
    EXPECT_NEAR(std::abs(glm::dot(o->transform().LocalRotation(), expected)), 1.0f, 1e-4f)
        << c.fromYaw << " -> " << c.toYaw;
    Frames(6);
    EXPECT_NEAR(std::abs(glm::dot(o->transform().LocalRotation(), Transform::FromEuler({0, c.toYaw, 0}))), 1.0f, 1e-5f);
  }
}

TEST(Tween, CompletionActionCanChainTheNextTween) {
  Color colour(1, 0, 0);
  int legs = 0;
  // A named std::function rather than auto, because the lambda has to refer to itself to pass
  // itself on.
  std::function<void()> next = [&] {
    ++legs;
    if (legs < 3) {
      Tweens::ColorTo([&] { return colour; }, [&](const Color& c) { colour = c; }, legs % 2 ? Color(0, 0, 1) : Color(1, 0, 0),
                      0.2f)
          ->OnComplete(next);
    }
  };
  Tweens::ColorTo([&] { return colour; }, [&](const Color& c) { colour = c; }, Color(0, 1, 0), 0.2f)->OnComplete(next);
  Frames(1);
  EXPECT_NEAR(colour.r, 0.5f, 1e-5f);
  EXPECT_NEAR(colour.g, 0.5f, 1e-5f);
  // Three legs of two frames each need six frames in all; the eleven run here leave room to show
  // that the chain stops at the third.
  Frames(10);
  EXPECT_EQ(legs, 3);
  EXPECT_EQ(colour, Color(1, 0, 0));  // green, blue, then red again
}

}  // namespace
}  // namespace tarvelo
