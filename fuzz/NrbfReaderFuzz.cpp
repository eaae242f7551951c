// Feeds arbitrary bytes to the progress-file format's reader. Whatever it accepts must write
// back to a stream that reads again to the same record (compared as written bytes, so NaN
// decimals compare too).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>

#include "kits/nrbf/Nrbf.h"

using namespace tarvelo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  nrbf::Record first;
  std::string error;
  if (!nrbf::Read(std::span(data, size), first, error)) {
    if (error.empty()) {
      std::fprintf(stderr, "refused without a reason\n");
      std::abort();
    }
    return 0;
  }
  const auto written = nrbf::Write(first);
  nrbf::Record second;
  if (!nrbf::Read(written, second, error)) {
    std::fprintf(stderr, "the writer made a stream the reader refuses: %s\n", error.c_str());
    std::abort();
  }
  if (nrbf::Write(second) != written) {
    std::fprintf(stderr, "a record read back from the writer's stream differs\n");
    std::abort();
  }
  return 0;
}
