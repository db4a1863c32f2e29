/*
 * Holds the table of message types and answers questions about it by type number. MessageType is
 * the gate for a single type: its null answer makes the functions that change one type do nothing
 * and ChoiceOf and ChoiceOffered answer 0 and false. A settings load fills the current flags and a
 * save writes them back. An editor takes a snapshot first, then applies choices or defaults, and
 * restores the snapshot to cancel. All of this works on one shared, changeable table.
 */
#include "ui/message_types.h"

#include "core/settings.h"
#include "gfx/gfx_hooks.h"

// One default fans out to all three sets, so before any settings are loaded the current flags
// equal the defaults, and restoring a snapshot that was never taken also gives the defaults.
CMessageType::CMessageType(uint32_t id, uint32_t kind, uint8_t box, uint8_t log, uint8_t pause, const char* key)
    : id(id),
      kind(kind),
      box1(box),
      log1(log),
      box2(box),
      log2(log),
      box3(box),
      log3(log),
      pause1(pause),
      pause2(pause),
      pause3(pause),
      key(key) {}

namespace {

// LoadMessageSettings and SaveMessageSettings index the record's arrays by type id, so both counts
// must grow together. A missing row does not compile either, as CMessageType has no default
// constructor. The order of the rows is not checked: row n must carry id n, because MessageType
// finds a row by its position while load and save use its id.
static_assert(CMessageType::Count == CSettingsRecord::MessageTypeCount);

// Type, kind, default box, log and pause, key. The PLAYER, REALM and OTHER triples tell one event at
// three distances from the player, their defaults falling off with it.
CMessageType g_messageTypes[CMessageType::Count] = {
    {0, 0, 1, 1, 0, "TUTORIAL"},
    {1, 1, 1, 1, 1, "DECLWAR"},
    {2, 4, 1, 1, 1, "PEACEPROP"},
    {3, 1, 1, 1, 0, "PEACEACCEPT"},
    {4, 1, 1, 1, 0, "PEACEREJECT"},
    {5, 1, 0, 1, 0, "DECLWAROTHER"},
    {6, 1, 0, 1, 0, "PEACEACCEPTOTHER"},
    {7, 0, 1, 1, 0, "NEWNATION"},
    {8, 1, 1, 1, 0, "PROVOWNOCC"},
    {9, 1, 1, 1, 0, "LBLOSS"},
    {10, 1, 1, 1, 0, "LBWIN"},
    {11, 1, 1, 1, 0, "REGLEAVES"},
    {12, 1, 1, 1, 0, "REGREC"},
    {13, 4, 1, 1, 0, "MOBHOST"},
    {14, 0, 1, 1, 0, "MOBHOSTACC"},
    {15, 0, 1, 1, 0, "MOBHOSTDEC"},
    {16, 1, 1, 1, 0, "LIBPROV"},
    {17, 1, 1, 1, 0, "REVOLT"},
    {18, 1, 0, 0, 0, "LBWINOTHER"},
    {19, 1, 1, 1, 0, "ARMYDESTROY"},
    {20, 1, 1, 1, 0, "ARMYWASTE"},
    {21, 1, 0, 1, 0, "ARMYARRIVE"},
    {22, 1, 0, 1, 0, "WESLCOM"},
    {23, 1, 1, 1, 0, "THEYSLCOM"},
    {24, 0, 1, 1, 0, "CHARDIEDOFAGEPLAYER"},
    {25, 0, 0, 1, 0, "CHARDIEDOFAGEREALM"},
    {26, 0, 0, 0, 0, "CHARDIEDOFAGEOTHER"},
    {27, 0, 1, 1, 0, "CHARINHERITPLAYER"},
    {28, 0, 0, 1, 0, "CHARINHERITREALM"},
    {29, 0, 0, 0, 0, "CHARINHERITOTHER"},
    {30, 0, 1, 1, 0, "CHARPREGNANTPLAYER"},
    {31, 0, 0, 1, 0, "CHARPREGNANTREALM"},
    {32, 0, 0, 0, 0, "CHARPREGNANTOTHER"},
    {33, 0, 1, 1, 0, "CHARBIRTHPLAYER"},
    {34, 0, 0, 1, 0, "CHARBIRTHREALM"},
    {35, 0, 0, 0, 0, "CHARBIRTHOTHER"},
    {36, 0, 1, 1, 0, "CHILDBIRTHDEATH"},
    {37, 0, 1, 1, 0, "MISSCARRIGE"},
    {38, 0, 0, 1, 0, "ADDTRAITPLAYER"},
    {39, 0, 0, 1, 0, "REMOVETRAITPLAYER"},
    {40, 0, 0, 1, 0, "ADDCLAIMPLAYER"},
    {41, 1, 1, 1, 0, "ECOPROVINCEIMPROVEMENTFINISHED"},
    {42, 4, 1, 1, 0, "OFFERVASSALIZATION"},
    {43, 0, 1, 1, 0, "PLAYEROFFERVASSALIZATIONACCEPT"},
    {44, 0, 0, 1, 0, "REALMOFFERVASSALIZATIONACCEPT"},
    {45, 0, 0, 0, 0, "OTHEROFFERVASSALIZATIONACCEPT"},
    {46, 0, 1, 1, 0, "PLAYEROFFERVASSALIZATIONDECLINE"},
    {47, 0, 0, 1, 0, "REALMOFFERVASSALIZATIONDECLINE"},
    {48, 0, 0, 0, 0, "OTHEROFFERVASSALIZATIONDECLINE"},
    {49, 4, 1, 1, 0, "PLEDGEALLEGIENCE"},
    {50, 0, 1, 1, 0, "PLAYERPLEDGEALLEGIENCEACCEPT"},
    {51, 0, 0, 1, 0, "REALMPLEDGEALLEGIENCEACCEPT"},
    {52, 0, 0, 0, 0, "OTHERPLEDGEALLEGIENCEACCEPT"},
    {53, 0, 1, 1, 0, "PLAYERPLEDGEALLEGIENCEDECLINE"},
    {54, 0, 0, 1, 0, "REALMPLEDGEALLEGIENCEDECLINE"},
    {55, 0, 0, 0, 0, "OTHERPLEDGEALLEGIENCEDECLINE"},
    {56, 4, 1, 1, 0, "OFFERMARRIGE"},
    {57, 0, 1, 1, 0, "PLAYEROFFERMARRIGEACCEPT"},
    {58, 0, 0, 1, 0, "REALMOFFERMARRIGEACCEPT"},
    {59, 0, 0, 0, 0, "OTHEROFFERMARRIGEACCEPT"},
    {60, 0, 1, 1, 0, "PLAYEROFFERMARRIGEDECLINE"},
    {61, 0, 0, 1, 0, "REALMOFFERMARRIGEDECLINE"},
    {62, 0, 0, 0, 0, "OTHEROFFERMARRIGEDECLINE"},
    {63, 4, 1, 1, 0, "SENDFOSTERLING"},
    {64, 0, 1, 1, 0, "PLAYERSENDFOSTERLINGACCEPT"},
    {65, 0, 0, 1, 0, "REALMSENDFOSTERLINGACCEPT"},
    {66, 0, 0, 0, 0, "OTHERSENDFOSTERLINGACCEPT"},
    {67, 0, 1, 1, 0, "PLAYERSENDFOSTERLINGDECLINE"},
    {68, 0, 0, 1, 0, "REALMSENDFOSTERLINGDECLINE"},
    {69, 0, 0, 0, 0, "OTHERSENDFOSTERLINGDECLINE"},
    {70, 4, 1, 1, 0, "FOSTERLINGRETTOUS"},
    {71, 4, 1, 1, 0, "FOSTERLINGRETFROMUS"},
    {72, 4, 1, 1, 0, "SUE_FOR_PEACE"},
    {73, 0, 1, 1, 0, "SUEFORPEACEACCEPT"},
    {74, 0, 1, 1, 0, "SUEFORPEACEDECLINE"},
    {75, 4, 1, 1, 0, "REVOKE_TITLE"},
    {76, 0, 1, 1, 0, "REVOKETITLEACCEPT"},
    {77, 0, 1, 1, 0, "REVOKETITLEDECLINE"},
    {78, 4, 1, 1, 0, "OFFERALLIANCE"},
    {79, 0, 1, 1, 0, "PLAYEROFFERALLIANCEACCEPT"},
    {80, 0, 1, 1, 0, "PLAYEROFFERALLIANCEDECLINE"},
    {81, 0, 1, 1, 0, "TITLEGRANTED"},
    {82, 0, 0, 1, 0, "TITLEGRABBED"},
    {83, 0, 0, 1, 0, "TITLEGRABBEDBO"},
    {84, 0, 0, 1, 0, "WETITLEGRABBED"},
    {85, 0, 0, 1, 0, "TITLEUSURPED"},
    {86, 0, 0, 1, 0, "TITLEUSURPEDBO"},
    {87, 0, 0, 1, 0, "WETITLEUSURPED"},
    {88, 0, 0, 1, 0, "TITLECLAIMED"},
    {89, 0, 0, 1, 0, "TITLECLAIMEDBO"},
    {90, 0, 0, 1, 0, "WETITLECLAIMED"},
    {91, 0, 0, 1, 0, "BISHOPRYCREATED"},
    {92, 0, 0, 1, 0, "DECLAREWAR"},
    {93, 0, 0, 1, 0, "TITLESTOLEN"},
    {94, 0, 1, 1, 0, "WEASS"},
    {95, 0, 1, 1, 1, "OASSU"},
    {96, 0, 0, 1, 0, "OASSO"},
    {97, 0, 0, 1, 0, "REQUESTSENT"},
    {98, 0, 1, 1, 0, "NEWPOPE"},
    {99, 0, 1, 1, 0, "NEWPAPALCONTROLLER"},
    {100, 0, 1, 1, 1, "CRUSADESSTARTED"},
    {101, 0, 1, 1, 1, "CRUSADESLOST"},
    {102, 0, 1, 1, 1, "CRUSADESWON"},
};

// Brings a settings byte down to 0 or 1, so a stored 7 is loaded, and later saved, as 1.
uint8_t On(uint8_t flag) { return flag ? 1 : 0; }

}  // namespace

