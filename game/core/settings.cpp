/*
 * Moves the settings between a record in memory and a fixed-size file, byte by byte, so that
 * neither struct padding nor the machine's byte order matters. A file passes the checks of
 * ReadRecord before Decode changes the record. Message choices have a second home behind the two
 * hooks: loading pushes them out and pulls them back, while saving pulls them in just before the
 * file is written. The hooks are shared by all settings objects and must be set before a load that
 * should reach the message system.
 */
#include "core/settings.h"

#include <algorithm>
#include <cstring>

#include "core/file.h"
#include "core/named_flag_list.h"
#include "core/text_helpers.h"
#include "platform/computer_name.h"

namespace {

LoadMessageSettingsHook g_loadMessageSettings;
SaveMessageSettingsHook g_saveMessageSettings;
ComputerNameHook g_computerName;

// Lowest byte first: 460 is 0x1CC and is stored as CC 01 00 00.
void Put32(uint8_t* bytes, size_t offset, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[offset + size_t(i)] = uint8_t(value >> (8 * i));
}

uint32_t Get32(const uint8_t* bytes, size_t offset) {
  uint32_t value = 0;
  // Widened to unsigned before the shift; a promoted byte of 0x80 or more, shifted by 24, would
  // not fit a signed int.
  for (int i = 0; i < 4; ++i) value |= uint32_t(bytes[offset + size_t(i)]) << (8 * i);
  return value;
}

// A text field of the file, which need not be terminated: cut to the field, always ends with NUL.
template <size_t N>
void GetText(const uint8_t* bytes, size_t offset, char (&field)[N]) {
  // The field's last byte in the file is ignored, so a 64-byte name yields at most 63 characters.
  std::memcpy(field, bytes + offset, N - 1);
  field[N - 1] = '\0';
}

// An upper limit is enough because the values are unsigned: a stored -1 reads as 4294967295 and
// becomes the limit.
uint32_t AtMost(uint32_t value, uint32_t most) { return std::min(value, most); }

void LoadMessageSettings(const CSettingsRecord& record) {
  if (g_loadMessageSettings) g_loadMessageSettings(record);
}

void SaveMessageSettings(CSettingsRecord& record) {
  if (g_saveMessageSettings) g_saveMessageSettings(record);
}

}  // namespace

// Replaces both hooks together; an empty one turns its step into a no-op.
void SetMessageSettingsHooks(LoadMessageSettingsHook load, SaveMessageSettingsHook save) {
  g_loadMessageSettings = std::move(load);
  g_saveMessageSettings = std::move(save);
}

void SetComputerNameHook(ComputerNameHook hook) { g_computerName = std::move(hook); }

void CSettingsRecord::Encode(uint8_t (&bytes)[RecordSize]) const {
  namespace L = SettingsLayout;
  // Gives the three bytes at 421 to 423, between the address and the aligned numbers, a defined
  // value; no field covers them.
  std::memset(bytes, 0, RecordSize);
  Put32(bytes, L::FormatNumber, formatNumber);
  Put32(bytes, L::RecordSize, recordSize);
  Put32(bytes, L::MessageTypes, messageTypes);
  Put32(bytes, L::Reserved0, reserved0);
  std::memcpy(bytes + L::ShowMessage, showMessage, MessageTypeCount);
  std::memcpy(bytes + L::PopupMessage, popupMessage, MessageTypeCount);
  std::memcpy(bytes + L::PauseMessage, pauseMessage, MessageTypeCount);
  std::memcpy(bytes + L::PlayerName, playerName, NameSize);
  std::memcpy(bytes + L::LastAddress, lastAddress, AddressSize);
  Put32(bytes, L::AiAggressiveness, aiAggressiveness);
  Put32(bytes, L::Difficulty, difficulty);
  Put32(bytes, L::GameSpeed, gameSpeed);
  Put32(bytes, L::SoundVolume, soundVolume);
  Put32(bytes, L::MusicVolume, musicVolume);
  Put32(bytes, L::Autosave, autosave);
  Put32(bytes, L::HintsShown, hintsShown);
  Put32(bytes, L::HintPage, hintPage);
  Put32(bytes, L::Reserved1, reserved1);
}

void CSettingsRecord::Decode(const uint8_t (&bytes)[RecordSize]) {
  namespace L = SettingsLayout;
  formatNumber = Get32(bytes, L::FormatNumber);
  recordSize = Get32(bytes, L::RecordSize);
  messageTypes = Get32(bytes, L::MessageTypes);
  reserved0 = Get32(bytes, L::Reserved0);
  std::memcpy(showMessage, bytes + L::ShowMessage, MessageTypeCount);
  std::memcpy(popupMessage, bytes + L::PopupMessage, MessageTypeCount);
  std::memcpy(pauseMessage, bytes + L::PauseMessage, MessageTypeCount);
  GetText(bytes, L::PlayerName, playerName);
  GetText(bytes, L::LastAddress, lastAddress);
  // From here a number beyond its range is pulled to the nearest limit and the file is still
  // accepted: a difficulty of 9 becomes 4.
  aiAggressiveness = AtMost(Get32(bytes, L::AiAggressiveness), 4);
  difficulty = AtMost(Get32(bytes, L::Difficulty), 4);
  gameSpeed = AtMost(Get32(bytes, L::GameSpeed), 7);
  soundVolume = AtMost(Get32(bytes, L::SoundVolume), 100);
  musicVolume = AtMost(Get32(bytes, L::MusicVolume), 100);
  autosave = AtMost(Get32(bytes, L::Autosave), 4);
  hintsShown = Get32(bytes, L::HintsShown);
  hintPage = Get32(bytes, L::HintPage);
  reserved1 = Get32(bytes, L::Reserved1);
}

