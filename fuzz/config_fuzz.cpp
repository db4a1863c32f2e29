// config.qz and a scenario's option file of any content. A record is taken only with the right first
// numbers (and, from an option file, the exact size); every number is then in its range and every text
// ends within its field. Whatever was read, config.qz afterwards is the 460 bytes of the record in
// memory, which decodes to itself.

#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "core/settings.h"
#include "fuzz_support.h"

namespace {

std::string Encoded(const CSettingsRecord& record) {
  uint8_t bytes[CSettingsRecord::RecordSize];
  record.Encode(bytes);
  return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

void CheckRecord(const CSettingsRecord& record) {
  FUZZ_CHECK(record.formatNumber == CSettingsRecord::FormatNumber);
  FUZZ_CHECK(record.recordSize == CSettingsRecord::RecordSize);
  FUZZ_CHECK(record.messageTypes == CSettingsRecord::MessageTypeCount);
  FUZZ_CHECK(record.aiAggressiveness <= 4 && record.difficulty <= 4 && record.gameSpeed <= 7);
  FUZZ_CHECK(record.soundVolume <= 100 && record.musicVolume <= 100 && record.autosave <= 4);
  FUZZ_CHECK(strnlen(record.playerName, sizeof record.playerName) < sizeof record.playerName);
  FUZZ_CHECK(strnlen(record.lastAddress, sizeof record.lastAddress) < sizeof record.lastAddress);
  // The file form read back is the same record.
  CSettingsRecord decoded;
  uint8_t bytes[CSettingsRecord::RecordSize];
  record.Encode(bytes);
  decoded.Decode(bytes);
  FUZZ_CHECK(Encoded(decoded) == Encoded(record));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzRun run;
  static const bool named = (SetComputerNameHook([] { return std::optional<std::string>("Fuzz"); }), true);
  (void)named;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  run.Write(CSettings::FileName, bytes);
  {
    CSettings settings;
    settings.Load();
    CheckRecord(settings.record);
    FUZZ_CHECK(run.Read(CSettings::FileName) == Encoded(settings.record));
  }

  // An option file changes config.qz only when it is a whole record.
  run.Write("scenarios/options.qz", bytes);
  CSettings settings;
  settings.SetDefaults();
  const std::string defaults = run.Read(CSettings::FileName);
  settings.LoadFrom("scenarios\\options.qz");
  CheckRecord(settings.record);
  const std::string after = run.Read(CSettings::FileName);
  // The defaults begin with the three numbers a record must begin with.
  const bool whole = size == CSettingsRecord::RecordSize && bytes.substr(0, 12) == defaults.substr(0, 12);
  FUZZ_CHECK(after == (whole ? Encoded(settings.record) : defaults));
  FUZZ_CHECK(run.Read("scenarios/options.qz") == bytes);
  return 0;
}
