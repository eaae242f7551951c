/*
 * Checks coroutine routines hosted by components: which clock a wait follows, when in a frame a
 * routine resumes, and what stops it. The routines leave their progress in the host's step or in a
 * log, and the tests advance time by hand with Runtime::Frame. A fixed frame time makes the sums
 * exact enough to test one frame on either side of a deadline. The last test applies the same
 * method to physics steps.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace tarvelo {
namespace {

// Runs a routine given as a lambda and counts how far it got.
class Host : public Component {
  TARVELO_COMPONENT(Host)
 public:
  int step = 0;
  double finishedAt = -1;
};

Routine WaitGame(Host* h, double seconds) {
  // Runs inside StartRoutine, before any frame, because a routine runs at once up to its first
  // wait. Step 2 therefore proves that the wait has ended.
  h->step = 1;
  co_await Wait::Seconds(seconds);
  h->step = 2;
  h->finishedAt = Time::RealTimeSinceStart();
}

Routine WaitReal(Host* h, double seconds) {
  h->step = 1;
  co_await Wait::RealSeconds(seconds);
  h->step = 2;
  h->finishedAt = Time::RealTimeSinceStart();
}

struct TimeCase {
  const char* name;
  float timeScale;
  bool realTime;
  double wait;
  double frames;           // frames of 0.02 s run
  bool expectFinished;
};

class RoutineTimes : public ::testing::TestWithParam<TimeCase> {};

TEST_P(RoutineTimes, WaitsInTheRightClock) {
  const TimeCase& c = GetParam();
  Time::SetFixedFrameTime(0.02f);
  Time::SetTimeScale(c.timeScale);
  Host* h = CreateObject("Host")->AddComponent<Host>();
  h->StartRoutine(c.realTime ? WaitReal(h, c.wait) : WaitGame(h, c.wait));
  EXPECT_EQ(h->step, 1) << "a routine runs to its first wait at once";
  for (int i = 0; i < static_cast<int>(c.frames); ++i) Runtime::Frame(0.02);
  EXPECT_EQ(h->step == 2, c.expectFinished);
}

// Frame counts lie on either side of the deadline, so rounding can't decide: 49 frames of 0.02 s
// make 0.98 s and 51 make 1.02 s, against a wait of 1 s. At scale 0.001, 501 frames give 0.01002 s
// of game time, just past 0.01. At scale 0 game time stands still, while real waits go on.
INSTANTIATE_TEST_SUITE_P(
    Cases, RoutineTimes,
    ::testing::Values(TimeCase{"GameScale1Done", 1, false, 1.0, 51, true},
                      TimeCase{"GameScale1NotYet", 1, false, 1.0, 49, false},
                      TimeCase{"GameScaleSlowNotYet", 0.001f, false, 1.0, 500, false},
                      TimeCase{"GameScaleSlowDone", 0.001f, false, 0.01, 501, true},
                      TimeCase{"GameScaleZeroNever", 0, false, 0.001, 1000, false},
                      TimeCase{"RealScaleZeroDone", 0, true, 1.0, 51, true},
                      TimeCase{"RealScaleSlowDone", 0.001f, true, 0.5, 26, true},
                      TimeCase{"RealNotYet", 1, true, 1.0, 49, false}),
    [](const auto& p) { return std::string(p.param.name); });

Routine Sequence(std::vector<std::string>* log, bool* flag) {
  log->push_back("start");
  co_await Wait::NextFrame();
  log->push_back("next-frame");
  co_await Wait::EndOfFrame();
  log->push_back("end-of-frame");
  // The lambda copies the pointer and not the value, so it sees the test's later change. The flag
  // must outlive the routine.
  co_await Wait::Until([flag] { return *flag; });
  log->push_back("until");
}

Routine Parent(std::vector<std::string>* log, bool* flag) {
  // Awaiting another routine suspends this one until the child has finished, however many frames
  // the child's own waits take.
  co_await Sequence(log, flag);
  log->push_back("parent-after-child");
}

TEST(Routines, FrameEndAndConditionWaits) {
  std::vector<std::string> log;
  bool flag = false;
  Host* h = CreateObject("Host")->AddComponent<Host>();
  h->StartRoutine(Parent(&log, &flag));
  EXPECT_EQ(log, std::vector<std::string>{"start"});
  Runtime::Frame(0.016);
  // One frame passes two waits: the routine resumes during the frame, then waits for the end of
  // that same frame.
  EXPECT_EQ(log, (std::vector<std::string>{"start", "next-frame", "end-of-frame"}));
  Runtime::Frame(0.016);
  EXPECT_EQ(log.size(), 3u);
  flag = true;
  Runtime::Frame(0.016);
  Runtime::Frame(0.016);
  EXPECT_EQ(log.back(), "parent-after-child");
  EXPECT_EQ(Runtime::Stats().routines, 0u);
}

TEST(Routines, StopWhenObjectInactiveOrDestroyed) {
  Time::SetFixedFrameTime(0.1f);
  GameObject* a = CreateObject("A");
  GameObject* b = CreateObject("B");
  Host* ha = a->AddComponent<Host>();
  Host* hb = b->AddComponent<Host>();
  ha->StartRoutine(WaitGame(ha, 0.5));
  hb->StartRoutine(WaitGame(hb, 0.5));
  a->SetActive(false);
  Destroy(b);
  Runtime::Frame(0.1);
  // Switched on again to show that stopping is final. The ten frames make 1 s, so a routine that
  // merely paused would have finished its 0.5 s wait and set step 2.
  a->SetActive(true);
  for (int i = 0; i < 10; ++i) Runtime::Frame(0.1);
  EXPECT_EQ(ha->step, 1) << "deactivation stopped the routine; it does not resume";
  EXPECT_EQ(Runtime::Stats().routines, 0u);
  // Ids of started routines are nonzero and distinct, which leaves 0 free to report that nothing
  // was started.
  const RoutineId one = ha->StartRoutine(WaitGame(ha, 0));
  const RoutineId two = ha->StartRoutine(WaitGame(ha, 0));
  EXPECT_NE(one, 0u);
  EXPECT_NE(one, two);
  a->SetActive(false);
  EXPECT_EQ(ha->StartRoutine(WaitGame(ha, 0)), 0u) << "an inactive object starts no routine";
}

TEST(Routines, RoutineThatDeactivatesItsOwnObject) {
  struct Self {
    // A coroutine keeps its parameters in its own frame, so h stays usable after each wait.
    // Captures of a temporary lambda would not.
    static Routine Run(Host* h) {
      co_await Wait::NextFrame();
      // Deactivation doesn't cut off the code that is running: the body goes on to its next wait,
      // so step reaches 5, and the routine ends there.
      h->gameObject().SetActive(false);
      h->step = 5;
      co_await Wait::NextFrame();
      h->step = 6;  // never reached
    }
  };
  Host* h = CreateObject("H")->AddComponent<Host>();
  h->StartRoutine(Self::Run(h));
  for (int i = 0; i < 4; ++i) Runtime::Frame(0.016);
  EXPECT_EQ(h->step, 5);
  EXPECT_EQ(Runtime::Stats().routines, 0u);
}

TEST(Time, PhysicsStepsFollowScaledTime) {
  class Stepper : public Component {
    TARVELO_COMPONENT(Stepper)
   public:
    int steps = 0;
    void OnPhysicsStep() override { ++steps; }
  };
  Stepper* s = CreateObject("S")->AddComponent<Stepper>();
  Time::SetFixedDeltaTime(0.02f);
  Time::SetFixedFrameTime(0.05f);
  for (int i = 0; i < 20; ++i) Runtime::Frame(0);
  // Twenty frames of 0.05 s make 1 s, which holds 50 steps of 0.02 s. The margin of one allows for
  // rounding at the edges.
  EXPECT_NEAR(s->steps, 50, 1) << "one second of game time";
  Time::SetTimeScale(0);
  const int before = s->steps;
  for (int i = 0; i < 20; ++i) Runtime::Frame(0);
  EXPECT_EQ(s->steps, before);
  // Real time ran through both loops, 40 x 0.05 s, although game time stood still in the second.
  EXPECT_NEAR(Time::RealTimeSinceStart(), 2.0, 1e-6);
  EXPECT_EQ(Time::FrameCount(), 40u);
}

}  // namespace
}  // namespace tarvelo
