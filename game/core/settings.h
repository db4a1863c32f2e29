#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class CNamedFlagList;

// The player's settings, kept between runs in config.qz: a 460-byte little-endian record. In memory
// the fields are plain members; the file form is written and read at the offsets of SettingsLayout.
struct CSettingsRecord {
  static constexpr uint32_t FormatNumber = 151;
  static constexpr uint32_t RecordSize = 460;
  static constexpr uint32_t MessageTypeCount = 103;
  static constexpr size_t NameSize = 64;     // 63 characters and the NUL
  static constexpr size_t AddressSize = 32;  // 31 characters and the NUL

  // The first three numbers must be these for a file to be taken.
  uint32_t formatNumber = FormatNumber;
  uint32_t recordSize = RecordSize;
  uint32_t messageTypes = MessageTypeCount;
  uint32_t reserved0 = 0;
  // Per message type, owned by the message system (0 is off).
  uint8_t showMessage[MessageTypeCount] = {};   // shown at all
  uint8_t popupMessage[MessageTypeCount] = {};  // in a pop-up box rather than the message log
  uint8_t pauseMessage[MessageTypeCount] = {};  // pauses the game while it shows
  char playerName[NameSize] = {};
  char lastAddress[AddressSize] = {};  // typed last on the connection screen
  uint32_t aiAggressiveness = 0;       // 0..4
  uint32_t difficulty = 0;             // 0..4; a human player's bonus is difficulty - 2
  uint32_t gameSpeed = 0;              // 0..7
  uint32_t soundVolume = 0;            // 0..100
  uint32_t musicVolume = 0;            // 0..100
  uint32_t autosave = 0;               // 0 off, 1..4 the interval choices
  uint32_t hintsShown = 0;
  uint32_t hintPage = 0;
  uint32_t reserved1 = 0;

  void Encode(uint8_t (&bytes)[RecordSize]) const;
  // Takes a record from outside: texts are cut to their fields and numbers brought into their ranges.
  void Decode(const uint8_t (&bytes)[RecordSize]);
};

// Byte offsets of the fields in config.qz.
namespace SettingsLayout {
inline constexpr size_t FormatNumber = 0;
inline constexpr size_t RecordSize = 4;
inline constexpr size_t MessageTypes = 8;
inline constexpr size_t Reserved0 = 12;
inline constexpr size_t ShowMessage = 16;
inline constexpr size_t PopupMessage = ShowMessage + CSettingsRecord::MessageTypeCount;
inline constexpr size_t PauseMessage = PopupMessage + CSettingsRecord::MessageTypeCount;
inline constexpr size_t PlayerName = PauseMessage + CSettingsRecord::MessageTypeCount;
inline constexpr size_t LastAddress = PlayerName + CSettingsRecord::NameSize;
inline constexpr size_t Padding = LastAddress + CSettingsRecord::AddressSize;  // 3 bytes of zero
inline constexpr size_t AiAggressiveness = 424;
inline constexpr size_t Difficulty = 428;
inline constexpr size_t GameSpeed = 432;
inline constexpr size_t SoundVolume = 436;
inline constexpr size_t MusicVolume = 440;
inline constexpr size_t Autosave = 444;
inline constexpr size_t HintsShown = 448;
inline constexpr size_t HintPage = 452;
inline constexpr size_t Reserved1 = 456;
}  // namespace SettingsLayout

static_assert(SettingsLayout::PopupMessage == 119 && SettingsLayout::PauseMessage == 222);
static_assert(SettingsLayout::PlayerName == 325 && SettingsLayout::LastAddress == 389);
static_assert(SettingsLayout::Padding + 3 == SettingsLayout::AiAggressiveness);
static_assert(SettingsLayout::Reserved1 + 4 == CSettingsRecord::RecordSize);

// The message system's side of the record (filled by the message code; empty means no message system):
// load copies the record's three message sets into the message table, save copies the table back.
using LoadMessageSettingsHook = std::function<void(const CSettingsRecord&)>;
using SaveMessageSettingsHook = std::function<void(CSettingsRecord&)>;
void SetMessageSettingsHooks(LoadMessageSettingsHook load, SaveMessageSettingsHook save);

// Where the default player name comes from; empty means the system's computer name. For tests.
using ComputerNameHook = std::function<std::optional<std::string>()>;
void SetComputerNameHook(ComputerNameHook hook);

// The one settings object: the record and the scenario option flags. Made and loaded at start-up,
// saved at shut-down and whenever a window changes a setting.
class CSettings {
public:
  static constexpr const char* FileName = "config.qz";

  CSettings();
  ~CSettings();
  CSettings(const CSettings&) = delete;
  CSettings& operator=(const CSettings&) = delete;

  // Reads config.qz and writes it back; a missing, foreign or short file gives the defaults.
  void Load();
  // The defaults, then written to config.qz.
  void SetDefaults();
  // The message choices into the record, then the record to config.qz.
  void Save();
  void SaveTo(const char* fileName);
  // Takes the record of a 460-byte file with the right first numbers (a scenario's option file) and
  // writes it to config.qz; anything else changes nothing.
  void LoadFrom(const char* fileName);

  void SetPlayerName(const char* name);
  void SetLastAddress(const char* address);

  // Its users read and write the fields directly.
  CSettingsRecord record;
  // The scenario's option flags; the script lexer consults them (CLexer::SetOptionFlags).
  std::unique_ptr<CNamedFlagList> optionFlags;

private:
  bool ReadRecord(const char* fileName, bool exactSize);
  void WriteRecord(const char* fileName);
};
