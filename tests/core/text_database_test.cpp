/*
 * Writes language files under config in a temporary folder, loads one language column from them
 * into a CTextDatabase and looks texts up by key. Load has to run again to change the language,
 * and it replaces what the lookups answer while pointers handed out earlier stay readable. The
 * cases cover the line format (comments, end marker, escapes, short and overlong lines), the order
 * and absence of files, and the boxes raised for bad keys. The last two tests load the sample
 * files of the project in every language and check that the keys they list are there.
 */
#include "core/text_database.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/message_box.h"
#include "platform/platform.h"
#include "support/temp_dir.h"

namespace {
namespace text_database_test {

namespace {

// A language-file line: the key and the ten columns "<prefix>0" .. "<prefix>9", then the filler.
std::string Line(const std::string& key, const std::string& prefix) {
  std::string line = key;
  for (int i = 0; i < 10; ++i) line += ";" + prefix + std::to_string(i);
  // The filler stands between column 9 and the CR, so no text column touches the line end.
  // Line("OTHER", "o") gives "OTHER;o0;o1;...;o9;x" and CR LF.
  return line + ";x\r\n";
}

class TextDatabase : public testing::Test {
protected:
  // The answer and the record of the message box are shared by all tests in the process, so both
  // go back to their defaults here.
  void TearDown() override {
    NullPlatformMessageBox().SetAnswer(MessageBoxAnswer::Ignore);
    NullPlatformMessageBox().ResetRecord();
  }
  // Copies the text, so comparisons through it are by content and the result does not depend on a
  // later Load. Tests that care about the pointer itself call db.GetText.
  std::string Text(const char* key) const { return db.GetText(key); }

  TempDir dir;
  CTextDatabase db;
};

}  // namespace

TEST_F(TextDatabase, TakesTheChosenColumn) {
  dir.Write("config/text.csv", "KEY;a;b;c;d;e;f;g;h;i;j;x\n" + Line("OTHER", "o"));
  // Columns count from 0 after the key, so 1 picks "b" and 9 the last one, "j". The heading line
  // is loaded like any other, with "KEY" as its key.
  ASSERT_TRUE(db.Load(1));
  EXPECT_EQ(Text("key"), "b");
  EXPECT_EQ(Text("Other"), "o1");
  ASSERT_TRUE(db.Load(9));
  EXPECT_EQ(Text("KEY"), "j");
  EXPECT_EQ(Text("OTHER"), "o9");
  // Ten is one past the last column. The load fails before it touches the texts, so language 9
  // stays in place.
  EXPECT_FALSE(db.Load(10));
  EXPECT_EQ(Text("KEY"), "j");
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 0);
}

TEST_F(TextDatabase, MissAnswersTheFixedText) {
  dir.Write("config/text.csv", "EMPTY;;b;c;d;e;f;g;h;i;j;x\r\n");
  db.Load(0);
  EXPECT_STREQ(db.GetText("MISSING"), "UNKNOWN STRING WANTED\n");
  // Compares addresses, where the line above compares characters: a miss returns the constant
  // itself, and callers can tell it by its pointer.
  EXPECT_EQ(db.GetText("MISSING"), CTextDatabase::UnknownText);
  // A key that is present with an empty column answers the empty text and not the fixed one.
  EXPECT_EQ(Text("EMPTY"), "");
  EXPECT_STREQ(db.GetText(""), CTextDatabase::UnknownText);
}

TEST_F(TextDatabase, BackslashNBecomesCrLf) {
  // The doubled backslashes are C++ escapes. The file holds a\b\\n for OTHER: the first two
  // backslashes are not followed by n and stay, the third forms \n with the n and becomes CR LF.
  dir.Write("config/text.csv",
            "BREAK;one\\ntwo;;;;;;;;;;x\n"
            "TRAIL;ends\\;;;;;;;;;;x\n"
            "OTHER;a\\b\\\\n;;;;;;;;;;x\n");
  db.Load(0);
  EXPECT_EQ(Text("BREAK"), "one\r\ntwo");
  EXPECT_EQ(Text("TRAIL"), "ends\\");
  EXPECT_EQ(Text("OTHER"), "a\\b\\\r\n");
}

TEST_F(TextDatabase, CommentsAndEndMarker) {
  // Lines whose key is empty, a single character or starts with # are passed over. The comment
  // without a separator stands right before AFTER to show that skipping it does not swallow the
  // next line. Nothing after #eof is read.
  dir.Write("config/text.csv",
            "#;ignored\n"
            "# comment;no0;no1\n"
            "X;single character key\n"
            ";empty key\n"
            "# a comment without a separator\n" +
                Line("AFTER", "a") +
                "LAST;before end;;;;;;;;;;x\n"
                "#eof\n" +
                Line("NOT_READ", "n"));
  db.Load(0);
  for (const char* key : {"#", "# comment", "X", "NOT_READ"}) EXPECT_EQ(Text(key), CTextDatabase::UnknownText) << key;
  EXPECT_EQ(Text("AFTER"), "a0");
  EXPECT_EQ(Text("LAST"), "before end");
}

TEST_F(TextDatabase, BlankInAKeyRaisesOneBoxPerBlankAndLoadsTheLine) {
  dir.Write("config/text.csv", Line("BAD KEY", "b") + Line("TWO  BLANKS", "t") + Line("GOOD", "g"));
  db.Load(0);
  // One blank in "BAD KEY" and two in "TWO  BLANKS" make three boxes. GOOD raises none, so the
  // last text still names the key before it.
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 3);
  EXPECT_NE(NullPlatformMessageBox().LastText().find("ERROR in language file, token 'TWO  BLANKS'\n"),
            std::string::npos);
  EXPECT_EQ(Text("bad key"), "b0");
  EXPECT_EQ(Text("GOOD"), "g0");
}

