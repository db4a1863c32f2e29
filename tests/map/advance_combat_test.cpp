/*
 * Checks how an advance's weapon, armor and combat multiplier records are read from script text,
 * what their getters answer and what their tooltips say. A parser is set just after the record's
 * opening brace, and Read takes tokens up to the matching closing brace: it answers 0 for a
 * finished record, -2 after an unknown key and -1 when the input runs out. Errors land in a
 * message box record that outlives a test, so it is cleared around the tests and again before the
 * table cases that count reports.
 */
#include "map/advance_combat.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/message_box.h"
#include "platform/platform.h"
#include "support/script_files.h"
#include "support/texts.h"

namespace {
namespace advance_combat_test {

namespace {

// The text of the token after a read; "" at the end of input.
std::string NextText(CParser& parser) {
  // At the end of input the token's own text is not used; the empty string lets a table expect the
  // end like any other word.
  const CToken& next = parser.Lexer().PeekToken();
  return next.id == TOKEN_END ? "" : next.text;
}

class AdvanceCombat : public testing::Test {
protected:
  void SetUp() override { NullPlatformMessageBox().ResetRecord(); }
  void TearDown() override { NullPlatformMessageBox().ResetRecord(); }

  // A parser standing inside the record's block.
  std::unique_ptr<CParser> Inside(const std::string& block) { return ParserOver(dir, block + "\n"); }

