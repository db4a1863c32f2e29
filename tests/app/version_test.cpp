#include "app/version.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "support/temp_dir.h"

namespace {
namespace version_test {

TEST(Checksum, FollowsTheWordRuleOverTheFileBytes) {
  TempDir dir;
  struct Case {
    const char* bytes;
    size_t size;
    uint32_t sum;
  };
  const Case cases[] = {
      {"abcdefgh", 8, 0x6257564A},
      {"abcdefghij", 10, 0x55575966},  // the last read keeps g and h above i and j
      {"", 0, 0},
      {"a\0\0\0", 4, 0xC2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    dir.Write("db/file.csv", std::string(c.bytes, c.size));
    EXPECT_EQ(ChecksumFile("db\\FILE.csv"), c.sum);
  }
  EXPECT_EQ(ChecksumFile("db\\missing.csv"), 0u);
}

TEST(Checksum, TheVersionRecordSumsBothDatabasesThroughOneWord) {
  TempDir dir;
  dir.Write("db/province.csv", "abcdefghij");
  dir.Write("db/country.csv", "kl");
  ComputeDataChecksum();
  const CVersionRecord& record = VersionRecord();
  EXPECT_EQ(record.versionNumber, 20071122u);
  EXPECT_STREQ(record.versionText, "VQ: Solvane - 2.1beta");
  // The country file's short first read keeps g and h of the province file's last word.
  const uint32_t word = 0x68676C6B;
  EXPECT_EQ(record.dataChecksum, uint32_t(0x55575966 + 2 * word));
  EXPECT_NE(record.dataChecksum, ChecksumFile("db\\province.csv") + ChecksumFile("db\\country.csv"));
}

}  // namespace version_test
}  // namespace