CSettings::CSettings() : optionFlags(std::make_unique<CNamedFlagList>()) {}

// Defined here because the header only forward-declares CNamedFlagList, and unique_ptr needs the
// complete type to delete it.
CSettings::~CSettings() = default;

// Answers false with the record untouched, since decoding comes after the last check.
bool CSettings::ReadRecord(const char* fileName, bool exactSize) {
  CFile file(fileName, "rb");
  if (file.TakeError()) return false;
  // Holds the three leading numbers, compared before the rest is read.
  uint8_t head[12];
  if (!file.Seek(0) || !file.Read(head, sizeof head)) return false;
  if (Get32(head, 0) != CSettingsRecord::FormatNumber || Get32(head, 4) != CSettingsRecord::RecordSize ||
      Get32(head, 8) != CSettingsRecord::MessageTypeCount)
    return false;
  // Load tolerates trailing bytes and uses the first 460; LoadFrom insists on exactly 460.
  if (exactSize ? file.GetSize() != CSettingsRecord::RecordSize : file.GetSize() < CSettingsRecord::RecordSize)
    return false;
  uint8_t bytes[CSettingsRecord::RecordSize];
  // Back to the start, as the record's offsets count from the head already read.
  if (!file.Seek(0) || !file.Read(bytes, sizeof bytes)) return false;
  record.Decode(bytes);
  return true;
}

// Opening with "wb" empties an existing file first, so nothing of a longer one remains behind the
// record.
void CSettings::WriteRecord(const char* fileName) {
  uint8_t bytes[CSettingsRecord::RecordSize];
  record.Encode(bytes);
  // A failing write leaves the record in memory as it is; the file class keeps the message.
  CFile file(fileName, "wb");
  file.Write(bytes, sizeof bytes);
}

void CSettings::Load() {
  if (!ReadRecord(FileName, false)) {
    SetDefaults();
    return;
  }
  // Load must precede save here: the other way round, the message table would overwrite the
  // choices just read.
  LoadMessageSettings(record);
  SaveMessageSettings(record);
  // Puts the limited values into the file as well.
  WriteRecord(FileName);
}

// The three message sets are not cleared here; they come from the save hook, and without one they
// keep what they held.
void CSettings::SetDefaults() {
  record.formatNumber = CSettingsRecord::FormatNumber;
  record.recordSize = CSettingsRecord::RecordSize;
  record.messageTypes = CSettingsRecord::MessageTypeCount;
  std::memset(record.playerName, 0, sizeof record.playerName);
  std::memset(record.lastAddress, 0, sizeof record.lastAddress);

  // A hook that is set replaces the system's name entirely: if it answers nothing, the name is
  // "Player" and the system is not asked.
  const std::optional<std::string> computer = g_computerName ? g_computerName() : ComputerName();
  SetPlayerName(computer && !computer->empty() ? computer->c_str() : "Player");

  // The message system's own defaults at this point.
  SaveMessageSettings(record);

  record.aiAggressiveness = 1;
  // The middle of 0 to 4, which makes a human player's bonus 0.
  record.difficulty = 2;
  record.gameSpeed = 2;
  record.soundVolume = 100;
  record.musicVolume = 100;
  record.autosave = 0;
  record.hintsShown = 1;
  record.hintPage = 1;
  record.reserved0 = 0;
  record.reserved1 = 0;
  WriteRecord(FileName);
}

void CSettings::Save() { SaveTo(FileName); }

void CSettings::SaveTo(const char* fileName) {
  // The message table holds the current choices, so without this step the file would get those of
  // the last exchange.
  SaveMessageSettings(record);
  WriteRecord(fileName);
}

void CSettings::LoadFrom(const char* fileName) {
  // Unlike Load, a refused file does not bring the defaults.
  if (!ReadRecord(fileName, true)) return;
  LoadMessageSettings(record);
  SaveMessageSettings(record);
  // Goes to config.qz, not back to the file just read, so the next Load finds the adopted
  // settings.
  WriteRecord(FileName);
}

// Changes only the record in memory; a later Save carries it to the file.
void CSettings::SetPlayerName(const char* name) { CopyString(name, record.playerName); }

void CSettings::SetLastAddress(const char* address) { CopyString(address, record.lastAddress); }
