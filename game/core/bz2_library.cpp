#include "core/bz2_library.h"

#include <bzlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <optional>

#include "platform/paths.h"

namespace {

constexpr size_t kMaxNameLength = 259;
constexpr size_t kBlockSize = 4096;

struct FileNames {
  std::string source;      // b.qzg, as the game names it
  std::string compressed;  // b.bz2
};

std::optional<FileNames> FormNames(const std::string& baseName) {
  FileNames names{baseName + ".qzg", baseName + ".bz2"};
  if (names.source.size() > kMaxNameLength || names.compressed.size() > kMaxNameLength) return std::nullopt;
  return names;
}

void ReportOpenFailure(const std::string& name) {
  std::printf("can't open [%s]\n", name.c_str());
  std::fflush(stdout);
  std::perror("reason");  // "reason: " and the system's words
}

// Modification time of an open file, to the nanosecond.
bool ModificationTime(FILE* file, timespec& time) {
  struct stat info;
  if (fstat(fileno(file), &info) != 0) return false;
  time = info.st_mtim;
  return true;
}

bool NotEarlier(const timespec& a, const timespec& b) {
  return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec >= b.tv_nsec;
}

// Compresses everything of source into target; false on the first read, bzip2 or write error.
bool CompressStream(FILE* source, FILE* target, int level) {
  int error = BZ_OK;
  BZFILE* stream = BZ2_bzWriteOpen(&error, target, level, 0, 0);
  if (error != BZ_OK) {
    std::printf("can't bz2openstream\n");
    return false;
  }
  char block[kBlockSize];
  size_t read;
  while (error == BZ_OK && (read = std::fread(block, 1, sizeof block, source)) > 0)
    BZ2_bzWrite(&error, stream, block, static_cast<int>(read));
  bool ok = error == BZ_OK && !std::ferror(source);
  // Only a clean stream gets its end written; an abandoned one is removed by the caller.
  if (ok) {
    BZ2_bzWriteClose(&error, stream, 0, nullptr, nullptr);
    ok = error == BZ_OK;
  }
  if (!ok) {
    // libbz2 keeps the stream when the file has an error set; cleared, the stream is freed.
    std::clearerr(target);
    BZ2_bzWriteClose(&error, stream, 1, nullptr, nullptr);
  }
  return ok;
}

// Unpacks every bzip2 stream of source in order into target, as the bzip2 tool does. False on the first
// bzip2, read or write error, at bytes after a stream that are not a whole stream of their own, and as
// soon as the output would pass limit bytes: a damaged, cut or swollen archive is never taken for a good
// one.
bool DecompressStreams(FILE* source, FILE* target, uint64_t limit) {
  char in[kBlockSize];
  char out[kBlockSize];
  bz_stream stream{};
  bool inStream = false;    // a stream has begun and not yet ended
  bool anyStream = false;   // at least one stream has ended
  bool outputFull = false;  // the last step filled the output: more may wait without new input
  uint64_t written = 0;
  bool ok = false;
  for (;;) {
    if (stream.avail_in == 0 && !outputFull) {
      const size_t read = std::fread(in, 1, sizeof in, source);
      if (read == 0) {
        ok = !std::ferror(source) && !inStream && anyStream;
        break;
      }
      stream.next_in = in;
      stream.avail_in = static_cast<unsigned>(read);
    }
    if (!inStream) {
      if (BZ2_bzDecompressInit(&stream, 0, 0) != BZ_OK) {
        std::printf("can't bz2openstream\n");
        break;
      }
      inStream = true;
    }
    stream.next_out = out;
    stream.avail_out = sizeof out;
    const int result = BZ2_bzDecompress(&stream);
    if (result != BZ_OK && result != BZ_STREAM_END) break;
    const size_t produced = sizeof out - stream.avail_out;
    outputFull = stream.avail_out == 0;
    if (produced > limit - written) break;
    written += produced;
    if (produced > 0 && std::fwrite(out, 1, produced, target) != produced) break;
    if (result == BZ_STREAM_END) {
      BZ2_bzDecompressEnd(&stream);
      inStream = false;
      anyStream = true;
      outputFull = false;
    }
  }
  if (inStream) BZ2_bzDecompressEnd(&stream);
  return ok;
}

}  // namespace

bool CBz2Library::Load() {
  loaded = 1;
  return true;
}

bool CBz2Library::CompressFile(const std::string& baseName, bool skipIfCurrent) {
  const std::optional<FileNames> names = FormNames(baseName);
  if (!names) return false;
  const std::string compressedPath = MapGamePath(names->compressed);
  if (skipIfCurrent) {
    if (IsArchiveUpToDate(names->compressed, names->source)) return true;
    std::remove(compressedPath.c_str());
  }
  FILE* source = std::fopen(MapGamePath(names->source).c_str(), "rb");
  if (!source) {
    ReportOpenFailure(names->source);
    return false;
  }
  FILE* target = std::fopen(compressedPath.c_str(), "wb");
  if (!target) {
    std::printf("can't bz2openstream\n");
    std::fclose(source);
    return false;
  }
  bool ok = CompressStream(source, target, static_cast<int>(level));
  ok = std::fclose(target) == 0 && ok;
  std::fclose(source);
  // A cut archive would pass for current at the next call.
  if (!ok) std::remove(compressedPath.c_str());
  return ok;
}

bool CBz2Library::DecompressFile(const std::string& baseName, uint64_t maxSize) {
  const std::optional<FileNames> names = FormNames(baseName);
  if (!names) return false;
  const std::string sourcePath = MapGamePath(names->source);
  // Unpacked beside the game file and put in its place only when whole: a failure keeps the old copy.
  const std::string partPath = sourcePath + ".part";
  FILE* target = std::fopen(partPath.c_str(), "wb");
  if (!target) {
    ReportOpenFailure(names->source);
    return false;
  }
  const std::string compressedPath = MapGamePath(names->compressed);
  FILE* source = std::fopen(compressedPath.c_str(), "rb");
  bool ok = false;
  if (!source) {
    std::printf("can't bz2openstream\n");
  } else {
    ok = DecompressStreams(source, target, maxSize);
    std::fclose(source);
  }
  ok = std::fclose(target) == 0 && ok;
  if (!ok || std::rename(partPath.c_str(), sourcePath.c_str()) != 0) {
    std::remove(partPath.c_str());
    return false;
  }
  std::remove(compressedPath.c_str());
  return true;
}

bool IsArchiveUpToDate(const std::string& compressedName, const std::string& sourceName) {
  FILE* compressed = std::fopen(MapGamePath(compressedName).c_str(), "rb");
  FILE* source = std::fopen(MapGamePath(sourceName).c_str(), "rb");
  timespec made{};
  timespec changed{};
  // Linux keeps no creation time everywhere; the archive is written once, so its last write marks
  // when it was made.
  const bool upToDate = compressed && source && ModificationTime(compressed, made) &&
                        ModificationTime(source, changed) && NotEarlier(made, changed);
  if (compressed) std::fclose(compressed);
  if (source) std::fclose(source);
  return upToDate;
}
