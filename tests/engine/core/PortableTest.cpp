// The pieces both builds must agree on although their standard libraries differ: floats as text
// and back, and the mapping of seeded draws to ranges.
#include <charconv>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/FloatChars.h"
#include "engine/core/Random.h"

using namespace tarvelo;

namespace {

std::string PortableText(float v) {
  char text[64];
  const auto r = internal::PortableFloatToChars(text, text + sizeof text, v);
  EXPECT_EQ(r.ec, std::errc());
  return std::string(text, r.ptr);
}

}  // namespace

TEST(FloatChars, WritesTheShortestTextThatReadsBack) {
  struct Case {
    float value;
    const char* text;
  };
  // What GCC's std::to_chars writes for each.
  const Case cases[] = {
      {0.1f, "0.1"},           {1.0f, "1"},           {100.0f, "100"},
      {1e10f, "1e+10"},        {1.5e-7f, "1.5e-07"},  {123456.7f, "123456.7"},
      {3.4028235e38f, "3.4028235e+38"}, {1.17549435e-38f, "1.1754944e-38"}, {1.4e-45f, "1e-45"},
      {-2.5f, "-2.5"},         {0.001f, "0.001"},     {1e-5f, "1e-05"},
      {65536.0f, "65536"},     {1234567.0f, "1234567"}, {12345678.0f, "12345678"},
      {0.3f, "0.3"},           {0.0f, "0"},           {-0.0f, "-0"},
      {INFINITY, "inf"},       {-INFINITY, "-inf"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PortableText(c.value), c.text) << c.text;
    char text[64];
    const auto r = FloatToChars(text, text + sizeof text, c.value);
    EXPECT_EQ(std::string(text, r.ptr), c.text);
  }
  char small[3];
  EXPECT_EQ(internal::PortableFloatToChars(small, small + sizeof small, 123.25f).ec, std::errc::value_too_large);
}

#if defined(__cpp_lib_to_chars)
// Where the library has its own, the portable version must match it exactly, over floats of
// every magnitude.
TEST(FloatChars, MatchesTheLibraryOverManyFloats) {
  std::mt19937 bits(12345);
  for (int i = 0; i < 20000; ++i) {
    uint32_t pattern = static_cast<uint32_t>(bits());
    float v;
    std::memcpy(&v, &pattern, sizeof v);
    if (std::isnan(v)) continue;
    char text[64];
    const auto r = std::to_chars(text, text + sizeof text, v);
    ASSERT_EQ(PortableText(v), std::string(text, r.ptr)) << "bits " << pattern;
  }
}
#endif

TEST(FloatChars, ReadsWhatFromCharsReads) {
  struct Case {
    const char* text;
    std::errc ec;
    size_t used;  // characters taken
    double value;
  };
  const Case cases[] = {
      {"1.5", std::errc(), 3, 1.5},
      {"-0.25e2x", std::errc(), 7, -25},
      {".5", std::errc(), 2, 0.5},
      {"5.", std::errc(), 2, 5},
      {"1e", std::errc(), 1, 1},          // an exponent with no digits is not taken
      {"7e+", std::errc(), 1, 7},
      {"0x10", std::errc(), 1, 0},        // no hexadecimal in the general format
      {"inf", std::errc(), 3, INFINITY},
      {"-Infinity", std::errc(), 9, -INFINITY},
      {"+1", std::errc::invalid_argument, 0, 0},
      {" 1", std::errc::invalid_argument, 0, 0},
      {"abc", std::errc::invalid_argument, 0, 0},
      {"-", std::errc::invalid_argument, 0, 0},
      {".", std::errc::invalid_argument, 0, 0},
      {"", std::errc::invalid_argument, 0, 0},
      {"1e999", std::errc::result_out_of_range, 5, 0},
  };
  for (const Case& c : cases) {
    const char* end = c.text + std::strlen(c.text);
    double d = 42;
    const auto r = internal::PortableFromChars(c.text, end, d);
    EXPECT_EQ(r.ec, c.ec) << c.text;
    if (r.ec == std::errc()) {
      EXPECT_EQ(static_cast<size_t>(r.ptr - c.text), c.used) << c.text;
      EXPECT_EQ(d, c.value) << c.text;
    } else {
      EXPECT_EQ(d, 42) << "a refused text leaves the value: " << c.text;
      if (c.ec == std::errc::invalid_argument) {
        EXPECT_EQ(r.ptr, c.text) << c.text;
      }
    }
    double viaGame = 42;
    const auto g = FloatFromChars(c.text, end, viaGame);
    EXPECT_EQ(g.ec, r.ec) << c.text;
    EXPECT_EQ(g.ptr, r.ptr) << c.text;
  }
  float f = 0;
  const char* text = "0.1";
  EXPECT_EQ(internal::PortableFromChars(text, text + 3, f).ec, std::errc());
  EXPECT_EQ(f, 0.1f);
  double nan = 0;
  const char* nanText = "nan(x1)";
  EXPECT_EQ(internal::PortableFromChars(nanText, nanText + 7, nan).ptr, nanText + 7);
  EXPECT_TRUE(std::isnan(nan));
}

// A seed draws the same numbers in every build: these were drawn by the desktop build.
TEST(Random, SeededDrawsAreTheSameEverywhere) {
  struct Case {
    int min, max;
    std::vector<int> draws;
  };
  const std::vector<Case> cases = {
      {0, 100, {75, 63, 75, 13, 90, 9}},
      {-50, 50, {7, -13, -23, -11, -49, 2}},
      {0, 3, {2, 1, 2, 2, 2, 1}},
      {18, 28, {18, 18, 25, 19, 22, 19}},
      {-2147483647 - 1, 2147483647, {-1529377508, -1743016205, 129541769, -231082373, 1172606920, -1621272453}},
  };
  Random::Seed(42);
  for (const Case& c : cases) {
    for (int want : c.draws) EXPECT_EQ(Random::Range(c.min, c.max), want) << c.min << ".." << c.max;
  }
}

#if defined(__GLIBCXX__)
// The mapping is the one GCC's library uses for a 64-bit generator, so the desktop's seeded runs
// kept their numbers; this holds it to that over awkward spans (ones that need redraws too).
TEST(Random, MappingMatchesTheDesktopLibrary) {
  std::mt19937_64 ours(99);
  std::mt19937_64 theirs(99);
  const uint64_t spans[] = {1, 2, 3, 7, 10, 1000, (1ull << 32) + 1, (1ull << 63) + 12345, ~0ull};
  for (uint64_t span : spans) {
    std::uniform_int_distribution<uint64_t> dist(0, span - 1);
    for (int i = 0; i < 2000; ++i) {
      ASSERT_EQ(internal::DrawBelow(span, [&] { return ours(); }), dist(theirs)) << "span " << span;
    }
  }
}
#endif
