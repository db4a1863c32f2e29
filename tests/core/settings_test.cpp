/*
 * Checks how CSettings loads, repairs and saves its fixed record of 460 bytes, mostly by comparing
 * the file with known offsets. ValidRecord builds a correct file, and the tests change a few bytes
 * of it before loading. A load replaces unusable files by defaults, brings values into range and
 * writes config.qz again. The computer name and message hooks are global, so the fixture sets a
 * fixed name first and clears them all at the end.
 */
#include "core/settings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "core/named_flag_list.h"
#include "support/temp_dir.h"

namespace {
namespace settings_test {

namespace {

// Reads the lowest byte first, whatever the machine's own order. The step through uint8_t matters
// where char is signed: 0xCC would otherwise spread ones over the upper bytes.
uint32_t Get32(const std::string& bytes, size_t offset) {
  uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value |= uint32_t(uint8_t(bytes[offset + size_t(i)])) << (8 * i);
  return value;
}

// The reverse of Get32: 460, which is 0x1CC, becomes the bytes CC 01 00 00.
void Put32(std::string& bytes, size_t offset, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[offset + size_t(i)] = char(uint8_t(value >> (8 * i)));
}

// A valid config.qz with recognisable values.
std::string ValidRecord() {
  // All bytes start at zero, so fields not set below are zero and the names copied without an end
  // mark still end properly.
  std::string bytes(CSettingsRecord::RecordSize, '\0');
  Put32(bytes, 0, 151);
  Put32(bytes, 4, 460);
  Put32(bytes, 8, 103);
  bytes[SettingsLayout::ShowMessage + 5] = 1;
  bytes[SettingsLayout::PauseMessage + 102] = 1;
  std::memcpy(bytes.data() + SettingsLayout::PlayerName, "Harald", 6);
  std::memcpy(bytes.data() + SettingsLayout::LastAddress, "10.0.0.7", 8);
  Put32(bytes, SettingsLayout::AiAggressiveness, 3);
  Put32(bytes, SettingsLayout::Difficulty, 4);
  Put32(bytes, SettingsLayout::GameSpeed, 5);
  Put32(bytes, SettingsLayout::SoundVolume, 40);
  Put32(bytes, SettingsLayout::MusicVolume, 60);
  Put32(bytes, SettingsLayout::Autosave, 2);
  Put32(bytes, SettingsLayout::HintsShown, 0);
  Put32(bytes, SettingsLayout::HintPage, 7);
  return bytes;
}

class Settings : public testing::Test {
protected:
  void SetUp() override {
    // A fixed name keeps the expected defaults independent of the machine that runs the test.
    SetComputerNameHook([] { return std::optional<std::string>("SCRIPTORIUM"); });
  }
  void TearDown() override {
    SetComputerNameHook(nullptr);
    SetMessageSettingsHooks(nullptr, nullptr);
  }
  TempDir dir;
  CSettings settings;
};

}  // namespace

TEST_F(Settings, FirstStartWritesTheDefaults) {
  settings.Load();
  const std::string file = dir.Read("config.qz");
  ASSERT_EQ(file.size(), 460u);
  // The first three numbers are 151, 460 and 103. The length 12 is given because the literal
  // contains zero bytes, at which a plain string would stop.
  EXPECT_EQ(file.substr(0, 12), std::string("\x97\0\0\0\xCC\x01\0\0\x67\0\0\0", 12));
  EXPECT_STREQ(settings.record.playerName, "SCRIPTORIUM");
  EXPECT_EQ(std::string(file.data() + 325), "SCRIPTORIUM");
  struct Field {
    size_t offset;
    uint32_t value;
  } fields[] = {{424, 1}, {428, 2}, {432, 2}, {436, 100}, {440, 100}, {444, 0}, {448, 1}, {452, 1}, {456, 0}};
  for (const Field& f : fields) EXPECT_EQ(Get32(file, f.offset), f.value) << "offset " << f.offset;
  EXPECT_EQ(settings.record.gameSpeed, 2u);
  EXPECT_EQ(settings.record.hintPage, 1u);
  ASSERT_NE(settings.optionFlags, nullptr);  // the scenario options start empty
  EXPECT_TRUE(settings.optionFlags->Entries().IsEmpty());
}

TEST_F(Settings, ForeignOrShortFilesAreReplacedByTheDefaults) {
  // Three reasons to refuse a file: a first number of 150 instead of 151, a record cut at 300
  // bytes, and a single byte.
  std::string older = ValidRecord();
  Put32(older, 0, 150);
  for (const std::string& bytes : {older, ValidRecord().substr(0, 300), std::string("x")}) {
    dir.Write("config.qz", bytes);
    CSettings fresh;
    fresh.Load();
    EXPECT_STREQ(fresh.record.playerName, "SCRIPTORIUM");
    EXPECT_EQ(fresh.record.difficulty, 2u);
    const std::string file = dir.Read("config.qz");
    ASSERT_EQ(file.size(), 460u);
    EXPECT_EQ(Get32(file, 0), 151u);
  }
}

TEST_F(Settings, WithoutAComputerNameThePlayerIsPlayer) {
  // The hook answers that there is no name, which is not the same as having no hook.
  SetComputerNameHook([] { return std::optional<std::string>(); });
  settings.SetDefaults();
  EXPECT_STREQ(settings.record.playerName, "Player");
}

TEST_F(Settings, AValidFileKeepsItsValuesAndPassesTheMessagesThrough) {
  dir.Write("config.qz", ValidRecord());
  std::string seen;
  // The first hook is shown the loaded record, the second fills in the record about to be saved.
  // Loading a valid file runs both, since the file is written back at once.
  SetMessageSettingsHooks(
      [&](const CSettingsRecord& r) { seen = std::to_string(r.showMessage[5]) + std::to_string(r.pauseMessage[102]); },
      [&](CSettingsRecord& r) { r.popupMessage[0] = 1; });
  settings.Load();
  EXPECT_EQ(seen, "11");
  EXPECT_STREQ(settings.record.playerName, "Harald");
  EXPECT_STREQ(settings.record.lastAddress, "10.0.0.7");
  EXPECT_EQ(settings.record.gameSpeed, 5u);
  EXPECT_EQ(settings.record.hintPage, 7u);
  std::string expected = ValidRecord();
  expected[SettingsLayout::PopupMessage] = 1;
  // Apart from the byte set by the hook, the file must come back unchanged.
  EXPECT_EQ(dir.Read("config.qz"), expected);
}

TEST_F(Settings, ValuesFromTheFileAreBroughtIntoRange) {
  std::string bytes = ValidRecord();
  Put32(bytes, SettingsLayout::GameSpeed, 8);
  // As an unsigned number this is far above the range, so it becomes the upper limit 4; it is not
  // taken as -1 and raised to 0.
  Put32(bytes, SettingsLayout::AiAggressiveness, 0xFFFFFFFF);
  Put32(bytes, SettingsLayout::Difficulty, 5);
  Put32(bytes, SettingsLayout::SoundVolume, 101);
  Put32(bytes, SettingsLayout::MusicVolume, 1000);
  Put32(bytes, SettingsLayout::Autosave, 9);
  // Name and address fill their fields with no NUL.
  std::memset(bytes.data() + SettingsLayout::PlayerName, 'n', 64);
  // A full field keeps its last byte for the end mark, so 32 characters become 31 and the 64 of
  // the name become 63.
  std::memset(bytes.data() + SettingsLayout::LastAddress, 'a', 32);
  dir.Write("config.qz", bytes);
  settings.Load();
  const CSettingsRecord& r = settings.record;
  EXPECT_EQ(r.gameSpeed, 7u);
  EXPECT_EQ(r.aiAggressiveness, 4u);
  EXPECT_EQ(r.difficulty, 4u);
  EXPECT_EQ(r.soundVolume, 100u);
  EXPECT_EQ(r.musicVolume, 100u);
  EXPECT_EQ(r.autosave, 4u);
  EXPECT_EQ(std::string(r.playerName), std::string(63, 'n'));
  EXPECT_EQ(std::string(r.lastAddress), std::string(31, 'a'));
}

TEST_F(Settings, TextsAreCutToTheirFields) {
  settings.SetPlayerName(std::string(100, 'p').c_str());
  settings.SetLastAddress(std::string(100, 'h').c_str());
  EXPECT_EQ(std::string(settings.record.playerName), std::string(63, 'p'));
  EXPECT_EQ(std::string(settings.record.lastAddress), std::string(31, 'h'));
  settings.Save();
  const std::string file = dir.Read("config.qz");
  EXPECT_EQ(file[325 + 63], '\0');
  EXPECT_EQ(file[389 + 31], '\0');
  // The name fills offsets 325 to 388 and the address 389 to 420. Three zero bytes follow, so that
  // the numbers begin at 424, a multiple of four.
  EXPECT_EQ(file.substr(421, 3), std::string(3, '\0'));
}

TEST_F(Settings, SaveAndLoadFromAnOptionFile) {
  settings.SetDefaults();
  settings.record.gameSpeed = 6;
  int saved = 0;
  SetMessageSettingsHooks(nullptr, [&](CSettingsRecord&) { ++saved; });
  std::filesystem::create_directory(dir.Path() / "scenarios");
  // The backslash has to work as a folder separator, and below the file is found again although
  // its name is given in capitals.
  settings.SaveTo("scenarios\\options.qzs");
  EXPECT_EQ(saved, 1);
  const std::string options = dir.Read("scenarios/options.qzs");

  CSettings other;
  other.SetDefaults();
  other.LoadFrom("scenarios/OPTIONS.qzs");
  EXPECT_EQ(other.record.gameSpeed, 6u);
  // Loading an option file also stores it as the current settings, with the same bytes.
  EXPECT_EQ(dir.Read("config.qz"), options);

  // A file of another length changes nothing.
  dir.Write("long.qzs", options + "x");
  // Set away from the 6 in the file, so that a load that wrongly went through would show. One byte
  // too many is refused, and a missing file is passed over.
  other.record.gameSpeed = 3;
  other.LoadFrom("long.qzs");
  other.LoadFrom("missing.qzs");
  EXPECT_EQ(other.record.gameSpeed, 3u);
}

}  // namespace settings_test
}  // namespace
