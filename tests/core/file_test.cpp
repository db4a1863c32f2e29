/*
 * Checks CFile, which reads and writes files and finds out from a leading mark whether text is 8
 * or 16 bits wide, together with the free functions that look for files by name or wildcard.
 * Opening sets the encoding and the place where text starts, reads then move the position, and a
 * failure sticks to the object until TakeError collects it. Each test writes its own bytes into a
 * temporary folder and reads them back. The window message pump and the message box record are
 * global, so the fixture resets both after each test.
 */
#include "core/file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/message_box.h"
#include "platform/platform.h"
#include "support/temp_dir.h"

namespace {
namespace file_test {

namespace {

struct Line {
  std::string text;
  // The return value counts the characters taken from the file, with the line end or the end of
  // the file as one more. "ab" gives 3 in both encodings, so it counts characters and not bytes.
  uint32_t answer;
  bool failed;
};

// Reads a fixed number of lines, whatever fails on the way, so that the state after the last one
// can be compared too.
std::vector<Line> ReadLines(CFile& file, int count) {
  std::vector<Line> lines;
  for (int i = 0; i < count; ++i) {
    char buffer[64];
    const uint32_t answer = file.ReadLine(buffer, sizeof buffer);
    lines.push_back({buffer, answer, file.HasFailed()});
  }
  return lines;
}

bool operator==(const Line& a, const Line& b) {
  return a.text == b.text && a.answer == b.answer && a.failed == b.failed;
}

// GoogleTest finds this by the argument's type and prints readable lines when a comparison fails.
void PrintTo(const Line& line, std::ostream* os) {
  *os << "{\"" << line.text << "\", " << line.answer << ", " << line.failed << "}";
}

class File : public testing::Test {
protected:
  void TearDown() override {
    // The pump installed by a test may refer to that test's local variables, so it must be gone
    // before another file closes.
    SetWindowMessagePump(nullptr);
    NullPlatformMessageBox().ResetRecord();
  }
  TempDir dir;
};

}  // namespace

// The line reader stops at the first of CR and LF, so a CR LF line end gives an empty line after it.
TEST_F(File, LinesOfEightAndSixteenBitText) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<Line> lines;
  };
  // Inputs with NUL bytes carry their length, since a string built from the bare literal would
  // stop at the first NUL.
  const std::vector<Case> cases = {
      {"8-bit", "ab\r\ncd", {{"ab", 3, false}, {"", 1, false}, {"cd", 3, true}}},
      {"FF FE",
       std::string("\xFF\xFE"
                   "A\0B\0\r\0\n\0C\0",
                   12),
       {{"AB", 3, false}, {"", 1, false}, {"C", 2, true}}},
      {"FE FF", std::string("\xFE\xFF\0A\0B", 6), {{"AB", 3, true}}},
      // Above 255 a character keeps its low byte.
      {"wide char", std::string("\xFF\xFE\x41\x01\n\0", 6), {{"A", 2, false}}},
      {"NUL ends", std::string("x\0y", 3), {{"x", 2, false}, {"y", 2, true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dir.Write("t.txt", c.bytes);
    CFile file("t.txt");
    EXPECT_EQ(ReadLines(file, int(c.lines.size())), c.lines);
  }
}

TEST_F(File, MarkDecidesTheEncodingAndWhereTextStarts) {
  dir.Write("le.txt", std::string("\xFF\xFEX\0Y\0", 6));
  dir.Write("be.txt", std::string("\xFE\xFF\0X\0Y", 6));
  dir.Write("plain.txt", "XY");
  for (const char* name : {"le.txt", "be.txt", "plain.txt"}) {
    SCOPED_TRACE(name);
    CFile file(name);
    // The first letter of the name tells the cases apart: p has no mark, b has the mark in swapped
    // byte order.
    const bool wide = name[0] != 'p';
    EXPECT_EQ(file.IsWide(), wide);
    EXPECT_EQ(file.IsSwapped(), name[0] == 'b');
    // The mark's two bytes are passed over on opening, so 16-bit text starts at position 2.
    EXPECT_EQ(file.GetPosition(), wide ? 2u : 0u);
    EXPECT_EQ(file.GetChar(), 'X');
    EXPECT_EQ(file.GetChar(), 'Y');
    // Rewinding goes back to the start of the text, not to byte 0; otherwise the mark would be
    // read as a character.
    ASSERT_TRUE(file.Rewind());
    EXPECT_EQ(file.GetPosition(), wide ? 2u : 0u);
    EXPECT_EQ(file.GetChar(), 'X');
  }
}

TEST_F(File, EmptyOneByteAndMissingFilesAreFailedFiles) {
  dir.Write("empty.txt", "");
  // One byte is too short to hold a mark, so such a file fails just like an empty one.
  dir.Write("one.txt", "a");
  for (const char* name : {"empty.txt", "one.txt", "missing.txt"}) {
    SCOPED_TRACE(name);
    CFile file(name);
    EXPECT_TRUE(file.HasFailed());
    EXPECT_EQ(file.Tell(), -1);
    // TakeError returns the failure and clears it, so asking a second time gives false.
    EXPECT_TRUE(file.TakeError());
    EXPECT_FALSE(file.TakeError());
  }
  CFile missing("missing.txt");
  EXPECT_EQ(missing.GetSize(), 0u);
  EXPECT_TRUE(missing.IsEof());
  // The failure is cleared here and again further down, so that the later checks see a failure set
  // by the calls in between.
  missing.TakeError();
  // With no stream everything fails and nothing touches it.
  char c;
  EXPECT_FALSE(missing.ReadChar(c, true));
  EXPECT_EQ(missing.GetChar(), '\0');
  EXPECT_FALSE(missing.Write("x", 1));
  missing.TakeError();
  EXPECT_FALSE(missing.Seek(0));
  EXPECT_TRUE(missing.HasFailed());
  EXPECT_NE(std::string(missing.GetLastError()).find("missing.txt"), std::string::npos);
}

TEST_F(File, EitherSlashAndAnyCaseOpenTheSameFile) {
  dir.Write("db/x.csv", "same");
  for (const char* name : {"db/x.csv", "db\\x.csv", "DB\\X.CSV"}) {
    SCOPED_TRACE(name);
    CFile file(name);
    ASSERT_FALSE(file.HasFailed());
    char text[8];
    // Four characters, and the end of the file counted as the fifth.
    EXPECT_EQ(file.ReadLine(text, sizeof text), 5u);
    EXPECT_STREQ(text, "same");
    EXPECT_TRUE(FileExists(name));
  }
  EXPECT_FALSE(FileExists("db\\y.csv"));
  dir.Write("empty.txt", "");
  EXPECT_TRUE(FileExists("empty.txt"));  // it opens, though it is no valid text
}

TEST_F(File, WritingCreatesOrEmptiesAndLooksForNoMark) {
  // The old contents would show up in the size if opening for writing did not empty the file.
  dir.Write("out.bin", "old contents");
  {
    CFile file("out.bin", "wb");
    EXPECT_FALSE(file.HasFailed());
    EXPECT_EQ(file.GetSize(), 0u);
    // Stored low byte first, 0xFEFF becomes FF FE and 0x4142 becomes 42 41. Writing treats them as
    // plain items, but on the next opening the first two bytes are taken for a mark.
    const uint16_t items[2] = {0xFEFF, 0x4142};
    EXPECT_TRUE(file.WriteItems(items, 2, 2));
    EXPECT_EQ(file.GetPosition(), 4u);
    EXPECT_EQ(file.Tell(), 4);
  }
  EXPECT_EQ(dir.Read("out.bin"), std::string("\xFF\xFE\x42\x41", 4));
  CFile again("out.bin");
  EXPECT_TRUE(again.IsWide());
  EXPECT_EQ(again.GetSize(), 4u);
}

TEST_F(File, QuietReadAtTheEndChangesNothing) {
  dir.Write("ab.bin", "ab");
  CFile file("ab.bin");
  char buffer[4];
  // The last argument makes the read quiet: asking for 3 bytes of 2 answers false, yet sets no
  // failure and leaves the position at 0.
  EXPECT_FALSE(file.Read(buffer, 3, true));
  EXPECT_FALSE(file.HasFailed());
  EXPECT_EQ(file.GetPosition(), 0u);

  EXPECT_TRUE(file.Seek(0));
  // The same shortage without the quiet argument marks the file as failed.
  EXPECT_FALSE(file.ReadItems(buffer, 1, 3));
  EXPECT_TRUE(file.HasFailed());
  // Failed: reads and position queries stop at once, seeks still move the stream.
  EXPECT_EQ(file.Tell(), -1);
  EXPECT_TRUE(file.HasFailed());
  // Seeking still works on the failed file but does not clear the failure, so the read after it is
  // refused.
  EXPECT_TRUE(file.SeekFromEnd(0));
  EXPECT_EQ(file.GetPosition(), 2u);
  EXPECT_FALSE(file.Read(buffer, 1));
}

TEST_F(File, SeeksKeepThePosition) {
  dir.Write("d.bin", "0123456789");
  CFile file("d.bin");
  EXPECT_TRUE(file.Seek(4));
  // Relative to position 4, not to the start: 4 - 2 = 2.
  EXPECT_TRUE(file.SeekRelative(-2));
  EXPECT_EQ(file.GetPosition(), 2u);
  EXPECT_EQ(file.Tell(), 2);
  EXPECT_EQ(file.GetChar(), '2');
  EXPECT_EQ(file.GetPosition(), 3u);
}

TEST_F(File, LongLinesAreCutAndTheRestIsSkipped) {
  dir.Write("long.txt", std::string(300, 'x') + "\nnext\n");
  CFile file("long.txt");
  char small[4];
  // The answer counts the whole line, 300 characters and the newline, although the buffer keeps
  // three and a NUL. A caller can tell from it that the line was cut.
  EXPECT_EQ(file.ReadLine(small, sizeof small), 301u);
  EXPECT_STREQ(small, "xxx");
  EXPECT_EQ(file.ReadLine(small, sizeof small), 5u);
  EXPECT_STREQ(small, "nex");
}

TEST_F(File, ReadStringStopsOnlyAtNul) {
  dir.Write("s.bin", std::string("a\r\nb\0skip\0", 10));
  CFile file("s.bin");
  char text[8];
  EXPECT_EQ(file.ReadString(text, sizeof text), 5u);
  EXPECT_STREQ(text, "a\r\nb");
  // With no buffer the string is passed over but still counted: "skip" and its NUL make 5.
  EXPECT_EQ(file.ReadString(nullptr, 0), 5u);
  EXPECT_FALSE(file.HasFailed());
}

TEST_F(File, SampleSettingsHoldWidthHeightAndMusicOnReadsOneThreeFive) {
  const auto data = std::filesystem::path(VORDANE_FIXTURES).parent_path().parent_path() / "data";
  std::filesystem::copy_file(data / "settings.txt", dir.Path() / "settings.txt");
  CFile file("settings.txt");
  // Five reads cover three lines, because each CR LF leaves an empty line behind it. The values
  // therefore sit at 0, 2 and 4.
  const std::vector<Line> reads = ReadLines(file, 5);
  EXPECT_EQ(reads[0].text, "1024");
  EXPECT_EQ(reads[2].text, "768");
  // Guards the index 9 below; a shorter line ends the test here.
  ASSERT_GE(reads[4].text.size(), 10u);
  EXPECT_NE(reads[4].text[9], 'F');  // 'F' there turns the music off
  EXPECT_EQ(reads[1].text, "");
  EXPECT_EQ(reads[3].text, "");
}

TEST_F(File, EveryCloseGivesTheWindowOneMessage) {
  int pumped = 0;
  SetWindowMessagePump([&] { ++pumped; });
  dir.Write("a.txt", "abc");
  {
    CFile read("a.txt");
    CFile missing("nothing.txt");
    EXPECT_TRUE(missing.Open("a.txt") == false);
    EXPECT_EQ(pumped, 0);
  }
  // Both objects send their message on destruction, also the one whose file was never found.
  EXPECT_EQ(pumped, 2);
}

TEST_F(File, CopyNameIsTheCallersOwn) {
  dir.Write("n.txt", "ab");
  CFile file("n.txt");
  auto copy = file.CopyName();
  ASSERT_TRUE(copy);
  EXPECT_STREQ(copy.get(), "n.txt");
  // An empty name gives a null pointer instead of an empty string.
  CFile unnamed("");
  EXPECT_FALSE(unnamed.CopyName());
}

TEST_F(File, WildcardSearchGoesInNameOrder) {
  // The capitals check that order and matching both ignore case; the last two names must stay out
  // of the *.qzg searches.
  for (const char* name : {"b.qzg", "A.QZG", "c.qzg", "notes.txt", "ab"})
    dir.Write(std::string("scenarios/") + name, "x");
  EXPECT_EQ(CountMatchingFiles("scenarios\\*.qzg"), 3);
  EXPECT_EQ(CountMatchingFiles("SCENARIOS\\?.QZG"), 3);
  EXPECT_EQ(CountMatchingFiles("scenarios\\*.sav"), 0);

  char out[16];
  // The number picks a match in name order, and the last argument says whether the extension
  // stays. A.QZG comes before b.qzg and loses its ending here.
  EXPECT_STREQ(FindMatchingFile(out, "scenarios\\*.qzg", 0, false), "A");
  EXPECT_STREQ(FindMatchingFile(out, "scenarios\\*.qzg", 2, true), "c.qzg");
  EXPECT_STREQ(FindMatchingFile(out, "scenarios\\a*", 0, false), "A");
  EXPECT_STREQ(FindMatchingFile(out, "scenarios\\a*", 1, false), "ab");  // too short to lose an extension
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 0);

  EXPECT_STREQ(FindMatchingFile(out, "scenarios\\*.sav", 0, false), "");
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 1);
  EXPECT_NE(NullPlatformMessageBox().LastText().find("File not found!"), std::string::npos);
  // Every step past the last match shows again.
  EXPECT_STREQ(FindMatchingFile(out, "scenarios\\*.qzg", 4, false), "");
  // Three files match, at 0 to 2. Asking for number 4 steps past the last match twice, so two
  // boxes join the first one.
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 3);
}

}  // namespace file_test
}  // namespace
