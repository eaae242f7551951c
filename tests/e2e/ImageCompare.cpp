// image-compare ACTUAL [EXPECTED]: checks a screenshot is a real picture (not one flat colour)
// and, given EXPECTED, that it matches it within a tolerance: the mean difference per channel
// and the share of pixels that differ clearly stay small. Exit 0 on a match, 1 otherwise.
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include <stb_image.h>

namespace {

// Owns the decoded buffer from load to scope exit. Copying is deleted because two objects holding
// the same pointer would both free it.
struct Picture {
  int w = 0, h = 0;
  unsigned char* pixels = nullptr;
  explicit Picture(const char* path) {
    int channels = 0;
    // The last argument makes stb_image return three bytes per pixel whatever the image file
    // holds, so pixel i starts at byte i * 3. A failed load leaves pixels null, which main tests
    // before it uses the size.
    pixels = stbi_load(path, &w, &h, &channels, 3);
  }
  ~Picture() { stbi_image_free(pixels); }
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;
};

constexpr double kMaxMeanDifference = 2.0;  // per channel, of 255
constexpr double kMaxClearlyDifferent = 0.01;
constexpr int kClearDifference = 48;
constexpr size_t kMinColours = 200;

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: image-compare ACTUAL [EXPECTED]\n");
    return 2;
  }
  Picture actual(argv[1]);
  if (!actual.pixels) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 1;
  }
  const size_t count = static_cast<size_t>(actual.w) * static_cast<size_t>(actual.h);
  std::set<unsigned> colours;
  // The scan stops once enough distinct colours are found, so a colourful picture need not be read
  // to its end.
  for (size_t i = 0; i < count && colours.size() < kMinColours; ++i) {
    const unsigned char* p = actual.pixels + i * 3;
    // Packs the three channels into one key: (255, 128, 0) becomes 0xFF8000.
    colours.insert(static_cast<unsigned>(p[0]) << 16 | static_cast<unsigned>(p[1]) << 8 | p[2]);
  }
  if (colours.size() < kMinColours) {
    std::fprintf(stderr, "%s is nearly blank: %zu colours\n", argv[1], colours.size());
    return 1;
  }
  if (argc == 2) return 0;

  Picture expected(argv[2]);
  if (!expected.pixels) {
    std::fprintf(stderr, "cannot read %s\n", argv[2]);
    return 1;
  }
  // Both buffers are indexed below with the count taken from the actual picture, so the sizes must
  // agree first.
  if (expected.w != actual.w || expected.h != actual.h) {
    std::fprintf(stderr, "size %dx%d, expected %dx%d\n", actual.w, actual.h, expected.w, expected.h);
    return 1;
  }
  double sum = 0;
  size_t clearly = 0;
  for (size_t i = 0; i < count; ++i) {
    int worst = 0;
    for (int c = 0; c < 3; ++c) {
      const int d = std::abs(actual.pixels[i * 3 + c] - expected.pixels[i * 3 + c]);
      sum += d;
      worst = worst > d ? worst : d;
    }
    // The worst channel decides: differences of 10, 49 and 0 count as clear, while 48 in all three
    // channels does not.
    if (worst > kClearDifference) ++clearly;
  }
  // The count can't be zero here, since the colour check above already found 200 different pixels.
  const double mean = sum / static_cast<double>(count * 3);
  const double share = static_cast<double>(clearly) / static_cast<double>(count);
  std::printf("mean difference %.3f, clearly different %.4f%% of pixels\n", mean, share * 100);
  // Either limit alone fails the match. If 2% of the pixels are off by 60 in each channel, the
  // mean is just 1.2, but the share of 0.02 is over its limit.
  if (mean > kMaxMeanDifference || share > kMaxClearlyDifferent) {
    std::fprintf(stderr, "%s does not match %s (allowed: mean %.1f, %.1f%% of pixels)\n", argv[1], argv[2],
                 kMaxMeanDifference, kMaxClearlyDifferent * 100);
    return 1;
  }
  return 0;
}
