#pragma once
// A sound held in memory: mono samples in -1..1 at a sample rate, and a volume of its own that
// every play of it is scaled by.
#include <memory>
#include <string>
#include <vector>

namespace tarvelo {

struct AudioClip {
  std::string name;
  int sampleRate = 44100;
  std::vector<float> samples;
  float volume = 1;

  double Length() const { return sampleRate > 0 ? static_cast<double>(samples.size()) / sampleRate : 0.0; }
};

using ClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace tarvelo