TEST_F(TextDatabase, FilesLoadInOrderAndMissingOnesAreSkipped) {
  dir.Write("config/modtext.csv", Line("SHARED", "mod") + Line("MOD_ONLY", "m"));
  dir.Write("config/text.csv", Line("SHARED", "text"));
  dir.Write("config/extra_text.csv", Line("EXTRA", "e"));
  db.Load(0);
  // Which file wins for a key they share is left open, so either text passes. Code must not rely
  // on one file overriding another.
  const std::string shared = Text("SHARED");
  EXPECT_TRUE(shared == "mod0" || shared == "text0") << shared;
  EXPECT_EQ(Text("MOD_ONLY"), "m0");
  EXPECT_EQ(Text("EXTRA"), "e0");
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 0);
}

// Windows and message lines keep the texts they were given; a reload must not free them.
TEST_F(TextDatabase, ReloadKeepsEarlierTextsAlive) {
  dir.Write("config/text.csv", Line("LANGUAGE", "lang") + Line("TWICE", "first") + Line("TWICE", "second"));
  db.Load(0);
  // The pointer is taken before the second load and read after it, which is the use the database
  // has to support.
  const char* before = db.GetText("LANGUAGE");
  ASSERT_STREQ(before, "lang0");
  db.Load(3);
  EXPECT_EQ(Text("LANGUAGE"), "lang3");
  EXPECT_STREQ(before, "lang0");
  // With a key given twice either line may win, but the text must come from column 3 of the new
  // load.
  const std::string twice = Text("TWICE");
  EXPECT_TRUE(twice == "first3" || twice == "second3") << twice;
}

TEST_F(TextDatabase, OverlongKeysAndTextsAreCut) {
  const std::string longKey(300, 'K');
  const std::string longText(9000, 't');
  dir.Write("config/text.csv", longKey + ";" + longText + ";;;;;;;;;;x\n" + Line("NEXT", "n"));
  db.Load(0);
  // 255 characters of the key and 8191 of the text are kept, and the lookup has to use the cut
  // key. NEXT shows that the cut-off rest is dropped and not read as further fields.
  EXPECT_EQ(Text(longKey.substr(0, 255).c_str()), std::string(8191, 't'));
  EXPECT_EQ(Text("NEXT"), "n0");
}

TEST_F(TextDatabase, ShortLinesDoNotTakeTheNextLine) {
  dir.Write("config/text.csv", "SHORT;only\n" + Line("NEXT", "n") + "KEYONLY\n" + Line("LAST", "l"));
  // Column 2 lies beyond the end of both short lines. They get an empty text, and the following
  // lines keep their own key and columns.
  db.Load(2);
  EXPECT_EQ(Text("SHORT"), "");
  EXPECT_EQ(Text("NEXT"), "n2");
  EXPECT_EQ(Text("KEYONLY"), "");
  EXPECT_EQ(Text("LAST"), "l2");
}

TEST_F(TextDatabase, SixteenBitFilesAndAFileWithoutLineEnd) {
  std::string wide = "\xFF\xFE";
  for (char c : Line("WIDE", "w")) {
    wide += c;
    wide += '\0';
  }
  dir.Write("config/messages.csv", wide);
  // With column 1 chosen, "t1" is ended by the end of the file alone and must still be taken.
  dir.Write("config/text.csv", "TAIL;t0;t1");
  db.Load(1);
  EXPECT_EQ(Text("WIDE"), "w1");
  EXPECT_EQ(Text("TAIL"), "t1");
}

