// An archive of any content unpacked as a multiplayer game's file is. The answer agrees with an unpacking
// through libbz2's own file reader, stream after stream: true exactly when the bytes are whole streams
// and nothing else, whose output stays within the limit, and then b.qzg holds that output and the archive
// is gone; false leaves no b.qzg and the archive as it was.

#include <bzlib.h>

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "core/bz2_library.h"
#include "fuzz_support.h"

namespace {

// Large enough for what a few kilobytes of seed archive hold, small enough to keep runs quick.
constexpr uint64_t kLimit = 64 << 10;

// Every stream of the file in order through BZ2_bzRead; nothing when a stream is damaged or cut, when
// bytes follow that are no stream, or when the output passes the limit.
std::optional<std::string> UnpackStreams(const char* path) {
  FILE* file = std::fopen(path, "rb");
  if (!file) return std::nullopt;
  std::string output;
  char unused[BZ_MAX_UNUSED];
  int unusedCount = 0;
  bool ok = true;
  for (bool first = true; ok; first = false) {
    if (!first && unusedCount == 0) {
      const int next = std::fgetc(file);
      if (next == EOF) break;
      std::ungetc(next, file);
    }
    int error = BZ_OK;
    BZFILE* stream = BZ2_bzReadOpen(&error, file, 0, 0, unusedCount ? unused : nullptr, unusedCount);
    if (error != BZ_OK) {
      BZ2_bzReadClose(&error, stream);
      ok = false;
      break;
    }
    char block[4096];
    while (error == BZ_OK) {
      const int read = BZ2_bzRead(&error, stream, block, sizeof block);
      if ((error == BZ_OK || error == BZ_STREAM_END) && read > 0) output.append(block, size_t(read));
      if (output.size() > kLimit) error = BZ_MEM_ERROR;
    }
    ok = error == BZ_STREAM_END;
    if (ok) {
      void* rest = nullptr;
      BZ2_bzReadGetUnused(&error, stream, &rest, &unusedCount);
      std::string_view left(static_cast<const char*>(rest), size_t(unusedCount));
      left.copy(unused, left.size());
    }
    BZ2_bzReadClose(&error, stream);
  }
  std::fclose(file);
  if (!ok) return std::nullopt;
  return output;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzRun run;
  const std::string_view archive(reinterpret_cast<const char*>(data), size);
  run.Write("game.bz2", archive);
  const std::optional<std::string> expected = UnpackStreams("game.bz2");

  CBz2Library bz2;
  FUZZ_CHECK(bz2.Load());
  const bool unpacked = bz2.DecompressFile("game", kLimit);
  FUZZ_CHECK(unpacked == expected.has_value());
  if (unpacked) {
    FUZZ_CHECK(run.Read("game.qzg") == *expected);
    FUZZ_CHECK(!run.Exists("game.bz2"));
  } else {
    FUZZ_CHECK(!run.Exists("game.qzg"));
    FUZZ_CHECK(run.Read("game.bz2") == archive);
  }
  return 0;
}