const char* MessageChoiceKey(uint32_t choice) {
  static const char* const keys[] = {"DO_NOT_DISPLAY", "DISPLAY_IN_LOG", "DISPLAY_IN_BOX", "DISPLAY_PAUSE"};
  // Choices count from 1 and the array from 0, so choice 1 reads keys[0]; 0 and 5 give nullptr.
  return choice >= 1 && choice <= 4 ? keys[choice - 1] : nullptr;
}

// The number is unsigned, so a negative one passed in wraps to a huge value and also ends in
// nullptr; one comparison covers both ends.
CMessageType* MessageType(uint32_t type) { return type < CMessageType::Count ? &g_messageTypes[type] : nullptr; }

uint32_t ChoiceOf(uint32_t type) {
  const CMessageType* t = MessageType(type);
  if (!t) return 0;
  // The log flag is tested first because Hidden leaves the box flag as it was: log 0 with box 1
  // still counts as Hidden.
  if (!t->log2) return MessageChoice::Hidden;
  // Pause goes before the box test, so log 1, box 0, pause 1, which a loaded record can hold,
  // reads as Pause and not as Log.
  if (t->pause2) return MessageChoice::Pause;
  if (!t->box2) return MessageChoice::Log;
  return MessageChoice::Box;
}

bool ChoiceOffered(uint32_t type, uint32_t choice) {
  const CMessageType* t = MessageType(type);
  if (!t || choice < MessageChoice::Hidden || choice > MessageChoice::Pause) return false;
  // For kind 4, such as type 2, choices 1 and 2 are refused and 3 and 4 accepted. ApplyChoice does
  // not ask this, so a caller has to check first or it can switch such a type off.
  return t->kind != MessageKind::NoBox || choice >= MessageChoice::Box;
}