TEST_F(TextDatabase, SampleLanguageFilesLoadCleanly) {
  // Goes up two levels from the fixtures folder, so root/tests/fixtures leads to root/data. The
  // copy below takes the files directly in config but no subfolders, which is the default of
  // std::filesystem::copy.
  const auto data = std::filesystem::path(VORDANE_FIXTURES).parent_path().parent_path() / "data";
  std::filesystem::copy(data / "config", dir.Path() / "config");
  // The listed names use a backslash, which is a plain character in paths outside Windows. The
  // check therefore skips that prefix and joins the folder itself.
  for (const char* file : CTextDatabase::LanguageFiles)
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / "config" / (file + 7))) << file;  // after "config\"
  for (int language = 0; language < CTextDatabase::LanguageCount; ++language) {
    SCOPED_TRACE(language);
    db.Load(language);
    EXPECT_EQ(Text("DATE"), "M D, Y");
    EXPECT_EQ(Text("TIME"), "H:00 M D, Y");
    for (const char* key : {"LANGUAGE", "CULTURE_NONE", "CULTURE_SAXON", "CULTURE_HOSPITALER", "CATHOLIC", "MOSLEM",
                            "PAGAN", "TIER_COUNTY", "TIER_KINGDOM", "SCOREGOLD", "PRESTIGE", "PIETY", "JANUARY",
                            "DECEMBER", "END_GOOD", "END_BAD_HEADER", "GAME_END_WINNER", "POPUP_PEACE_WE_CLAIM"}) {
      EXPECT_NE(Text(key), CTextDatabase::UnknownText) << key;
      // The first CR must be where the first CR LF starts. Without a CR both searches give npos
      // and are equal too.
      EXPECT_EQ(Text(key).find('\r'), Text(key).find("\r\n")) << key;  // no stray CR from a line end
    }
  }
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 0);
}

TEST_F(TextDatabase, SampleLanguageFilesHoldTheCharacterSheetTexts) {
  const auto data = std::filesystem::path(VORDANE_FIXTURES).parent_path().parent_path() / "data";
  std::filesystem::copy(data / "config", dir.Path() / "config");
  // Rows with two values leave attribute empty and are compared whole. Rows with an empty english
  // text give the attribute name that their sentence must contain.
  const struct {
    const char* key;
    const char* english;  // empty: a sentence that names the attribute below
    const char* attribute = "";
  } texts[] = {
      {"BACK", "Back"},
      {"CLOSE", "Close"},
      {"LIEGE", "Liege"},
      {"VASSALS", "Vassals"},
      {"CHAR_ALLIES", "Allies"},
      {"PARENTS", "Parents"},
      {"SPOUSE", "Spouse"},
      {"CHILDREN", "Children"},
      {"CHAR_FRIENDS", "Friends"},
      {"SIBLINGS", "Siblings"},
      {"SUCCESSORS", "Successors"},
      {"CHAR_RIVALS", "Rivals"},
      {"COURTMEM", "Court"},
      {"COURTPOS_INX", "%s of %s"},  // an office and its court
      {"MARTIAL", "Martial"},
      {"DIPLOMACY", "Diplomacy"},
      {"INTRIGUE", "Intrigue"},
      {"STEWARDSHIP", "Stewardship"},
      {"AGE_ALIVE", "Born %d, aged %d"},
      {"AGE_DEAD", "Born %d, died %d"},
      {"EXPLAIN_ATTR_MART", "", "Martial"},
      {"EXPLAIN_ATTR_STEW", "", "Stewardship"},
      {"EXPLAIN_ATTR_DIPL", "", "Diplomacy"},
      {"EXPLAIN_ATTR_INTR", "", "Intrigue"},
  };
  for (int language = 0; language < CTextDatabase::LanguageCount; ++language) {
    SCOPED_TRACE(language);
    db.Load(language);
    for (const auto& t : texts) {
      const std::string text = Text(t.key);
      // A missing key ends the test here, because the checks below would otherwise judge the fixed
      // text of a miss.
      ASSERT_NE(text, CTextDatabase::UnknownText) << t.key;
      EXPECT_FALSE(text.empty()) << t.key;
      // The other languages only have to supply a text that is not empty.
      if (language != 0) continue;  // the English column
      if (*t.english) {
        EXPECT_EQ(text, t.english) << t.key;
      } else {
        // One sentence that names its attribute, with nothing a formatter would take for a pattern.
        EXPECT_NE(text.find(t.attribute), std::string::npos) << t.key;
        EXPECT_EQ(text.back(), '.') << t.key;
        EXPECT_EQ(text.find('%'), std::string::npos) << t.key;
      }
    }
  }
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 0);
}

}  // namespace text_database_test
}  // namespace
