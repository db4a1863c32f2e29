/*
 * Checks the record of a finished battle: its war score, its two crusade scores, and its way out
 * to a save block and back. The score tests build results from plain militia losses and compare
 * them with worked values, with a military hook supplying the province's weight. The block tests
 * print a result, read it again, and feed Read with short or faulty blocks. The hooks and the
 * message box record are global, so the fixture puts them back after each test.
 */
#include "military/battle_result.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/save_node.h"
#include "military/military_hooks.h"
#include "platform/message_box.h"
#include "platform/platform.h"
#include "support/script_files.h"

namespace {
namespace battle_result_test {

namespace {

// Losses of a single troop type, so that the total the scores work on is simply men.
CMilitaryComposition Militia(float men) {
  CMilitaryComposition c;
  c.AddToType(TroopMilitia, men);
  return c;
}

class BattleResults : public testing::Test {
protected:
  BattleResults() { NullPlatformMessageBox().ResetRecord(); }
  ~BattleResults() override {
    MilitaryHooks() = CMilitaryHooks();
    NullPlatformMessageBox().ResetRecord();
  }

  // Write hands its block over to the caller, so it is deleted here once the text has been made.
  std::string Printed(const CBattleResult& result) {
    CSaveNode* block = result.Write();
    const std::string text = PrintNode(dir, *block);
    delete block;
    return text;
  }

