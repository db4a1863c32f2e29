#pragma once

#include <cstdint>

struct CSettingsRecord;

// How a message type's pop-up is laid out.
namespace MessageKind {
inline constexpr uint32_t OneButton = 0;  // a box with one button
inline constexpr uint32_t GoTo = 1;       // a closing button and a go-to-province button
inline constexpr uint32_t NoBox = 4;      // only the log line and the attention sound
}  // namespace MessageKind

// The player's four ways of showing a message type, in the order of the editors.
namespace MessageChoice {
inline constexpr uint32_t Hidden = 1;  // "DO_NOT_DISPLAY": log and pause off, the box flag kept
inline constexpr uint32_t Log = 2;     // "DISPLAY_IN_LOG"
inline constexpr uint32_t Box = 3;     // "DISPLAY_IN_BOX": a line and a box
inline constexpr uint32_t Pause = 4;   // "DISPLAY_PAUSE": a line and a box that pauses the game
}  // namespace MessageChoice

// The text key of a choice 1..4, nullptr for any other number.
const char* MessageChoiceKey(uint32_t choice);

// One of the 103 message types. Three sets of flags: set 1 the defaults, set 2 the current choice (the
// only set the messages follow), set 3 the snapshot an editor takes when it opens and restores on CANCEL.
// Log off means the message is not shown at all, whatever the other flags hold.
struct CMessageType {
  static constexpr uint32_t Count = 103;

  CMessageType(uint32_t id, uint32_t kind, uint8_t box, uint8_t log, uint8_t pause, const char* key);

  uint32_t id;
  uint32_t kind;
  uint8_t box1, log1, box2, log2, box3, log3;
  uint8_t pause1, pause2, pause3;
  // Every text key of the message is built from it ("%s_HEADER", "%s_1".."%s_6", "%s_LOG", "%s_BTN1",
  // "%s_BTN2", "%s_SETUP"); the spellings are the game's own, misspellings and all.
  const char* key;
};

// The record of a type, nullptr outside 0..102. The table is filled before anything runs and lives
// for the whole program.
CMessageType* MessageType(uint32_t type);

// The choice the current flags amount to: log off 1, else pause on 4, else box off 2, else 3.
// 0 for a type outside the table.
uint32_t ChoiceOf(uint32_t type);
// Whether an editor offers the choice for the type: a type without a box takes only 3 and 4.
bool ChoiceOffered(uint32_t type, uint32_t choice);
// Sets the current flags by the choice; other numbers and types change nothing.
void ApplyChoice(uint32_t type, uint32_t choice);
void RestoreDefaults(uint32_t type);
void TakeSnapshot(uint32_t type);
void RestoreSnapshot(uint32_t type);
// The settings screen's snapshot and CANCEL, over every type at once.
void TakeAllSnapshots();
void RestoreAllSnapshots();

// The current set from the settings record (log showMessage, box popupMessage, pause pauseMessage;
// any non-zero byte is on) and back. The default and snapshot sets stay.
void LoadMessageSettings(const CSettingsRecord& record);
void SaveMessageSettings(CSettingsRecord& record);

// The settings record's load and save, and the pausing text windows' pause flag, follow the table.
void FillMessageTypeSlots();
