#include "core/bz2_library.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>

#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Every byte value, with enough repetition that bzip2 has something to squeeze.
std::string SampleBytes(size_t size) {
  std::string bytes(size, '\0');
  uint32_t x = 12345;
  for (size_t i = 0; i < size; ++i) {
    x = x * 1103515245u + 12345u;
    bytes[i] = static_cast<char>(i % 3 == 0 ? (x >> 16) & 0xFF : i % 7);
  }
  return bytes;
}

class Bz2Library : public testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(bz2.Load()); }

  // A valid archive of the given bytes, made through the game's own compression.
  std::string ArchiveOf(const std::string& bytes) {
    dir.Write("make.qzg", bytes);
    EXPECT_TRUE(bz2.CompressFile("make", false));
    std::string archive = dir.Read("make.bz2");
    fs::remove(dir.Path() / "make.qzg");
    fs::remove(dir.Path() / "make.bz2");
    return archive;
  }

  bool Exists(const char* name) const { return fs::exists(dir.Path() / name); }

  TempDir dir;
  CBz2Library bz2;
};

}  // namespace

TEST_F(Bz2Library, FilesComeBackByteForByte) {
  for (size_t size : {0, 1, 4095, 4096, 4097, 70000}) {
    const std::string bytes = SampleBytes(size);
    dir.Write("game.qzg", bytes);
    ASSERT_TRUE(bz2.CompressFile("game", false)) << size;
    const std::string archive = dir.Read("game.bz2");
    EXPECT_EQ(archive.substr(0, 4), "BZh9") << size;
    if (size == 0) {
      EXPECT_EQ(archive.size(), 14u);  // the empty stream
    }

    fs::remove(dir.Path() / "game.qzg");
    ASSERT_TRUE(bz2.DecompressFile("game")) << size;
    EXPECT_EQ(dir.Read("game.qzg"), bytes) << size;
    EXPECT_FALSE(Exists("game.bz2")) << size;
  }
}

TEST_F(Bz2Library, NamesAreGamePaths) {
  const std::string bytes = SampleBytes(5000);
  dir.Write("Scenarios/Save1.qzg", bytes);
  ASSERT_TRUE(bz2.CompressFile("scenarios\\SAVE1", false));
  EXPECT_TRUE(Exists("Scenarios/SAVE1.bz2"));

  dir.Write("Scenarios/Save1.qzg", "older copy");
  ASSERT_TRUE(bz2.DecompressFile("SCENARIOS\\save1"));
  EXPECT_EQ(dir.Read("Scenarios/Save1.qzg"), bytes);
  EXPECT_FALSE(Exists("Scenarios/SAVE1.bz2"));
}

TEST_F(Bz2Library, DamagedArchiveAnswersFalseAndLeavesNoPartialFile) {
  const std::string bytes = SampleBytes(300000);
  const std::string good = ArchiveOf(bytes);
  auto flipped = [&](size_t at) {
    std::string copy = good;
    copy[at] = static_cast<char>(~copy[at]);
    return copy;
  };
  struct Case {
    const char* what;
    std::string archive;
  } cases[] = {
      // Only the stream's closing checksum is wrong: every byte of the file has been written by then.
      {"stream checksum", flipped(good.size() - 2)},         {"block data", flipped(good.size() / 2)},
      {"cut in half", good.substr(0, good.size() / 2)},      {"last byte missing", good.substr(0, good.size() - 1)},
      {"not bzip2", "PK\x03\x04 not a bzip2 stream at all"}, {"empty", ""},
  };
  for (const Case& c : cases) {
    dir.Write("game.bz2", c.archive);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(bz2.DecompressFile("game")) << c.what;
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(Exists("game.qzg")) << c.what;
    EXPECT_EQ(dir.Read("game.bz2"), c.archive) << c.what;  // kept for a look
  }
}

