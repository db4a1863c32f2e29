// The corpus test of the normal build: one program holding every fuzz target. Its first argument names
// the target; it feeds that target every file of the folders given after it (and every file given),
// each in a buffer of its exact size, as libFuzzer replays a corpus. A broken promise or a sanitizer
// report ends the run and fails the test; so does a corpus with no file, or a target it does not hold.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

// Each target's LLVMFuzzerTestOneInput under the name fuzz_support.h gives it in this build.
#define VORDANE_REPLAY_TARGET(name) extern "C" int FuzzTarget_##name(const uint8_t* data, size_t size);
#include "replay_targets.inc"
#undef VORDANE_REPLAY_TARGET

namespace {

struct Target {
  const char* name;
  int (*run)(const uint8_t* data, size_t size);
};

constexpr Target kTargets[] = {
#define VORDANE_REPLAY_TARGET(name) {#name, FuzzTarget_##name},
#include "replay_targets.inc"
#undef VORDANE_REPLAY_TARGET
};

}  // namespace

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  const Target* target = nullptr;
  if (argc >= 2)
    for (const Target& t : kTargets)
      if (std::strcmp(t.name, argv[1]) == 0) target = &t;
  if (!target) {
    std::fprintf(stderr, "usage: replay TARGET FILE-OR-FOLDER...\ntargets:");
    for (const Target& t : kTargets) std::fprintf(stderr, " %s", t.name);
    std::fprintf(stderr, "\n");
    return 2;
  }
  std::vector<fs::path> files;
  for (int i = 2; i < argc; ++i) {
    // Absolute: the target makes its own folder the current directory.
    const fs::path given = fs::absolute(argv[i]);
    if (fs::is_directory(given)) {
      for (const fs::directory_entry& entry : fs::directory_iterator(given))
        if (entry.is_regular_file()) files.push_back(entry.path());
    } else {
      files.push_back(given);
    }
  }
  std::sort(files.begin(), files.end());
  if (files.empty()) {
    std::fprintf(stderr, "no input to replay\n");
    return 1;
  }
  for (const fs::path& file : files) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::fprintf(stderr, "replaying %s\n", file.c_str());
    // Exactly the input's size, so that a read past its end is caught.
    auto input = std::make_unique<uint8_t[]>(bytes.size());
    std::copy(bytes.begin(), bytes.end(), input.get());
    target->run(input.get(), bytes.size());
  }
  std::printf("%zu inputs replayed\n", files.size());
  return 0;
}