  TempDir dir;
};

}  // namespace

TEST_F(AdvanceCombat, WeaponAnswersTruncatedValues) {
  CAdvanceWeapon weapon;
  // The last brace closes the record itself, whose opening brace the parser has already passed.
  auto parser = Inside("attack = { heavy_cav = 3 } archers = { heavy_cav = 1.9 militia = 2.5 } }");
  EXPECT_EQ(weapon.Read(*parser), 0);
  EXPECT_EQ(weapon.GetAttack(TroopHeavyCavalry), 3.0f);
  // The loop can start at 1 because heavy cavalry, the one type given an attack, is type 0.
  for (int32_t type = 1; type < TroopTypeCount; ++type) EXPECT_EQ(weapon.GetAttack(type), 0.0f) << type;
  for (int32_t attacker = 0; attacker < TroopTypeCount; ++attacker)
    for (int32_t target = 0; target < TroopTypeCount; ++target) {
      // Of the two multipliers given for archers, 1.9 is cut to 1 and so looks like the default,
      // which leaves 2.5, cut to 2, as the one cell that differs.
      const float want = attacker == TroopArchers && target == TroopMilitia ? 2.0f : 1.0f;  // 1.9 answers 1
      EXPECT_EQ(weapon.GetAttackMultiplier(attacker, target), want) << attacker << " " << target;
    }
  EXPECT_EQ(weapon.multipliers[TroopArchers].GetValue(TroopHeavyCavalry), 1.9f);  // kept as read

  CAdvanceWeapon two;
  // The attack is cut to 2 before it is multiplied, so 2.7 does not give 18.9 over the seven
  // targets.
  two.attack.AddToType(TroopPikemen, 2.7f);
  EXPECT_EQ(two.GetTotalAttack(TroopPikemen), 14.0f);  // seven targets x 1 x 2
  two.multipliers[TroopPikemen].AddToType(TroopMilitia, 2.0f);
  // Militia's multiplier is now 1 + 2 = 3, the other six targets stay at 1: (6 + 3) x 2 = 18.
  EXPECT_EQ(two.GetTotalAttack(TroopPikemen), 18.0f);
  EXPECT_EQ(two.GetTotalAttack(TroopMilitia), 0.0f);
}

TEST_F(AdvanceCombat, AKeyGivenTwiceSetsOnlyWhatItsLaterBlockNames) {
  CAdvanceArmor armor;
  // The second block replaces militia's 4 by 1 and leaves heavy cavalry at 2, so values are
  // neither summed nor reset when a key comes again.
  auto parser = Inside("defence = { heavy_cav = 2 militia = 4 } defence = { militia = 1 } } tail");
  EXPECT_EQ(armor.Read(*parser), 0);
  EXPECT_EQ(armor.GetDefence(TroopHeavyCavalry), 2.0f);
  EXPECT_EQ(armor.GetDefence(TroopMilitia), 1.0f);
  EXPECT_STREQ(parser->Lexer().PeekToken().text, "tail");
}

TEST_F(AdvanceCombat, AnUnknownKeyEndsTheRecordAndItsBlock) {
  // The value 9 marks text that must not be read: it stands behind the unknown key, or inside its
  // block.
  const struct {
    const char* record;
    const char* block;  // inside the record's block
    const char* error;
  } cases[] = {
      {"weapon", "attack = { militia = 1 } spear = 4 attack = { militia = 9 } } tail", "(weapon)"},
      {"weapon", "spear = { attack = { militia = 9 } } attack = { militia = 9 } } tail", "(weapon)"},
      {"armor", "defence = { militia = 1 } attack = { x = y } defence = { militia = 9 } } tail", "(armor)"},
      {"combat", "shock = { militia = 1 } defence = 2 morale = { militia = 9 } } tail", "(combat multiplier)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.block);
    NullPlatformMessageBox().ResetRecord();
    auto parser = Inside(c.block);
    const std::string record = c.record;
    int answer = 0;
    float militia = 0;
    if (record == "weapon") {
      CAdvanceWeapon weapon;
      answer = weapon.Read(*parser);
      militia = weapon.attack.GetValue(TroopMilitia);
    } else if (record == "armor") {
      CAdvanceArmor armor;
      answer = armor.Read(*parser);
      militia = armor.defence.GetValue(TroopMilitia);
    } else {
      CAdvanceCombatMultiplier multiplier;
      answer = multiplier.Read(*parser);
      // Both factors start at 1, so the product is 1 as long as morale is not read; a morale of 9
      // taken from behind the bad key would make it 9.
      militia = multiplier.shock.GetValue(TroopMilitia) * multiplier.morale.GetValue(TroopMilitia);
    }
    EXPECT_EQ(answer, -2);
    EXPECT_NE(militia, 9.0f);
    EXPECT_STREQ(parser->Lexer().PeekToken().text, "tail");  // what follows the record is the advance's
    EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 1);
    EXPECT_NE(NullPlatformMessageBox().LastText().find(std::string("unknown lhs in advances file ") + c.error),
              std::string::npos);
  }
}

TEST_F(AdvanceCombat, DamagedBlocksEndTheRead) {
  // An unknown troop word spoils its inner block but not the record, so the answer is still 0. A
  // number where a block belongs is passed over without a report. When the input ends while an
  // unknown key's block is being skipped, -1 wins over -2.
  const struct {
    const char* block;
    int answer;
    int reports;
    const char* next;
  } cases[] = {
      {"attack = { militia = 2", -1, 0, ""},
      {"attack = { swords = 2 } archers = { militia = 3 } } tail", 0, 1, "tail"},  // the block's rest passed over
      {"attack = 7 archers = { militia = 3 } } tail", 0, 0, "tail"},
      {"spear = { attack = {", -1, 1, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.block);
    NullPlatformMessageBox().ResetRecord();
    auto parser = Inside(c.block);
    CAdvanceWeapon weapon;
    EXPECT_EQ(weapon.Read(*parser), c.answer);
    EXPECT_EQ(NullPlatformMessageBox().ShownCount(), c.reports);
    EXPECT_EQ(NextText(*parser), c.next);
  }
}

TEST_F(AdvanceCombat, CombatMultipliersMultiplyAndScale) {
  CAdvanceCombatMultiplier a;
  EXPECT_EQ(a.GetShock(TroopMilitia), 1.0f);
  EXPECT_EQ(a.GetMorale(TroopMilitia), 1.0f);
  CAdvanceCombatMultiplier b;
  b.shock.AddToType(TroopHeavyCavalry, 1.0f);   // 2
  b.morale.AddToType(TroopHeavyCavalry, 0.5f);  // 1.5
  // Heavy cavalry gets shock 1 x 2 x 2 = 4 and morale 1 x 1.5 x 2 = 3. Militia, which b leaves at
  // 1, still doubles, so the scale does not depend on what b changed.
  a.MultiplyBy(b);
  a.Scale(2.0f);
  EXPECT_EQ(a.GetShock(TroopHeavyCavalry), 4.0f);
  EXPECT_EQ(a.GetMorale(TroopHeavyCavalry), 3.0f);
  EXPECT_EQ(a.GetMorale(TroopMilitia), 2.0f);
}

TEST_F(AdvanceCombat, TooltipsListTheirLinesUnderTheirLabels) {
  LoadTexts(dir, {{"TTYPE_HEAVCAV", "Knights"},
                  {"TTYPE_MILITIA", "Levy"},
                  {"ADV_ATTACK", "attack"},
                  {"ADV_ATTACKMUL", "%s vs"},
                  {"ADV_DEFENCE", "defence"},
                  {"ADV_SHOCK", "shock"},
                  {"ADV_MORALE", "morale"}});
  CAdvanceWeapon weapon;
  weapon.attack.AddToType(TroopMilitia, 2.0f);
  // The stored factor is 1 + 0.5 = 1.5, and the tooltip shows what exceeds 1 as a percentage, +50,
  // although the getter would cut the same factor to 1.
  weapon.multipliers[TroopHeavyCavalry].AddToType(TroopMilitia, 0.5f);
  std::string out;
  weapon.AppendTooltip(out);
  EXPECT_EQ(out, "Levy attack +2\nKnights vs Levy +50\\% \n");

  CAdvanceArmor armor;
  armor.defence.AddToType(TroopHeavyCavalry, 1.0f);
  CAdvanceCombatMultiplier multiplier;
  // This brings militia's morale to 1 - 1 = 0, the value for which no line is written.
  multiplier.morale.AddToType(TroopMilitia, -1.0f);
  out.clear();
  armor.AppendTooltip(out);
  // AppendTooltip adds to what the string holds, so the armor line stays in front.
  multiplier.AppendTooltip(out);
  // Shock and morale are plain values: every factor of 1 is a line.
  EXPECT_EQ(out.substr(0, 19), "Knights defence +1\n");
  EXPECT_NE(out.find("Knights shock +1\n"), std::string::npos);
  EXPECT_EQ(out.find("Levy morale"), std::string::npos);  // 0 is left out
  EXPECT_NE(out.find("Knights morale +1\n"), std::string::npos);

  // The language file's pattern is filled only when it asks for one text.
  LoadTexts(dir, {{"TTYPE_MILITIA", "Levy"}, {"ADV_ATTACKMUL", "%s%s%n vs"}});
  // Filling a pattern that asks for more than one text would read arguments nobody passed, so it
  // has to appear as it stands.
  out.clear();
  weapon.AppendTooltip(out);
  EXPECT_NE(out.find("\n%s%s%n vs Levy +50\\% \n"), std::string::npos);
  // TearDown clears the message box record but not the texts, so they are unloaded here.
  UnloadTexts(dir);
}

}  // namespace advance_combat_test
}  // namespace
