// Running state kept in Fresh: copies start over, moves keep what they carry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Fresh.h"

namespace tarvelo {
namespace {

struct Press {
  bool held = false;
  int finger = -1;
  std::string log;
};

struct Owner {
  Fresh<int> slot{-1};
  Fresh<Press> press;
  int setting = 0;
};

TEST(Fresh, CopiesStartFromTheDeclaredValueAndMovesKeepTheirs) {
  Owner a;
  a.slot = 7;
  a.press->held = true;
  a.press->finger = 2;
  a.setting = 5;

  const Owner copy(a);
  EXPECT_EQ(copy.slot, -1) << "a number starts again from its declared value";
  EXPECT_FALSE(copy.press->held);
  EXPECT_EQ(copy.press->finger, -1) << "a struct starts as its default";
  EXPECT_EQ(copy.setting, 5);

  Owner target;
  target.slot = 3;
  target = a;
  EXPECT_EQ(target.slot, -1) << "an assigned wrapper is a copy too";
  EXPECT_EQ(target.setting, 5);

  // A vector that grows relocates its elements: they keep their running state.
  std::vector<Owner> list(1);
  list[0].slot = 4;
  list[0].press->log = "down";
  for (int i = 0; i < 64; ++i) list.emplace_back();
  EXPECT_EQ(list[0].slot, 4);
  EXPECT_EQ(list[0].press->log, "down");
  Owner moved(std::move(list[0]));
  EXPECT_EQ(moved.slot, 4);
}

}  // namespace
}  // namespace tarvelo