TEST_F(Bz2Library, MissingFilesAreReportedAndLeaveNothingBehind) {
  testing::internal::CaptureStdout();
  EXPECT_FALSE(bz2.CompressFile("game", false));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "can't open [game.qzg]\n");
  EXPECT_FALSE(Exists("game.bz2"));

  testing::internal::CaptureStdout();
  EXPECT_FALSE(bz2.DecompressFile("game"));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "can't bz2openstream\n");
  EXPECT_FALSE(Exists("game.qzg"));
}

// /dev/full takes the file open and then fails every write, as a full disk does.
TEST_F(Bz2Library, AFullDiskIsAFailureAndLeavesNoPartialFile) {
  dir.Write("game.qzg", SampleBytes(70000));
  fs::create_symlink("/dev/full", dir.Path() / "game.bz2");
  EXPECT_FALSE(bz2.CompressFile("game", false));
  EXPECT_FALSE(fs::is_symlink(dir.Path() / "game.bz2"));

  dir.Write("save.qzg", SampleBytes(70000));
  ASSERT_TRUE(bz2.CompressFile("save", false));
  fs::remove(dir.Path() / "save.qzg");
  fs::create_symlink("/dev/full", dir.Path() / "save.qzg");
  EXPECT_FALSE(bz2.DecompressFile("save"));
  EXPECT_FALSE(fs::is_symlink(dir.Path() / "save.qzg"));
  EXPECT_TRUE(Exists("save.bz2"));
}

TEST_F(Bz2Library, SkipIfCurrentKeepsAnArchiveNoOlderThanTheSource) {
  const std::string bytes = SampleBytes(5000);
  const auto sourceTime = fs::file_time_type::clock::now() - std::chrono::hours(1);
  struct Case {
    std::chrono::seconds archiveAge;  // relative to the source's last change
    bool kept;
  } cases[] = {
      {std::chrono::seconds(1), true},
      {std::chrono::seconds(0), true},
      {std::chrono::seconds(-1), false},
  };
  for (const Case& c : cases) {
    dir.Write("game.qzg", bytes);
    dir.Write("game.bz2", "an archive left from before");
    fs::last_write_time(dir.Path() / "game.qzg", sourceTime);
    fs::last_write_time(dir.Path() / "game.bz2", sourceTime + c.archiveAge);
    ASSERT_TRUE(bz2.CompressFile("game", true));
    if (c.kept) {
      EXPECT_EQ(dir.Read("game.bz2"), "an archive left from before") << c.archiveAge.count();
    } else {
      fs::remove(dir.Path() / "game.qzg");
      ASSERT_TRUE(bz2.DecompressFile("game")) << c.archiveAge.count();
      EXPECT_EQ(dir.Read("game.qzg"), bytes) << c.archiveAge.count();
    }
  }

  // Without an archive there is nothing to keep.
  fs::remove(dir.Path() / "game.bz2");
  ASSERT_TRUE(bz2.CompressFile("game", true));
  EXPECT_TRUE(IsArchiveUpToDate("game.bz2", "game.qzg"));
  EXPECT_FALSE(IsArchiveUpToDate("game.bz2", "missing.qzg"));
}

TEST_F(Bz2Library, NamesLongerThan259CharactersAreRefused) {
  // 255 characters make 259 with the extension; one more is too long.
  const std::string folder = "d/" + std::string(200, 'a') + "/";
  const std::string longest = folder + std::string(52, 'b');
  const std::string tooLong = folder + std::string(53, 'b');
  ASSERT_EQ(longest.size(), 255u);
  dir.Write(longest + ".qzg", "x");
  dir.Write(tooLong + ".qzg", "x");
  EXPECT_TRUE(bz2.CompressFile(longest, false));
  EXPECT_TRUE(bz2.DecompressFile(longest));
  EXPECT_FALSE(bz2.CompressFile(tooLong, false));
  EXPECT_FALSE(Exists((tooLong + ".bz2").c_str()));
}
