/*
 * Runs the googletest suite with engine state reset around each test.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace {
// Every case starts from an empty runtime with no single instances left over.
class FreshRuntime : public ::testing::EmptyTestEventListener {
  // Fires before the fixture is constructed, so engine objects made in SetUp survive this reset.
  void OnTestStart(const ::testing::TestInfo&) override { Fresh(); }
  void OnTestEnd(const ::testing::TestInfo&) override { Fresh(); }
  static void Fresh() {
    tarvelo::Runtime::Reset();
    tarvelo::SceneManager::Clear();
  }
};
}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Any value of TARVELO_VERBOSE, even an empty one, passes false here.
  tarvelo::Log::SetQuiet(std::getenv("TARVELO_VERBOSE") == nullptr);
  ::testing::UnitTest::GetInstance()->listeners().Append(new FreshRuntime);
  // googletest now owns the listener and deletes it.
  return RUN_ALL_TESTS();
}