  TempDir dir;
};

}  // namespace

TEST_F(BattleResults, TheWarScoreCountsTheLosersMenTruncatedFromTheAggressorsView) {
  const struct {
    const char* name;
    uint8_t aggressorIsAttacker;
    uint8_t attackerWon;
    float attackerLost;
    float defenderLost;
    float score;
  } cases[] = {
      {"the aggressor attacked and won big", 1, 1, 5000, 1234.9f, 1.0f},
      {"the aggressor attacked and won", 1, 1, 5000, 300, 0.6f},
      {"less than a man", 1, 1, 5000, 0.9f, 0.0f},
      {"the aggressor defended and won", 0, 0, 300, 5000, 0.6f},
      {"the aggressor attacked and lost", 1, 0, 300, 5000, -0.6f},
      {"the aggressor defended and lost", 0, 1, 5000, 250, -0.5f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The size is the loser's men, truncated, over 500 and at most 1: 1234.9 gives 1234 / 500, cut
    // to 1.0, and 300 gives 0.6. The sign is plus when aggressorIsAttacker equals attackerWon.
    CBattleResult r(495, {}, {}, Militia(c.attackerLost), Militia(c.defenderLost), c.aggressorIsAttacker, c.attackerWon,
                    1, 1);
    EXPECT_FLOAT_EQ(r.GetWarScore(), c.score);
    // The sign follows the winner even when nothing is left to count.
    if (c.score == 0.0f) {
      // 0.0 and -0.0 compare equal, so only signbit can tell them apart.
      EXPECT_FALSE(std::signbit(r.GetWarScore()));
    }

    // A toggle turns a victory into a defeat of the same size; a second one restores the record.
    EXPECT_EQ(r.ToggleAggressor(), c.aggressorIsAttacker ? 0 : 1);
    EXPECT_FLOAT_EQ(r.GetWarScore(), -c.score);
    EXPECT_EQ(r.ToggleAggressor(), c.aggressorIsAttacker);
    EXPECT_FLOAT_EQ(r.GetWarScore(), c.score);
  }
  // The seven troop types are added as floats before the truncation: 0.6 + 0.6 + 0.9 men make 2.
  const CMilitaryComposition spread(0.6f, 0.6f, 0, 0, 0, 0, 0.9f);
  // Truncating each type by itself would leave 0 men. The sum gives 2, and 2 / 500 is 0.004.
  EXPECT_FLOAT_EQ(CBattleResult(1, {}, {}, {}, spread, 1, 1, 1, 1).GetWarScore(), 0.004f);
}

TEST_F(BattleResults, CrusadeScoresWeighTheProvinceAndGiveTheDefenderTheSmallerFactor) {
  std::vector<uint32_t> asked;
  MilitaryHooks().crusadeTargetWeight = [&](uint32_t province) {
    asked.push_back(province);
    return 2.0f;
  };
  const CBattleResult attackerWon(751, {}, {}, Militia(300), Militia(100), 1, 1, 2, 1);
  // With the hook's weight of 2.0 the winner gets about 0.92, and the loser below about -0.184,
  // from 100 in place of 500.
  EXPECT_FLOAT_EQ(attackerWon.GetAttackerCrusadeScore(), 2.0f * 500.0f * 0.00091996317f);
  EXPECT_FLOAT_EQ(attackerWon.GetDefenderCrusadeScore(), 2.0f * 100.0f * -0.00091996317f);
  const CBattleResult defenderWon(751, {}, {}, Militia(100), Militia(300), 1, 0, 2, 1);
  EXPECT_FLOAT_EQ(defenderWon.GetAttackerCrusadeScore(), 2.0f * 100.0f * -0.00091996317f);
  EXPECT_EQ(defenderWon.GetDefenderCrusadeScore(), 2.0f * 500.0f * 0.00091911765f);
  // Each of the four score calls asked once, with the result's own province. This must stand
  // before the next comparison, whose two calls add to the list.
  EXPECT_EQ(asked, std::vector<uint32_t>(4, 751u));
  EXPECT_LT(defenderWon.GetDefenderCrusadeScore(), attackerWon.GetAttackerCrusadeScore());

  // Without a crusade every province weighs 0.05.
  MilitaryHooks() = CMilitaryHooks();
  // The weight is asked for at the call and not kept in the result, so the same object now scores
  // only about 0.023.
  EXPECT_FLOAT_EQ(attackerWon.GetAttackerCrusadeScore(), 0.05f * 500.0f * 0.00091996317f);
}

TEST_F(BattleResults, TheBlockWritesAllNineKeysInOrderAndReadsBackTheSame) {
  const CBattleResult empty;
  const std::string bare = Printed(empty);
  size_t at = 0;
  // Each search starts where the last key was found, so a key written too early is missed and the
  // order is checked along with the presence.
  for (const char* key :
       {"province = 0", "startdate = {", "enddate = {", "attacker_losses = {", "defender_losses = {",
        "aggressor_is_attacker = yes", "attacker_won = no", "no_of_attackers = 0", "no_of_defenders = 0"}) {
    const size_t found = bare.find(key, at);
    ASSERT_NE(found, std::string::npos) << key << " after " << at << " in\n" << bare;
    at = found;
  }

  const CBattleResult full(744, {3, 1, 1066}, {9, 2, 1066}, CMilitaryComposition(10, 20, 0, 0, 0, 5, 300),
                           Militia(1234.5f), 0, 1, 3, 2);
  const std::string printed = Printed(full);
  auto parser = ParserOver(dir, printed);
  // Read expects to start inside the block, so the opening brace is taken off first.
  parser->Lexer().NextToken();  // its "{"
  CBattleResult back;
  EXPECT_EQ(back.Read(*parser), 0);
  // Comparing the printed texts covers the dates and the losses too, including the half man in
  // 1234.5.
  EXPECT_EQ(Printed(back), printed);
  EXPECT_EQ(back.aggressorIsAttacker, 0);
  EXPECT_EQ(back.attackerWon, 1);
  EXPECT_EQ(back.GetEndDate(), CDate(9, 2, 1066));
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 0);
}

TEST_F(BattleResults, ReadKeepsDefaultsTakesOnlyYesAndReportsWhatItDoesNotKnow) {
  // Read answers 0 at the closing brace, -1 when the input ends before it and -2 at an unknown
  // key. What was read before a stop is kept, and nothing after an unknown key is read: attackers
  // stays 0 there although the block goes on to say 2. An illegal province is reported and left at
  // 0, but the answer is still 0.
  const struct {
    const char* block;  // after its "{"
    int answer;
    const char* report;  // "" for none
    uint32_t province;
    uint8_t aggressor;
    uint8_t won;
    int32_t attackers;
  } cases[] = {
      {"province = 744 no_of_attackers = 3 }", 0, "", 744, 1, 0, 3},
      {"aggressor_is_attacker = no attacker_won = yes }", 0, "", 0, 0, 1, 0},
      {"aggressor_is_attacker = true attacker_won = 1 }", 0, "", 0, 0, 0, 0},
      {"province = 1004 }", 0, "illegal province id (battle result)", 0, 1, 0, 0},
      {"province = -5 }", 0, "illegal province id (battle result)", 0, 1, 0, 0},
      {"province = { 744 } no_of_attackers = 2 }", 0, "", 0, 1, 0, 2},
      {"province = 744 colour = { red } no_of_attackers = 2 }", -2, "unknown lhs in scenario file (battle result)", 744,
       1, 0, 0},
      {"province = 744 attacker_losses = { militia = 5 ", -1, "", 744, 1, 0, 0},
      {"no_of_attackers = 4", -1, "", 0, 1, 0, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.block);
    // The record adds up across cases, so one case's report would otherwise count against the next
    // case that expects none.
    NullPlatformMessageBox().ResetRecord();
    auto parser = ParserOver(dir, std::string(c.block) + "\n");
    CBattleResult r;
    EXPECT_EQ(r.Read(*parser), c.answer);
    EXPECT_EQ(r.province, c.province);
    EXPECT_EQ(r.aggressorIsAttacker, c.aggressor);
    EXPECT_EQ(r.attackerWon, c.won);
    EXPECT_EQ(r.attackerCount, c.attackers);
    if (*c.report) {
      EXPECT_NE(NullPlatformMessageBox().LastText().find(c.report), std::string::npos);
    } else {
      EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 0);
    }
  }
}

}  // namespace battle_result_test
}  // namespace
