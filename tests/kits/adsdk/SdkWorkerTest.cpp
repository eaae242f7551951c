#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "kits/adsdk/SdkWorker.h"

namespace tarvelo {
namespace {

// The same events give the same order whichever way they are delivered, as long as the clock
// waits for them: by due time, ties in the order they were scheduled, later ones scheduled by
// an event included.
TEST(SdkWorker, DeliversInDueOrderInlineOrOnItsThread) {
  for (SdkWorker::Mode mode : {SdkWorker::Mode::Inline, SdkWorker::Mode::Threaded}) {
    SdkWorker worker;
    worker.SetMode(mode);
    worker.SetWaitForDelivery(true);
    std::mutex m;
    std::vector<std::string> seen;
    std::atomic<bool> offMain{false};
    const auto main = std::this_thread::get_id();
    auto note = [&](std::string what) {
      std::lock_guard lock(m);
      seen.push_back(std::move(what));
      if (std::this_thread::get_id() != main) offMain = true;
    };
    worker.Schedule(2, [&] { note("b"); });
    worker.Schedule(1, [&] {
      note("a");
      worker.Schedule(0, [&] { note("a2"); });  // due at once: the same advance delivers it
    });
    worker.Schedule(2, [&] { note("c"); });
    worker.Advance(0.5);
    EXPECT_TRUE(seen.empty());
    worker.Advance(1.0);
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "a2"}));
    worker.Advance(5);
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "a2", "b", "c"}));
    EXPECT_EQ(offMain.load(), mode == SdkWorker::Mode::Threaded);
    worker.Schedule(1, [&] { note("dropped"); });
    worker.Reset();
    worker.Advance(10);
    EXPECT_EQ(seen.size(), 4u);
    worker.SetMode(SdkWorker::Mode::Inline);
  }
}

}  // namespace
}  // namespace tarvelo
