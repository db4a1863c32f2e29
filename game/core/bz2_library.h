#pragma once

#include <cstdint>
#include <string>

// Whole-file bzip2 compression of the game file that the host sends to the other players when a
// multiplayer game starts. For a base name b (a game path without extension) the game file is b.qzg
// and its compressed companion b.bz2.
class CBz2Library {
public:
  CBz2Library() = default;
  virtual ~CBz2Library() = default;

  // True when the library is usable; libbz2 is linked, so it always is.
  bool Load();
  // b.qzg -> b.bz2. With skipIfCurrent an archive at least as new as b.qzg is kept as it is. On any
  // failure no b.bz2 is left behind.
  bool CompressFile(const std::string& baseName, bool skipIfCurrent);
  // What an archive may unpack to when the caller expects no particular size.
  static constexpr uint64_t DefaultMaxSize = uint64_t(64) << 20;

  // b.bz2 -> b.qzg, every stream of the archive in order, then b.bz2 is deleted. A damaged or cut
  // archive, bytes after its last stream that are no whole stream, or an output of more than maxSize
  // bytes answer false, leave b.qzg as it was and keep the archive. A network game passes the file length
  // that the host's scenario announcement carries.
  bool DecompressFile(const std::string& baseName, uint64_t maxSize = DefaultMaxSize);

private:
  uint32_t loaded = 0;
  // bzip2's block size in units of 100 k.
  uint32_t level = 9;
};

// True when both files open and the archive was written no earlier than the source's last change.
bool IsArchiveUpToDate(const std::string& compressedName, const std::string& sourceName);
