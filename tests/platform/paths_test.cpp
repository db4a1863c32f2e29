/*
 * Turns the game's own file names, with backslashes and any letter case, into the names found on
 * disk, and sorts names from outside into those that may be used and those refused. Each test
 * writes real files into a temporary folder and looks them up by relative names, so the folder has
 * to exist before the first lookup.
 */
#include "platform/paths.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace {
namespace paths_test {

TEST(Paths, GamePathsFindFilesWhateverTheCaseAndSeparators) {
  TempDir dir;
  dir.Write("db/Province.csv", "x");
  dir.Write("gfx/Map/units.spr", "y");
  struct Case {
    const char* given;
    const char* want;
  } cases[] = {
      {"db\\province.csv", "db/Province.csv"},
      {"db/x.csv", "db/x.csv"},  // missing files keep their given name
      {"DB\\PROVINCE.CSV", "db/Province.csv"},
      {"db\\\\Province.csv", "db/Province.csv"},  // a doubled backslash is one separator
      {"GFX\\map\\UNITS.SPR", "gfx/Map/units.spr"},
      {"gfx\\nomap\\units.spr", "gfx/nomap/units.spr"},
      {"new\\File.txt", "new/File.txt"},
  };
  for (const Case& c : cases) EXPECT_EQ(MapGamePath(c.given), c.want) << c.given;
  EXPECT_EQ(MapGamePath((dir.Path() / "DB" / "province.CSV").string()), (dir.Path() / "db/Province.csv").string());
}

TEST(Paths, FoldingIsAsciiOnlyAndPrefersAnExactMatch) {
  TempDir dir;
  dir.Write("\xC9t\xE9.txt", "a");  // É and é differ: only A to Z fold
  dir.Write("abc.txt", "b");
  dir.Write("ABC.txt", "c");
  EXPECT_EQ(MapGamePath("\xE9t\xE9.txt"), "\xE9t\xE9.txt");
  // The T and the extension fold, while the two accented bytes already match exactly.
  EXPECT_EQ(MapGamePath("\xC9T\xE9.TXT"), "\xC9t\xE9.txt");
  EXPECT_EQ(MapGamePath("abc.txt"), "abc.txt");
  EXPECT_EQ(MapGamePath("ABC.txt"), "ABC.txt");
  // In byte order 'A' (65) comes before 'a' (97), so ABC.txt wins over abc.txt.
  EXPECT_EQ(MapGamePath("Abc.TXT"), "ABC.txt");  // several fold alike: the first in name order
}

// A plain name has a single part; a relative path may have several but must not climb or start at
// a root. Only a whole part of two dots is refused, so ..hidden passes both.
TEST(Paths, OutsideNamesStayInTheirFolder) {
  TempDir dir;
  dir.Write("scenarios/save games/Autosave.qzg", "x");
  struct Case {
    const char* name;
    bool plain, relative;
  } cases[] = {
      {"autosave.qzg", true, true},
      {"my game.qzg", true, true},
      {"", false, false},
      {".", false, true},
      {"..", false, false},
      {"../etc/passwd", false, false},
      {"a\\..\\..\\x", false, false},
      {"/etc/passwd", false, false},
      {"\\etc\\passwd", false, false},
      {"C:\\windows", false, false},
      {"sub\\file.qzg", false, true},
      {"sub/file.qzg", false, true},
      {"..hidden", true, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsPlainFileName(c.name), c.plain) << c.name;
    EXPECT_EQ(IsSafeRelativePath(c.name), c.relative) << c.name;
  }
  EXPECT_EQ(MapOutsideName("scenarios\\save games", "AUTOSAVE.QZG"), "scenarios/save games/Autosave.qzg");
  EXPECT_FALSE(MapOutsideName("scenarios", "..\\config.qz"));
  // A subfolder is refused unless the third argument allows it, as in the next line.
  EXPECT_FALSE(MapOutsideName("scenarios", "save games\\autosave.qzg"));
  EXPECT_EQ(MapOutsideName("scenarios", "save games\\autosave.qzg", true), "scenarios/save games/Autosave.qzg");
}

}  // namespace paths_test
}  // namespace