void ApplyChoice(uint32_t type, uint32_t choice) {
  CMessageType* t = MessageType(type);
  if (!t) return;
  switch (choice) {
    // The box flag is left alone, so box2 by itself does not tell whether a message is shown.
    case MessageChoice::Hidden:
      t->log2 = 0;
      t->pause2 = 0;
      break;
    // Pause has to be cleared along with the box, or ChoiceOf would still answer Pause.
    case MessageChoice::Log:
      t->box2 = 0;
      t->log2 = 1;
      t->pause2 = 0;
      break;
    // The two differ only in the pause flag, which is written in both cases so that going from
    // Pause back to Box really turns it off.
    case MessageChoice::Box:
    case MessageChoice::Pause:
      t->box2 = 1;
      t->log2 = 1;
      t->pause2 = choice == MessageChoice::Pause ? 1 : 0;
      break;
    default:
      break;
  }
}

// Only the current set changes, so a snapshot taken before can still undo this.
void RestoreDefaults(uint32_t type) {
  if (CMessageType* t = MessageType(type)) {
    t->box2 = t->box1;
    t->log2 = t->log1;
    t->pause2 = t->pause1;
  }
}

// There is one snapshot per type: taking a second one before restoring loses the first.
// TakeAllSnapshots writes to the same set.
void TakeSnapshot(uint32_t type) {
  if (CMessageType* t = MessageType(type)) {
    t->box3 = t->box2;
    t->log3 = t->log2;
    t->pause3 = t->pause2;
  }
}

// The snapshot itself stays, so it can be restored again.
void RestoreSnapshot(uint32_t type) {
  if (CMessageType* t = MessageType(type)) {
    t->box2 = t->box3;
    t->log2 = t->log3;
    t->pause2 = t->pause3;
  }
}

void TakeAllSnapshots() {
  for (uint32_t type = 0; type < CMessageType::Count; ++type) TakeSnapshot(type);
}

void RestoreAllSnapshots() {
  for (uint32_t type = 0; type < CMessageType::Count; ++type) RestoreSnapshot(type);
}

// The snapshot set is not touched, so restoring a snapshot taken before the load undoes the load
// as well.
void LoadMessageSettings(const CSettingsRecord& record) {
  for (CMessageType& t : g_messageTypes) {
    t.log2 = On(record.showMessage[t.id]);
    t.box2 = On(record.popupMessage[t.id]);
    t.pause2 = On(record.pauseMessage[t.id]);
  }
}

// Flags are written one by one, not as a choice, so a hidden type's kept box flag survives a save
// and the next load.
void SaveMessageSettings(CSettingsRecord& record) {
  for (const CMessageType& t : g_messageTypes) {
    record.showMessage[t.id] = t.log2;
    record.popupMessage[t.id] = t.box2;
    record.pauseMessage[t.id] = t.pause2;
  }
}

void FillMessageTypeSlots() {
  SetMessageSettingsHooks(LoadMessageSettings, SaveMessageSettings);
  // The flag is looked up at each call, so a changed choice counts at once; an unknown type does
  // not pause.
  GfxHooks().messagePauseFlag = [](uint32_t type) {
    const CMessageType* t = MessageType(type);
    return t && t->pause2 != 0;
  };
}
