// The readers of outside input fed with truncated and corrupted copies of the sample world's files:
// whatever they make of them, they finish, stay inside their buffers and keep their values in range.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/file.h"
#include "core/settings.h"
#include "core/text_database.h"
#include "platform/message_box.h"
#include "platform/platform.h"
#include "platform/random.h"
#include "support/damage.h"
#include "support/temp_dir.h"

namespace {
namespace damaged_input_test {

namespace {

// Two parent steps up from the fixtures folder, then down into data. A file that cannot be opened
// gives an empty string instead of an error, so the callers assert that the sample is not empty
// before they damage it.
std::string ReadSample(const std::string& relative) {
  const auto data = std::filesystem::path(VORDANE_FIXTURES).parent_path().parent_path() / "data";
  std::ifstream in(data / relative, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

class DamagedInput : public testing::Test {
protected:
  // The fixed seed gives every run the same damage, so a failing round can be repeated.
  void SetUp() override { random.Seed(20261214); }
  void TearDown() override {
    TextDatabase().Load(0);  // the folder is gone: empty again
    NullPlatformMessageBox().ResetRecord();
  }
  // Relative names such as config.qz resolve in this folder, both for the test's own writes and
  // for the code under test.
  TempDir dir;
  CRandom random;
};

}  // namespace

TEST_F(DamagedInput, LanguageFilesLoadWhateverTheirState) {
  const std::string sample = ReadSample("config/text.csv");
  ASSERT_FALSE(sample.empty());
  for (int n = 0; n < 30; ++n) {
    dir.Write("config/text.csv", Damaged(sample, n, random));
    // Loading still answers true for a damaged file. Thirty rounds take each of the ten language
    // numbers three times.
    ASSERT_TRUE(TextDatabase().Load(n % 10));
    // Damage may have removed any of these keys; a missing one must still give a bounded text,
    // never null.
    for (const char* key : {"DATE", "LANGUAGE", "CULTURE_SAXON", "NO_SUCH_KEY"}) {
      const char* text = TextDatabase().GetText(key);
      ASSERT_NE(text, nullptr);
      EXPECT_LT(std::strlen(text), size_t(CTextDatabase::TextSize));
    }
  }
}

TEST_F(DamagedInput, SettingsRecordsComeBackInRange) {
  {
    CSettings settings;
    settings.Load();  // writes a good config.qz
  }
  const std::string good = dir.Read("config.qz");
  ASSERT_EQ(good.size(), CSettingsRecord::RecordSize);
  for (int n = 0; n < 30; ++n) {
    std::string copy = Damaged(good, n, random);
    // The replace is clipped to the copy's length, so a copy cut to 5 bytes grows back to 12 and
    // then holds just the good start.
    if (n % 2 == 0) copy.replace(0, 12, good.substr(0, 12));  // keep the format numbers: fields get read
    dir.Write("config.qz", copy);
    CSettings settings;
    settings.Load();
    const CSettingsRecord& r = settings.record;
    EXPECT_LE(r.gameSpeed, 7u);
    EXPECT_LE(r.aiAggressiveness, 4u);
    EXPECT_LE(r.difficulty, 4u);
    EXPECT_LE(r.soundVolume, 100u);
    EXPECT_LE(r.musicVolume, 100u);
    EXPECT_LE(r.autosave, 4u);
    EXPECT_LT(std::strlen(r.playerName), CSettingsRecord::NameSize);
    EXPECT_LT(std::strlen(r.lastAddress), CSettingsRecord::AddressSize);
    // Loading also leaves a record of full size on disk, even when the copy it read had been cut
    // short.
    EXPECT_EQ(dir.Read("config.qz").size(), CSettingsRecord::RecordSize);
  }
}

TEST_F(DamagedInput, SettingsTextReadsLineByLineToItsEnd) {
  const std::string sample = ReadSample("settings.txt");
  ASSERT_FALSE(sample.empty());
  for (int n = 0; n < 30; ++n) {
    dir.Write("settings.txt", Damaged(sample, n, random));
    CFile file("settings.txt");
    // A small buffer makes the longer lines run into the cut.
    char line[16];
    int lines = 0;
    // The cap turns a reader that never reaches its end into a failed test instead of a hang.
    while (!file.HasFailed() && lines < 1000) {
      file.ReadLine(line, sizeof line);
      EXPECT_LT(std::strlen(line), sizeof line);
      ++lines;
    }
    EXPECT_LT(lines, 1000);
  }
}

}  // namespace damaged_input_test
}  // namespace
