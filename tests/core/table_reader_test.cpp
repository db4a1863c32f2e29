/*
 * Writes small semicolon-separated files into a temporary folder and reads them back through
 * CTableReader, checking where fields end, how their text becomes numbers and how the read
 * position moves. Every read returns whether a separator or line feed ended the field, so false
 * marks the end of the data and not an empty field. The reader holds one position that reads and
 * skips advance and that CountLines and Rewind put back to the start. Message boxes go to a shared
 * record, which the fixture clears after each test.
 */
#include "core/table_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/message_box.h"
#include "platform/platform.h"
#include "support/temp_dir.h"

namespace {
namespace table_reader_test {

namespace {

struct Field {
  std::string text;
  bool more;
};

// EXPECT_EQ on two field vectors compares the elements with this operator and prints them with
// PrintTo on failure. Both are found through the namespace of Field, so they have to stay beside
// it.
bool operator==(const Field& a, const Field& b) { return a.text == b.text && a.more == b.more; }

void PrintTo(const Field& f, std::ostream* os) { *os << "{\"" << f.text << "\", " << f.more << "}"; }

// Reads exactly count fields and goes on past the end of the data, where a read gives an empty
// text and false. "a;b;c\n" read with count 4 thus ends in {"", false}, because the line feed
// already closed "c". Expected texts must fit in 31 characters.
std::vector<Field> ReadFields(CTableReader& reader, int count) {
  std::vector<Field> fields;
  for (int i = 0; i < count; ++i) {
    char text[32];
    const bool more = reader.ReadString(text);
    fields.push_back({text, more});
  }
  return fields;
}

// The same text as 16-bit little-endian with its mark.
std::string Wide(const std::string& text) {
  std::string bytes = "\xFF\xFE";
  // A zero high byte is right for ASCII only, so the input must not hold bytes from 0x80 up.
  for (char c : text) {
    bytes += c;
    bytes += '\0';
  }
  return bytes;
}

class TableReader : public testing::Test {
protected:
  // The box record belongs to the platform and outlives the fixture, so a count left here would
  // show up in the next test.
  void TearDown() override { NullPlatformMessageBox().ResetRecord(); }
  TempDir dir;
};

}  // namespace

TEST_F(TableReader, FieldsEndAtSemicolonsAndLineFeedsOnly) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<Field> fields;
  };
  const std::vector<Case> cases = {
      {"one line", "a;b;c\n", {{"a", true}, {"b", true}, {"c", true}, {"", false}}},
      {"no last line feed", "a;b\nc;d", {{"a", true}, {"b", true}, {"c", true}, {"d", false}}},
      {"CR stays", "a;1\r\nb;2\r\n", {{"a", true}, {"1\r", true}, {"b", true}, {"2\r", true}}},
      {"empty fields", ";;x", {{"", true}, {"", true}, {"x", false}}},
      {"16-bit", Wide("a;b\r\nc"), {{"a", true}, {"b\r", true}, {"c", false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dir.Write("t.csv", c.bytes);
    CTableReader reader("t.csv");
    EXPECT_EQ(ReadFields(reader, int(c.fields.size())), c.fields);
  }
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 0);
}

TEST_F(TableReader, NumbersFromFields) {
  dir.Write("n.csv", "12\r\n -7x;;abc;70000;-1;300;0.1;;2.5\n");
  CTableReader reader("n.csv");
  int32_t i = 99;
  EXPECT_TRUE(reader.ReadInt(i));
  EXPECT_EQ(i, 12);  // the CR stops the conversion
  EXPECT_TRUE(reader.ReadInt(i));
  EXPECT_EQ(i, -7);
  // The empty field stores 0 over the -7 of the read before, unlike ReadFloat below, which keeps
  // the old value.
  EXPECT_TRUE(reader.ReadInt(i));
  EXPECT_EQ(i, 0);
  EXPECT_TRUE(reader.ReadInt(i));
  EXPECT_EQ(i, 0);
  // Narrow reads keep the low bits and do not saturate: 70000 - 65536 gives 4464, -1 gives 0xFFFF
  // and 300 - 256 gives 44.
  uint16_t s = 0;
  EXPECT_TRUE(reader.ReadShort(s));
  EXPECT_EQ(s, uint16_t(70000));
  EXPECT_TRUE(reader.ReadShort(s));
  EXPECT_EQ(s, 0xFFFF);
  uint8_t b = 0;
  EXPECT_TRUE(reader.ReadByte(b));
  EXPECT_EQ(b, uint8_t(300));
  double d = 0;
  EXPECT_TRUE(reader.ReadDouble(d));
  EXPECT_EQ(d, double(0.1f));  // read at float precision
  EXPECT_NE(d, 0.1);
  float f = 4.0f;
  EXPECT_TRUE(reader.ReadFloat(f));
  EXPECT_EQ(f, 4.0f);  // an empty field leaves it
  EXPECT_TRUE(reader.ReadFloat(f));
  EXPECT_EQ(f, 2.5f);
  EXPECT_FALSE(reader.ReadInt(i));
}

TEST_F(TableReader, HugeNumbersSaturate) {
  dir.Write("n.csv", "99999999999;-99999999999");
  CTableReader reader("n.csv");
  int32_t i = 0;
  reader.ReadInt(i);
  EXPECT_EQ(i, INT32_MAX);
  reader.ReadInt(i);
  EXPECT_EQ(i, INT32_MIN);
}

TEST_F(TableReader, LongFieldsAreCutAndReadingGoesOn) {
  dir.Write("l.csv", std::string(2000, '7') + ";" + std::string(40, 'x') + ";next\n");
  CTableReader reader("l.csv");
  int32_t i = 0;
  EXPECT_TRUE(reader.ReadInt(i));
  EXPECT_EQ(i, INT32_MAX);
  char small[8];
  // Seven characters and the terminator fill the buffer. The other 33 of the 40 are dropped up to
  // the separator, otherwise the next read would return more of them instead of "next".
  EXPECT_TRUE(reader.ReadString(small));
  EXPECT_STREQ(small, "xxxxxxx");
  EXPECT_TRUE(reader.ReadString(small));
  EXPECT_STREQ(small, "next");
  EXPECT_TRUE(reader.EndedAtLineEnd());
}

TEST_F(TableReader, CountLinesRewinds) {
  dir.Write("c.csv", "a\nb\nc");
  CTableReader reader("c.csv");
  char text[8];
  reader.ReadString(text);
  // Line feeds are counted, so the unterminated "c" adds nothing. The field read before does not
  // change the count.
  EXPECT_EQ(reader.CountLines(), 2u);
  EXPECT_EQ(ReadFields(reader, 3), (std::vector<Field>{{"a", true}, {"b", true}, {"c", false}}));
  // After the end of the file the table can be read again.
  EXPECT_EQ(reader.CountLines(), 2u);
  reader.Rewind();
  EXPECT_EQ(ReadFields(reader, 1), (std::vector<Field>{{"a", true}}));
}

TEST_F(TableReader, SkipFieldsAndLines) {
  dir.Write("s.csv", "h1;h2\nx;y;z\nlast;row\n");
  CTableReader reader("s.csv");
  EXPECT_TRUE(reader.SkipLines(0));
  EXPECT_TRUE(reader.SkipLines(1));
  EXPECT_TRUE(reader.SkipFields(2));
  EXPECT_EQ(ReadFields(reader, 1), (std::vector<Field>{{"z", true}}));
  // Skipping fields crosses line ends: after "z" the one skipped field is "last" of the next line.
  EXPECT_TRUE(reader.SkipFields(1));
  EXPECT_EQ(ReadFields(reader, 1), (std::vector<Field>{{"row", true}}));
  EXPECT_FALSE(reader.SkipLines(1));
  reader.Rewind();
  // The file holds 2 + 3 + 2 = 7 fields, so skipping 10 runs into the end.
  EXPECT_FALSE(reader.SkipFields(10));
}

TEST_F(TableReader, MissingFileShowsOnceAndReadsAsEmpty) {
  dir.Write("short.csv", "a");
  // A file of a single byte is treated like a missing one, so its "a" is never returned. The box
  // comes from the constructor, and later reads add none.
  for (const char* name : {"db\\missing.csv", "short.csv"}) {
    SCOPED_TRACE(name);
    NullPlatformMessageBox().ResetRecord();
    CTableReader reader(name);
    EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 1);
    EXPECT_NE(NullPlatformMessageBox().LastText().find("excel file not found\n"), std::string::npos);
    int32_t i = 5;
    EXPECT_FALSE(reader.ReadInt(i));
    EXPECT_EQ(ReadFields(reader, 1), (std::vector<Field>{{"", false}}));
    EXPECT_EQ(reader.CountLines(), 0u);
    EXPECT_FALSE(reader.SkipFields(1));
    EXPECT_FALSE(reader.SkipLines(1));
    EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 1);
  }
}

}  // namespace table_reader_test
}  // namespace
