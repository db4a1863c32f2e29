/*
 * Computes a fingerprint of the two database files and stores it, with the version's number and
 * text, in one shared record that stays empty until ComputeDataChecksum has run.
 */
#include "app/version.h"

#include <cstdio>

#include "core/text_helpers.h"
#include "platform/paths.h"

namespace {

// The word persists between reads, and for the data checksum between the two files.
uint32_t ChecksumWithWord(const char* fileName, uint8_t (&word)[4]) {
  std::FILE* file = std::fopen(MapGamePath(fileName).c_str(), "rb");
  if (!file) return 0;
  uint32_t sum = 0;
  while (!std::feof(file)) {
    // A file whose length is a multiple of four needs one more read, which gets nothing and sets
    // the end mark. A read error never sets that mark, so without the break the loop would not
    // end.
    if (std::fread(word, 1, sizeof word, file) == 0) {
      if (std::ferror(file)) break;
      continue;
    }
    const uint32_t w = uint32_t(word[0]) | uint32_t(word[1]) << 8 | uint32_t(word[2]) << 16 | uint32_t(word[3]) << 24;
    sum = ((sum * 2) | w) + w;
  }
  std::fclose(file);
  return sum;
}

}  // namespace

CVersionRecord& VersionRecord() {
  static CVersionRecord record;
  return record;
}

void ComputeDataChecksum() {
  CVersionRecord& record = VersionRecord();
  record.versionNumber = CVersionRecord::Number;
  uint8_t word[4] = {};
  uint32_t sum = 0;
  for (const char* fileName : CVersionRecord::ChecksummedFiles) sum += ChecksumWithWord(fileName, word);
  record.dataChecksum = sum;
  CopyString(CVersionRecord::Text, record.versionText);
}

uint32_t ChecksumFile(const char* fileName) {
  uint8_t word[4] = {};
  return ChecksumWithWord(fileName, word);
}
