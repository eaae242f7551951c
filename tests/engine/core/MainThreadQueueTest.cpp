#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Runtime.h"
#include "tests/support/DesktopOnly.h"

namespace tarvelo {
namespace {

class QueueTest : public ::testing::Test {
 protected:
  void SetUp() override { Runtime::Reset(); }
  void TearDown() override { Runtime::Reset(); }
};

// Posted actions run in the frame after they are posted, in order, on the frame's thread; one an
// action posts waits for the next frame.
TEST_F(QueueTest, ActionsRunAtTheNextFrameInOrderAndRepostsWait) {
  TARVELO_DESKTOP_ONLY("starts threads; the browser build has one");
  std::vector<int> ran;
  const auto main = std::this_thread::get_id();
  std::thread worker([&] {
    for (int i = 0; i < 3; ++i) MainThreadQueue::Post([&ran, i, main] {
      EXPECT_EQ(std::this_thread::get_id(), main);
      ran.push_back(i);
    });
  });
  worker.join();
  MainThreadQueue::Post([&] { MainThreadQueue::Post([&] { ran.push_back(99); }); });
  EXPECT_EQ(MainThreadQueue::Pending(), 4u);
  EXPECT_TRUE(ran.empty());

  Runtime::Frame(0.02);
  EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(MainThreadQueue::Pending(), 1u);
  Runtime::Frame(0.02);
  EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 99}));
}

TEST_F(QueueTest, AResetDropsWhatWaits) {
  bool ran = false;
  MainThreadQueue::Post([&] { ran = true; });
  MainThreadQueue::Post({});  // an empty action is not queued
  EXPECT_EQ(MainThreadQueue::Pending(), 1u);
  Runtime::Reset();
  Runtime::Frame(0.02);
  EXPECT_FALSE(ran);
}

// Many threads posting while frames run: every action runs exactly once.
TEST_F(QueueTest, PostsFromManyThreadsDuringFramesRunOnce) {
  TARVELO_DESKTOP_ONLY("starts threads; the browser build has one");
  constexpr int kThreads = 4, kEach = 2000;
  std::vector<int> hits(kThreads * kEach, 0);
  std::atomic<int> done{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) MainThreadQueue::Post([&hits, k = t * kEach + i] { ++hits[k]; });
      ++done;
    });
  }
  while (done < kThreads || MainThreadQueue::Pending() > 0) Runtime::Frame(0.0);
  for (auto& t : threads) t.join();
  Runtime::Frame(0.0);
  for (int h : hits) ASSERT_EQ(h, 1);
}

}  // namespace
}  // namespace tarvelo
