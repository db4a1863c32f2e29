// The message types: their table, the player's choices and their way into config.qz and back.

#include "ui/message_types.h"

#include <gtest/gtest.h>

#include <string>

#include "core/settings.h"
#include "gfx/gfx_hooks.h"
#include "support/temp_dir.h"

namespace {
namespace message_types_test {

namespace {

// Every type's key, kind and default flags (n none, l log, b log and box, p log, box and pause).
const char* const Keys[] = {
    "TUTORIAL",
    "DECLWAR",
    "PEACEPROP",
    "PEACEACCEPT",
    "PEACEREJECT",
    "DECLWAROTHER",
    "PEACEACCEPTOTHER",
    "NEWNATION",
    "PROVOWNOCC",
    "LBLOSS",
    "LBWIN",
    "REGLEAVES",
    "REGREC",
    "MOBHOST",
    "MOBHOSTACC",
    "MOBHOSTDEC",
    "LIBPROV",
    "REVOLT",
    "LBWINOTHER",
    "ARMYDESTROY",
    "ARMYWASTE",
    "ARMYARRIVE",
    "WESLCOM",
    "THEYSLCOM",
    "CHARDIEDOFAGEPLAYER",
    "CHARDIEDOFAGEREALM",
    "CHARDIEDOFAGEOTHER",
    "CHARINHERITPLAYER",
    "CHARINHERITREALM",
    "CHARINHERITOTHER",
    "CHARPREGNANTPLAYER",
    "CHARPREGNANTREALM",
    "CHARPREGNANTOTHER",
    "CHARBIRTHPLAYER",
    "CHARBIRTHREALM",
    "CHARBIRTHOTHER",
    "CHILDBIRTHDEATH",
    "MISSCARRIGE",
    "ADDTRAITPLAYER",
    "REMOVETRAITPLAYER",
    "ADDCLAIMPLAYER",
    "ECOPROVINCEIMPROVEMENTFINISHED",
    "OFFERVASSALIZATION",
    "PLAYEROFFERVASSALIZATIONACCEPT",
    "REALMOFFERVASSALIZATIONACCEPT",
    "OTHEROFFERVASSALIZATIONACCEPT",
    "PLAYEROFFERVASSALIZATIONDECLINE",
    "REALMOFFERVASSALIZATIONDECLINE",
    "OTHEROFFERVASSALIZATIONDECLINE",
    "PLEDGEALLEGIENCE",
    "PLAYERPLEDGEALLEGIENCEACCEPT",
    "REALMPLEDGEALLEGIENCEACCEPT",
    "OTHERPLEDGEALLEGIENCEACCEPT",
    "PLAYERPLEDGEALLEGIENCEDECLINE",
    "REALMPLEDGEALLEGIENCEDECLINE",
    "OTHERPLEDGEALLEGIENCEDECLINE",
    "OFFERMARRIGE",
    "PLAYEROFFERMARRIGEACCEPT",
    "REALMOFFERMARRIGEACCEPT",
    "OTHEROFFERMARRIGEACCEPT",
    "PLAYEROFFERMARRIGEDECLINE",
    "REALMOFFERMARRIGEDECLINE",
    "OTHEROFFERMARRIGEDECLINE",
    "SENDFOSTERLING",
    "PLAYERSENDFOSTERLINGACCEPT",
    "REALMSENDFOSTERLINGACCEPT",
    "OTHERSENDFOSTERLINGACCEPT",
    "PLAYERSENDFOSTERLINGDECLINE",
    "REALMSENDFOSTERLINGDECLINE",
    "OTHERSENDFOSTERLINGDECLINE",
    "FOSTERLINGRETTOUS",
    "FOSTERLINGRETFROMUS",
    "SUE_FOR_PEACE",
    "SUEFORPEACEACCEPT",
    "SUEFORPEACEDECLINE",
    "REVOKE_TITLE",
    "REVOKETITLEACCEPT",
    "REVOKETITLEDECLINE",
    "OFFERALLIANCE",
    "PLAYEROFFERALLIANCEACCEPT",
    "PLAYEROFFERALLIANCEDECLINE",
    "TITLEGRANTED",
    "TITLEGRABBED",
    "TITLEGRABBEDBO",
    "WETITLEGRABBED",
    "TITLEUSURPED",
    "TITLEUSURPEDBO",
    "WETITLEUSURPED",
    "TITLECLAIMED",
    "TITLECLAIMEDBO",
    "WETITLECLAIMED",
    "BISHOPRYCREATED",
    "DECLAREWAR",
    "TITLESTOLEN",
    "WEASS",
    "OASSU",
    "OASSO",
    "REQUESTSENT",
    "NEWPOPE",
    "NEWPAPALCONTROLLER",
    "CRUSADESSTARTED",
    "CRUSADESLOST",
    "CRUSADESWON",
};
// One digit per type, in the order of Keys, so a type's number is its index here; a type added in
// the middle must go into all three tables at the same place. Index 2 holds '4', which gives
// PEACEPROP the kind 4.
const char Kinds[] =
    "0141111011111400111111110000000000000000014000000400000040000004000000444004004000000000000000000000000";
// Indexed like Kinds, with one letter of the legend above per type: index 1 is 'p' for DECLWAR,
// index 3 is 'b' for PEACEACCEPT.
const char Defaults[] =
    "bppbbllbbbbbbbbbbbnbbllbblnblnblnblnbblllbbblnblnbblnblnbblnblnbblnblnbbbbbbbbbbbbllllllllllllbpllbbppp";

// The type table is shared by the whole process, so the fixture puts it back both before and after
// each test; a choice left by one test would otherwise change the flags the next one starts from.
class MessageTypes : public testing::Test {
protected:
  void SetUp() override { ResetAll(); }
  void TearDown() override {
    ResetAll();
    // The hooks outlive a test as well. Emptying them keeps a later test from running with slots
    // that an earlier one filled.
    SetMessageSettingsHooks(nullptr, nullptr);
    SetComputerNameHook(nullptr);
    GfxHooks().messagePauseFlag = nullptr;
  }
  // The order matters: the defaults go into the current set first and the snapshot is then taken
  // from it. The other way round, the snapshot would keep the choices of the test before.
  static void ResetAll() {
    for (uint32_t type = 0; type < CMessageType::Count; ++type) {
      RestoreDefaults(type);
      TakeSnapshot(type);
    }
  }
  // The current set as "box log pause".
  static std::string Current(uint32_t type) {
    // The pointer is used unchecked, so the type must be below Count; beyond that MessageType
    // gives null. The digits come out as box, log, pause: "011" is a type that logs and pauses
    // without a box.
    const CMessageType& t = *MessageType(type);
    return std::to_string(t.box2) + std::to_string(t.log2) + std::to_string(t.pause2);
  }
};

TEST_F(MessageTypes, EveryTypeHasItsKeyKindAndDefaultsInAllThreeSets) {
  static_assert(sizeof Keys / sizeof *Keys == CMessageType::Count);
  // sizeof counts the closing zero of a string literal, hence the minus one. Both lengths must
  // hold before the loop indexes the strings.
  ASSERT_EQ(sizeof Kinds - 1, CMessageType::Count);
  ASSERT_EQ(sizeof Defaults - 1, CMessageType::Count);
  for (uint32_t type = 0; type < CMessageType::Count; ++type) {
    const CMessageType* t = MessageType(type);
    ASSERT_NE(t, nullptr);
    const char d = Defaults[type];
    // The letter is spread over three flags: 'p' gives 1, 1, 1, 'b' gives 1, 1, 0, 'l' gives 0, 1,
    // 0 and 'n' gives 0, 0, 0.
    const uint8_t box = d == 'b' || d == 'p', log = d != 'n', pause = d == 'p';
    EXPECT_EQ(t->id, type);
    EXPECT_STREQ(t->key, Keys[type]) << type;
    EXPECT_EQ(t->kind, uint32_t(Kinds[type] - '0')) << Keys[type];
    // All three sets can be compared with the defaults because SetUp has just restored the current
    // set and taken the snapshot from it.
    for (const uint8_t* set : {&t->box1, &t->box2, &t->box3}) EXPECT_EQ(*set, box) << Keys[type];
    for (const uint8_t* set : {&t->log1, &t->log2, &t->log3}) EXPECT_EQ(*set, log) << Keys[type];
    for (const uint8_t* set : {&t->pause1, &t->pause2, &t->pause3}) EXPECT_EQ(*set, pause) << Keys[type];
  }
  // The valid numbers are 0 to 102, so 103 is the first one outside, and -1 becomes the largest
  // uint32_t. ChoiceOf answers 0 there, which is none of the choices 1 to 4.
  EXPECT_EQ(MessageType(103), nullptr);
  EXPECT_EQ(MessageType(uint32_t(-1)), nullptr);
  EXPECT_EQ(ChoiceOf(103), 0u);
}

TEST_F(MessageTypes, ChoicesSetTheCurrentFlagsAndChoiceOneKeepsTheBox) {
  const uint32_t peaceAccept = 3;  // log and box by default
  // The steps run one after another on the same type and each starts from the flags the last one
  // left, so their order is part of the expectation. Hidden gives "100" after a choice with a box,
  // but "000" after Log has switched the box off.
  struct Step {
    uint32_t apply;
    const char* flags;  // box log pause afterwards
    uint32_t choiceOf;
  } steps[] = {
      {MessageChoice::Hidden, "100", 1},  // the box stays on, yet the type shows nothing
      {MessageChoice::Log, "010", 2},
      {MessageChoice::Hidden, "000", 1},
      {MessageChoice::Pause, "111", 4},
      {MessageChoice::Hidden, "100", 1},  // pause goes with the log
      {MessageChoice::Box, "110", 3},
      {0, "110", 3},  // numbers outside 1..4 change nothing
      {5, "110", 3},
  };
  for (const Step& s : steps) {
    ApplyChoice(peaceAccept, s.apply);
    EXPECT_EQ(Current(peaceAccept), s.flags) << "choice " << s.apply;
    EXPECT_EQ(ChoiceOf(peaceAccept), s.choiceOf) << "choice " << s.apply;
  }
  EXPECT_STREQ(MessageType(peaceAccept)->key, "PEACEACCEPT");
  EXPECT_EQ(MessageType(peaceAccept)->box1, 1);  // the defaults are never touched by a choice
  EXPECT_EQ(MessageType(peaceAccept)->box3, 1);

  // The order of ChoiceOf: a log without box but with pause counts as pausing.
  MessageType(peaceAccept)->box2 = 0;
  // The log is still on from the last valid step, so the set is now "011". The answer is 4 and not
  // 2, so the pause flag decides before the missing box does.
  MessageType(peaceAccept)->pause2 = 1;
  EXPECT_EQ(ChoiceOf(peaceAccept), 4u);
  ApplyChoice(200, MessageChoice::Log);  // outside the table: nothing happens
}

TEST_F(MessageTypes, TypesWithoutABoxOfferOnlyTheBoxChoices) {
  struct Case {
    uint32_t type;
    bool offered[4];
  } cases[] = {
      {2, {false, false, true, true}},   // PEACEPROP, kind 4
      {72, {false, false, true, true}},  // SUE_FOR_PEACE
      {1, {true, true, true, true}},     // DECLWAR, kind 1
      {0, {true, true, true, true}},     // TUTORIAL, kind 0, not a row of the screen
  };
  // Choices count from 1 and the array from 0: choice 3 is checked against offered[2].
  for (const Case& c : cases)
    for (uint32_t choice = 1; choice <= 4; ++choice)
      EXPECT_EQ(ChoiceOffered(c.type, choice), c.offered[choice - 1]) << c.type << " choice " << choice;
  // Each of these has one argument out of range: the choices 0 and 5 for a valid type, then type
  // 103 with a choice that is otherwise offered to both kinds.
  EXPECT_FALSE(ChoiceOffered(1, 0));
  EXPECT_FALSE(ChoiceOffered(1, 5));
  EXPECT_FALSE(ChoiceOffered(103, 3));
  EXPECT_STREQ(MessageChoiceKey(1), "DO_NOT_DISPLAY");
  EXPECT_STREQ(MessageChoiceKey(4), "DISPLAY_PAUSE");
  EXPECT_EQ(MessageChoiceKey(0), nullptr);
}

TEST_F(MessageTypes, SnapshotsAndDefaultsRestoreTheCurrentSet) {
  ApplyChoice(1, MessageChoice::Log);
  // Taken while type 1 stands at "010" and type 102 still at its default "111"; these are the
  // values that must return after both are hidden.
  TakeAllSnapshots();
  ApplyChoice(1, MessageChoice::Hidden);
  ApplyChoice(102, MessageChoice::Hidden);
  RestoreAllSnapshots();
  EXPECT_EQ(Current(1), "010");
  EXPECT_EQ(Current(102), "111");
  // The defaults are kept apart from the snapshot: type 1 goes back to "111", not to the "010"
  // that the snapshot holds.
  RestoreDefaults(1);
  EXPECT_EQ(Current(1), "111");
  ApplyChoice(9, MessageChoice::Log);
  // The same round trip for a single type: Log makes type 9 "010", the snapshot keeps that, Pause
  // makes it "111" and the restore brings back "010".
  TakeSnapshot(9);
  ApplyChoice(9, MessageChoice::Pause);
  RestoreSnapshot(9);
  EXPECT_EQ(Current(9), "010");
}

TEST_F(MessageTypes, TheRecordLoadsIntoTheCurrentSetOnlyAndSavesItBack) {
  CSettingsRecord record;
  // showMessage feeds the log flag, popupMessage the box and pauseMessage the pause. The bytes 7,
  // 0 and 1 therefore read as "011" in the box, log, pause order of Current.
  record.showMessage[0] = 7;  // any non-zero byte is on
  record.popupMessage[0] = 0;
  record.pauseMessage[0] = 1;
  record.showMessage[102] = 1;
  record.popupMessage[102] = 0;
  record.pauseMessage[102] = 0;
  LoadMessageSettings(record);
  EXPECT_EQ(Current(0), "011");
  EXPECT_EQ(Current(102), "010");
  EXPECT_EQ(Current(1), "000") << "every type is taken, even those off the settings screen";
  const CMessageType& tutorial = *MessageType(0);
  // The three flags are packed into one decimal number: the 'b' default of type 0 gives 100 + 10 +
  // 0 = 110. The load must leave this set and the third one as they were.
  EXPECT_EQ(tutorial.box1 * 100 + tutorial.log1 * 10 + tutorial.pause1, 110);
  EXPECT_EQ(tutorial.box3 * 100 + tutorial.log3 * 10 + tutorial.pause3, 110);

  CSettingsRecord saved;
  SaveMessageSettings(saved);
  // The 7 that was loaded comes back as 1, since the table keeps only on or off.
  EXPECT_EQ(saved.showMessage[0], 1);
  EXPECT_EQ(saved.pauseMessage[0], 1);
  EXPECT_EQ(saved.popupMessage[0], 0);
  EXPECT_EQ(saved.showMessage[102], 1);
  EXPECT_EQ(saved.popupMessage[1], 0);
}

TEST_F(MessageTypes, ConfigFileCarriesTheChoicesAndAForeignOneKeepsTheDefaults) {
  TempDir dir;
  SetComputerNameHook([] { return std::optional<std::string>("SCRIPTORIUM"); });
  FillMessageTypeSlots();
  {
    CSettings settings;
    settings.Load();  // no file: the defaults written
    const std::string file = dir.Read("config.qz");
    // The size is asserted first because the loop below indexes into the file at fixed offsets.
    ASSERT_EQ(file.size(), 460u);
    for (uint32_t type = 0; type < CMessageType::Count; ++type) {
      const char d = Defaults[type];
      // Each block holds one byte per type from its SettingsLayout offset on. The comparison is
      // with true or false, so a byte that is on must be exactly 1.
      EXPECT_EQ(file[SettingsLayout::ShowMessage + type], d != 'n') << Keys[type];
      EXPECT_EQ(file[SettingsLayout::PopupMessage + type], d == 'b' || d == 'p') << Keys[type];
      EXPECT_EQ(file[SettingsLayout::PauseMessage + type], d == 'p') << Keys[type];
    }
    ApplyChoice(1, MessageChoice::Log);
    ApplyChoice(40, MessageChoice::Hidden);
    settings.Save();
  }
  // Puts type 1 back to "111" and type 40 to "010", so that the values expected after the next
  // load can only have come from the file.
  ResetAll();
  {
    CSettings settings;
    settings.Load();
    EXPECT_EQ(Current(1), "010");
    EXPECT_EQ(Current(40), "000");
    EXPECT_EQ(Current(0), "110");
  }
  ResetAll();
  std::string foreign = dir.Read("config.qz");
  // Only the first byte changes; the length and the saved choices stay, so it is this byte alone
  // that makes Load turn the file down.
  foreign[0] = 0x10;
  dir.Write("config.qz", foreign);
  CSettings settings;
  settings.Load();
  EXPECT_EQ(Current(1), "111");
  EXPECT_EQ(Current(40), "010");
  // The Log choice had saved this byte as 0. Finding 1 shows that the file was rewritten and not
  // merely ignored, which the flags in memory could not tell after ResetAll.
  EXPECT_EQ(dir.Read("config.qz")[SettingsLayout::PauseMessage + 1], 1) << "the defaults written anew";
}

TEST_F(MessageTypes, PausingWindowsReadTheCurrentPauseFlag) {
  FillMessageTypeSlots();
  // A reference to the slot itself, filled by FillMessageTypeSlots. The same function must answer
  // differently after ApplyChoice, so it has to read the table at each call.
  const auto& paused = GfxHooks().messagePauseFlag;
  ASSERT_TRUE(paused);
  EXPECT_TRUE(paused(1));  // DECLWAR
  ApplyChoice(1, MessageChoice::Box);
  EXPECT_FALSE(paused(1));
  EXPECT_FALSE(paused(103));
}

}  // namespace

}  // namespace message_types_test
}  // namespace
