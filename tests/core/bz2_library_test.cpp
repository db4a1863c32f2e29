/*
 * Checks CBz2Library, which packs name.qzg into name.bz2 and back, on real files in a temporary
 * folder. Packing leaves the game file in place; a successful unpacking deletes the archive.
 * Unpacking goes through name.qzg.part, so a failure leaves the older game file and the archive as
 * they were. Damaged input, the size limit, failing writes, file times and name lengths are each
 * tried against these rules, mostly through ArchiveOf and ExpectUnpacks. The library must be
 * loaded before any other call, which SetUp does.
 */
#include "core/bz2_library.h"

#include <bzlib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>

#include "support/temp_dir.h"

namespace {
namespace bz2_library_test {

namespace fs = std::filesystem;

namespace {

// Every byte value, with enough repetition that bzip2 has something to squeeze.
std::string SampleBytes(size_t size) {
  // The generator starts from a fixed number, so the same size always gives the same bytes and a
  // test may call this again to compare. Every third byte is pseudo-random; the others run through
  // 0 to 6.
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
  // A fatal assertion here keeps the test body from running without the library.
  void SetUp() override { ASSERT_TRUE(bz2.Load()); }

  // A valid archive of the given bytes, made through the game's own compression.
  std::string ArchiveOf(const std::string& bytes) {
    // Uses the name make, so a test's own game files are not touched. Both files are removed
    // afterwards, which lets several calls stand in one expression.
    dir.Write("make.qzg", bytes);
    EXPECT_TRUE(bz2.CompressFile("make", false));
    std::string archive = dir.Read("make.bz2");
    fs::remove(dir.Path() / "make.qzg");
    fs::remove(dir.Path() / "make.bz2");
    return archive;
  }

  bool Exists(const char* name) const { return fs::exists(dir.Path() / name); }

  // Whether the archive unpacks, whole, to these bytes over an older game file; a failure must leave
  // that older file as it was, no partial file, and keep the archive.
  void ExpectUnpacks(const std::string& archive, const std::string* bytes, uint64_t maxSize, const std::string& what) {
    // A null bytes pointer means that the unpacking must fail. The older file is there in both
    // cases: success has to replace it, failure has to keep it.
    const std::string older = "an older copy of the game";
    dir.Write("game.qzg", older);
    dir.Write("game.bz2", archive);
    // Keeps the library's messages out of the test output. The capture must end before another
    // begins, as googletest allows one at a time.
    testing::internal::CaptureStdout();
    const bool unpacked = bz2.DecompressFile("game", maxSize);
    testing::internal::GetCapturedStdout();
    if (bytes) {
      EXPECT_TRUE(unpacked) << what;
      EXPECT_EQ(dir.Read("game.qzg"), *bytes) << what;
      EXPECT_FALSE(Exists("game.bz2")) << what;
    } else {
      EXPECT_FALSE(Exists("game.qzg.part")) << what;
      EXPECT_FALSE(unpacked) << what;
      EXPECT_EQ(dir.Read("game.qzg"), older) << what;
      EXPECT_EQ(dir.Read("game.bz2"), archive) << what;  // kept for a look
    }
    fs::remove(dir.Path() / "game.qzg");
  }

  TempDir dir;
  CBz2Library bz2;
};

}  // namespace

TEST_F(Bz2Library, FilesComeBackByteForByte) {
  // Nothing, a single byte, one less than, exactly and one more than 4096, and a size well beyond
  // it.
  for (size_t size : {0, 1, 4095, 4096, 4097, 70000}) {
    const std::string bytes = SampleBytes(size);
    dir.Write("game.qzg", bytes);
    ASSERT_TRUE(bz2.CompressFile("game", false)) << size;
    const std::string archive = dir.Read("game.bz2");
    // The bzip2 signature with level 9, the largest block size.
    EXPECT_EQ(archive.substr(0, 4), "BZh9") << size;
    if (size == 0) {
      // 4 bytes of header, 6 of end marker and 4 of checksum.
      EXPECT_EQ(archive.size(), 14u);  // the empty stream
    }

    fs::remove(dir.Path() / "game.qzg");
    ASSERT_TRUE(bz2.DecompressFile("game", size)) << size;  // exactly the size expected
    EXPECT_EQ(dir.Read("game.qzg"), bytes) << size;
    EXPECT_FALSE(Exists("game.bz2")) << size;
  }
}

TEST_F(Bz2Library, NamesAreGamePaths) {
  const std::string bytes = SampleBytes(5000);
  dir.Write("Scenarios/Save1.qzg", bytes);
  // Backslashes and letter case do not matter for finding what exists: the folder is found as
  // Scenarios. A new file takes the caller's spelling, hence SAVE1.bz2.
  ASSERT_TRUE(bz2.CompressFile("scenarios\\SAVE1", false));
  EXPECT_TRUE(Exists("Scenarios/SAVE1.bz2"));

  dir.Write("Scenarios/Save1.qzg", "older copy");
  // A third spelling must find both the archive and the old game file, and overwrite Save1.qzg
  // under the name it has.
  ASSERT_TRUE(bz2.DecompressFile("SCENARIOS\\save1"));
  EXPECT_EQ(dir.Read("Scenarios/Save1.qzg"), bytes);
  EXPECT_FALSE(Exists("Scenarios/SAVE1.bz2"));
}

TEST_F(Bz2Library, DamagedArchiveAnswersFalseAndLeavesNoPartialFile) {
  const std::string bytes = SampleBytes(300000);
  const std::string good = ArchiveOf(bytes);
  // Inverts all eight bits of one byte, so the copy is certain to differ from the good archive.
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
      {"stream checksum", flipped(good.size() - 2)},
      {"block data", flipped(good.size() / 2)},
      {"cut in half", good.substr(0, good.size() / 2)},
      {"last byte missing", good.substr(0, good.size() - 1)},
      {"not bzip2", "PK\x03\x04 not a bzip2 stream at all"},
      {"empty", ""},
      // What follows a whole stream must be whole streams too.
      {"trailing junk", good + "junk"},
      {"trailing zero byte", good + std::string(1, '\0')},
      {"trailing stream header", good + "BZh9"},
      {"second stream cut", good + good.substr(0, 100)},
  };
  // The default limit is far above 300000 bytes, so these fail for the damage and not for the
  // size. In the trailing cases the first stream is whole, and the unpacking must fail all the
  // same.
  for (const Case& c : cases) ExpectUnpacks(c.archive, nullptr, CBz2Library::DefaultMaxSize, c.what);
}

TEST_F(Bz2Library, StreamsOneAfterAnotherUnpackInOrder) {
  const std::string first = SampleBytes(70000);
  const std::string second(5000, 'b');
  const std::string both = first + second;
  ExpectUnpacks(ArchiveOf(first) + ArchiveOf(second), &both, CBz2Library::DefaultMaxSize, "two streams");
  // The end of a stream that holds no bytes must not be taken for the end of the archive.
  ExpectUnpacks(ArchiveOf(first) + ArchiveOf("") + ArchiveOf(second), &both, CBz2Library::DefaultMaxSize,
                "an empty stream between");
}

TEST_F(Bz2Library, OutputPastTheLimitAnswersFalseAndLeavesNoFile) {
  const std::string bytes = SampleBytes(10000);
  const std::string archive = ArchiveOf(bytes);
  const std::string twice = bytes + bytes;
  ExpectUnpacks(archive, &bytes, bytes.size(), "exactly the limit");
  ExpectUnpacks(archive, nullptr, bytes.size() - 1, "one byte past");
  // The limit counts the output of all streams together: 10000 + 10000 fits into 20000 but not
  // into 19999.
  ExpectUnpacks(archive + archive, &twice, twice.size(), "two streams at the limit");
  ExpectUnpacks(archive + archive, nullptr, twice.size() - 1, "the second stream passes it");
}

// A few hundred bytes that swell to more than the default 64 MB: without a size given, they are refused.
TEST_F(Bz2Library, AnArchiveThatSwellsPastTheDefaultIsRefused) {
  // The archive is made with bzlib directly and fed the same 64 KB of zeros again and again, so no
  // file of 64 MB has to be written. 4096 bytes of room are ample, as the result is checked to be
  // under 1000.
  std::string archive(4096, '\0');
  bz_stream stream{};
  ASSERT_EQ(BZ2_bzCompressInit(&stream, 9, 0, 0), BZ_OK);
  static char zeros[1 << 16];
  uint64_t left = CBz2Library::DefaultMaxSize + 1;
  size_t used = 0;
  int result = BZ_RUN_OK;
  while (result != BZ_STREAM_END) {
    const unsigned chunk = unsigned(std::min<uint64_t>(left, sizeof zeros));
    stream.next_in = zeros;
    stream.avail_in = chunk;
    stream.next_out = archive.data() + used;
    stream.avail_out = unsigned(archive.size() - used);
    // BZ_FINISH may be asked for only when no input is left to feed, and must then be repeated
    // until BZ_STREAM_END.
    result = BZ2_bzCompress(&stream, left == 0 ? BZ_FINISH : BZ_RUN);
    ASSERT_TRUE(result == BZ_RUN_OK || result == BZ_FINISH_OK || result == BZ_STREAM_END) << result;
    // The compressor may take just part of a chunk; avail_in holds the rest, so only what was
    // consumed is subtracted. Starting again at the front of zeros does no harm, since all its
    // bytes are alike.
    left -= chunk - stream.avail_in;
    used = archive.size() - stream.avail_out;
  }
  BZ2_bzCompressEnd(&stream);
  archive.resize(used);
  ASSERT_LT(archive.size(), 1000u);
  dir.Write("game.bz2", archive);
  EXPECT_FALSE(bz2.DecompressFile("game"));
  EXPECT_FALSE(Exists("game.qzg"));
  EXPECT_TRUE(Exists("game.bz2"));
}

TEST_F(Bz2Library, MissingFilesAreReportedAndLeaveNothingBehind) {
  testing::internal::CaptureStdout();
  // The source is missing, so not even an empty archive may be created.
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
  // The failed output is removed by its name, which takes away the link and not the device behind
  // it.
  EXPECT_FALSE(fs::is_symlink(dir.Path() / "game.bz2"));

  dir.Write("save.qzg", SampleBytes(70000));
  ASSERT_TRUE(bz2.CompressFile("save", false));
  // The game file is unpacked beside its old copy first.
  fs::create_symlink("/dev/full", dir.Path() / "save.qzg.part");
  EXPECT_FALSE(bz2.DecompressFile("save"));
  EXPECT_FALSE(fs::is_symlink(dir.Path() / "save.qzg.part"));
  EXPECT_EQ(dir.Read("save.qzg"), SampleBytes(70000));
  EXPECT_TRUE(Exists("save.bz2"));
}

TEST_F(Bz2Library, SkipIfCurrentKeepsAnArchiveNoOlderThanTheSource) {
  const std::string bytes = SampleBytes(5000);
  // An hour back, so that even the archive that is one second newer does not lie in the future.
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
    // True is also the answer when the packing is skipped. The old archive is no bzip2 data, so
    // the unpacking below can succeed only if it was replaced.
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
  // A source that does not exist never makes an archive current.
  EXPECT_FALSE(IsArchiveUpToDate("game.bz2", "missing.qzg"));
}

TEST_F(Bz2Library, NamesLongerThan259CharactersAreRefused) {
  // 255 characters make 259 with the extension; one more is too long.
  const std::string folder = "d/" + std::string(200, 'a') + "/";
  // 2 + 200 + 1 characters of folder and 52 of name make 255, and .qzg or .bz2 adds 4. The folder
  // keeps each single part of the path short enough for the file system.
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

}  // namespace bz2_library_test
}  // namespace
