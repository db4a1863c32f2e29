// Wars in files and on the network: the war block, the sample world's wars, and the battle-result event
// between the machines of a session.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/keyword_ids.h"
#include "core/logs.h"
#include "core/switches.h"
#include "events/battle_result_event.h"
#include "events/event_factory.h"
#include "events/net_message.h"
#include "events/scheduler.h"
#include "platform/message_box.h"
#include "platform/platform.h"
#include "platform/random.h"
#include "support/damage.h"
#include "support/fake_network.h"
#include "support/keywords.h"
#include "support/script_files.h"
#include "war_world.h"

namespace {
namespace war_save_test {

namespace {

// Fixture for wars in text form. Printed turns a war into text, Load reads one block back, and
// ReadGlobalWars picks the wars out of a scenario file. Both readers hand their wars to the global
// list and return plain pointers, which are good until GetWarList().DestroyAll().
class WarFiles : public WarWorld {
protected:
  WarFiles() { NullPlatformMessageBox().ResetRecord(); }
  ~WarFiles() override {
    // The switch, the logs and the message box record outlive a test. They are put back here
    // because a failed ASSERT leaves the test body early, perhaps with the switch still on.
    SetDebugSwitch(false);
    CloseLogs();
    NullPlatformMessageBox().ResetRecord();
  }

  std::string Printed(const CWar& war) {
    // Write returns a node tree that the caller must delete; the text is a copy, so it outlives
    // the tree.
    CSaveNode* block = war.Write();
    const std::string text = PrintNode(dir, *block);
    delete block;
    return text;
  }

  // Reads a war block given after its "{"; the war joins the list.
  CWar* Load(const std::string& block, int* answer = nullptr) {
    auto parser = ParserOver(dir, block + "\n", "war.txt");
    auto war = std::make_unique<CWar>();
    // Read starts inside the block, with the opening brace already consumed. The war joins the
    // list whatever the answer, so a test can look at what a broken block left behind.
    const int read = war->Read(*parser);
    if (answer) *answer = read;
    CWar* loaded = war.get();
    GetWarList().Add(std::move(war));
    return loaded;
  }

  // The wars of the global data section of a scenario file, each read as the global state will.
  std::vector<CWar*> ReadGlobalWars(const char* file) {
    std::vector<CWar*> wars;
    EnsureKeywordDictionary();
    CParser parser(file, "r");
    while (parser.ReadTopLevelStatement()) {
      // Other top-level sections are skipped whole. A globaldata key without an opening brace has
      // no block to enter, so the search goes on with the next statement.
      if (parser.lhs.id != KW_GLOBALDATA) {
        if (!parser.SkipValueBlock()) break;
        continue;
      }
      if (parser.rhs.id != TOKEN_OPEN_BRACE) continue;
      for (;;) {
        const int statement = parser.ReadStatement();
        if (statement != STATEMENT_READ) {
          // An answer of 1 from EndOfBlock lets the section go on; any other ends it.
          if (parser.EndOfBlock(statement) != 1) break;
          continue;
        }
        if (parser.lhs.id != KW_WAR || parser.rhs.id != TOKEN_OPEN_BRACE) {
          if (!parser.SkipValueBlock()) break;
          continue;
        }
        auto war = std::make_unique<CWar>();
        const int answer = war->Read(parser);
        // The pointer is noted before the answer is looked at, so a war that was only partly read
        // is returned too.
        wars.push_back(war.get());
        GetWarList().Add(std::move(war));
        if (answer == -1) return wars;
        // After -2 the parser stands in the middle of the war, at the unknown key. The rest of the
        // block must be skipped, or its keys would be taken for statements of the global data
        // section. After -1 the text has run out and nothing is left to skip.
        if (answer == -2 && parser.SkipBlock() != 0) return wars;
      }
      // Reached when the inner loop breaks: one globaldata section is read and later ones are
      // ignored.
      break;
    }
    return wars;
  }
};

}  // namespace

TEST_F(WarFiles, AWarWithTwoResultsWritesReadsAndWritesTheSameBytes) {
  CWar* war = War(king, flanders);
  war->type = 2;
  war->startDate = {4, 3, 1065};
  war->AddBattleResult(Battle(true, 300, {1, 5, 1065}));
  war->AddBattleResult(
      new CBattleResult(106, {2, 6, 1065}, {9, 6, 1065}, CMilitaryComposition(1, 2, 3, 4, 5, 6, 7), {}, 0, 0, 2, 3));
  // Both last-offer fields get values unlike those of a new war. The text must not mention them,
  // and the war read back must have -1 and -999 again.
  war->lastOfferBattleCount = 4;
  war->lastOfferValue = 12.5f;
  const std::string printed = Printed(*war);
  EXPECT_EQ(printed.find("last"), std::string::npos);
  // The first war goes before its text is read, because the block carries the same id and FromId
  // must find the new war.
  GetWarList().DestroyAll();

  // Load wants the text after the opening brace, so the key and the brace are cut off.
  CWar* back = Load(printed.substr(printed.find('{') + 1));
  EXPECT_EQ(Printed(*back), printed);
  EXPECT_EQ(back->type, 2u);
  EXPECT_EQ(back->startDate, CDate(4, 3, 1065));
  EXPECT_EQ(back->attacker, king->GetId());
  EXPECT_EQ(back->GetBattleResults().Count(), 2u);
  EXPECT_EQ(back->lastOfferBattleCount, -1);
  EXPECT_EQ(back->lastOfferValue, -999.0f);
  EXPECT_EQ(CWar::FromId(back->GetId()), back);
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 0);
}

TEST_F(WarFiles, TheDebugSwitchLogsThreeLinesWhileAWarIsWritten) {
  CWar* war = War(king, flanders);
  war->AddBattleResult(Battle(true, 300));
  SetDebugSwitch(true);
  delete war->Write();
  SetDebugSwitch(false);
  // The log is closed before it is read, so that the lines written are in the file.
  CloseLogs();
  EXPECT_EQ(dir.Read("savedebug.txt"),
            "Saving (war):   -line 1\r\nSaving (war):   -line 2\r\nSaving (war):   -line 3\r\n");
}

// Answer 0 means the block was read to its closing brace, -2 an unknown key of the war itself, -1
// a text that ended too soon. An unknown key inside a battle result is reported but does not stop
// the war: that case still answers 0 with two results. Months count from 0, so "month = may day =
// 2" is {2, 4, 1060}. In the colour case the start date comes after the unknown key, is never
// reached, and the start stays 1 January 1066.
TEST_F(WarFiles, ReadingDatesAMissingStartTodayAndStopsAtAKeyItDoesNotKnow) {
  const struct {
    const char* block;
    int answer;
    const char* report;
    CDate start;
    size_t results;
  } cases[] = {
      {"id = { type = 4712 id = 77 } attacker = { type = 10 id = 1 } }", 0, "", {1, 0, 1066}, 0},
      {"startdate = { year = 1060 month = may day = 2 } battle_result = { } battle_result = { province = 5 } }",
       0,
       "",
       {2, 4, 1060},
       2},
      {"type = 1 colour = { red } startdate = { year = 1060 month = may day = 2 } }",
       -2,
       "unknown lhs in scenario file (war)",
       {1, 0, 1066},
       0},
      {"battle_result = { province = 5 colour = red } battle_result = { } }",
       0,
       "unknown lhs in scenario file (battle result)",
       {1, 0, 1066},
       2},
      {"battle_result = { province = 1004 } }", 0, "illegal province id (battle result)", {1, 0, 1066}, 1},
      {"type = 1 battle_result = { province = 5", -1, "", {1, 0, 1066}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.block);
    NullPlatformMessageBox().ResetRecord();
    int answer = 0;
    CWar* war = Load(c.block, &answer);
    EXPECT_EQ(answer, c.answer);
    EXPECT_EQ(war->startDate, c.start);
    EXPECT_EQ(war->GetBattleResults().Count(), c.results);
    if (*c.report)
      EXPECT_NE(NullPlatformMessageBox().LastText().find(c.report), std::string::npos);
    else
      EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 0);
    GetWarList().DestroyAll();
  }
}

TEST_F(WarFiles, TheSampleWorldHoldsTwoWarsAndDamagedCopiesReadWithoutHarm) {
  const auto data = std::filesystem::path(VORDANE_FIXTURES).parent_path().parent_path() / "data";
  std::ifstream in(data / "scenarios" / "sample_1066.qzg", std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  const std::string scenario = bytes.str();
  dir.Write("sample.qzg", scenario);

  const std::vector<CWar*> wars = ReadGlobalWars("sample.qzg");
  // ASSERT rather than EXPECT, since the lines below index both wars.
  ASSERT_EQ(wars.size(), 2u);
  EXPECT_EQ(wars[0]->GetId(), CObjectId(4712, 1));
  EXPECT_EQ(wars[0]->attacker, CObjectId(ObjectKind::Character, 145));  // SELJ's ruler
  EXPECT_EQ(wars[0]->defender, CObjectId(ObjectKind::Character, 123));  // BYZA's
  EXPECT_EQ(wars[0]->startDate.year, 1065);
  ASSERT_EQ(wars[0]->GetBattleResults().Count(), 1u);
  const CBattleResult& battle = *wars[0]->GetBattleResults().Begin().GetElement();
  EXPECT_EQ(battle.province, 744u);
  EXPECT_GT(battle.GetWarScore(), 0.0f);  // SELJ held 744 against BYZA's attack
  EXPECT_EQ(wars[1]->GetId(), CObjectId(4712, 2));
  EXPECT_EQ(wars[1]->attacker, CObjectId(ObjectKind::Character, 156));  // DAMA's ruler
  EXPECT_EQ(wars[1]->defender, CObjectId(ObjectKind::Character, 167));  // HOSP's
  EXPECT_TRUE(wars[1]->GetBattleResults().IsEmpty());
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 0);
  GetWarList().DestroyAll();

  // The global data section alone, damaged: every read ends and leaves wars that write.
  const size_t from = scenario.find("globaldata");
  // The newline in the search text ties the match to the start of a line, so an indented province
  // key inside a battle result does not cut the section short.
  const size_t to = scenario.find("\nprovince", from);
  const std::string section = scenario.substr(from, to - from);
  CRandom random;
  // A fixed seed gives the same sequence of random numbers on each run, so a failing copy can be
  // produced again.
  random.Seed(22);
  for (int n = 0; n < 120; ++n) {
    dir.Write("damaged.qzg", Damaged(section, n, random));
    for (CWar* war : ReadGlobalWars("damaged.qzg")) {
      // The results of these calls are thrown away; what counts is that they return on a half-read
      // war. The one value checked is the province, which must stay within the map even when the
      // damage hit its number.
      delete war->Write();
      war->GetScore();
      war->IsValid();
      for (auto it = war->GetBattleResults().Begin(); !it.IsEnd(); it.PostIncrement())
        EXPECT_LE(it.GetElement()->province, CBattleResult::LastProvince);
    }
    GetWarList().DestroyAll();
  }
}

TEST_F(WarFiles, AResultPostedOnTheHostReachesTheWarOnEveryMachine) {
  FakeNetwork network;
  FakeNetwork::Machine& host = network.Join(true);
  FakeNetwork::Machine& client = network.Join(false);
  FakeNetwork::Use(host);
  CWar* war = War(king, flanders);
  const CObjectId id = war->GetId();
  const CBattleResult sent(105, {2, 1, 1066}, {8, 1, 1066}, CMilitaryComposition(1, 2, 3, 4, 5, 6, 7),
                           CMilitaryComposition(0, 0, 0, 0, 0, 0, 250.5f), 0, 1, 2, 3);
  war->PostBattleResult(sent);
  EXPECT_TRUE(war->GetBattleResults().IsEmpty());  // due at once, through the queue
  GetScheduler().Drain();
  // Drain applies the event to the host's own war, and the flush puts it on the wire; the counts
  // below check both.
  GetScheduler().FlushNetworkOut();
  ASSERT_EQ(war->GetBattleResults().Count(), 1u);
  ASSERT_EQ(host.sent.size(), 1u);
  ASSERT_EQ(client.inbox.size(), 1u);

  // The wire form: the war's handle, then the record's own layout.
  const std::vector<uint8_t>& wire = host.sent[0];
  CNetMessage message;
  ASSERT_TRUE(message.Attach(wire.data(), wire.size(), host.OwnPlayerId()));
  ASSERT_EQ(message.GetSize(), 120u);
  CBattleResultPayload payload;
  std::memcpy(&payload, message.GetPayload(), sizeof payload);
  EXPECT_EQ(payload.header.type, 485u);
  EXPECT_EQ(payload.header.target, id);
  EXPECT_EQ(payload.province, 105u);
  EXPECT_EQ(CDate(payload.endDate), CDate(8, 1, 1066));
  // The seventh number of the composition is the militia, so 250.5 must arrive there. Likewise the
  // closing arguments 0, 1, 2, 3 of the record arrive as aggressorIsAttacker 0, attackerWon 1 and,
  // last, defenderCount 3.
  EXPECT_EQ(payload.defenderLosses[TroopMilitia], 250.5f);
  EXPECT_EQ(payload.aggressorIsAttacker, 0);
  EXPECT_EQ(payload.attackerWon, 1);
  EXPECT_EQ(payload.defenderCount, 3u);

  // The client's copy of the war takes the same result.
  GetWarList().DestroyAll();
  // Both machines live in one process and share one war list. The host's war is destroyed and a
  // new one registered under the same id, which is how the event finds its target; the old war
  // pointer is dead from here on.
  auto copy = std::make_unique<CWar>(king->GetId(), flanders->GetId());
  copy->Register(id);
  CWar* clientWar = copy.get();
  GetWarList().Add(std::move(copy));
  FakeNetwork::Use(client);
  ReceiveEventMessages(client);
  GetScheduler().Drain();
  ASSERT_EQ(clientWar->GetBattleResults().Count(), 1u);
  const CBattleResult& got = *clientWar->GetBattleResults().Begin().GetElement();
  // The two records are compared as printed text, which covers whatever Write puts out without
  // naming each field.
  CSaveNode* a = got.Write();
  CSaveNode* b = sent.Write();
  EXPECT_EQ(PrintNode(dir, *a), PrintNode(dir, *b));
  delete a;
  delete b;
}

TEST_F(WarFiles, AResultFromAClientOrForAProvinceOutsideTheMapIsDropped) {
  FakeNetwork network;
  FakeNetwork::Machine& host = network.Join(true);
  FakeNetwork::Machine& client = network.Join(false);
  CWar* war = War(king, flanders);
  CBattleResultEvent event(war->GetId());
  event.GetData().province = 105;
  CNetMessage message(event);
  // The bytes are copied out, so the event can be changed to province 1004 and packed again as the
  // bad message.
  const std::vector<uint8_t> good(message.GetBuffer(), message.GetBuffer() + message.GetByteCount());
  event.GetData().province = 1004;
  CNetMessage outside(event);
  const std::vector<uint8_t> bad(outside.GetBuffer(), outside.GetBuffer() + outside.GetByteCount());

  // On the host, from a client: dropped with one line.
  FakeNetwork::Use(host);
  // These are the same good bytes the client later accepts, so it is the sender that makes the
  // host refuse them.
  host.Deliver(client.OwnPlayerId(), good);
  ReceiveEventMessages(host);
  GetScheduler().Drain();
  EXPECT_TRUE(war->GetBattleResults().IsEmpty());
  // On a client, from the host: outside the map, dropped; inside, taken.
  FakeNetwork::Use(client);
  // The bad message goes first: the count of 1 below shows that dropping it does not hold up the
  // good one behind it. The host's half left the war empty, so that one result came from here.
  client.Deliver(host.OwnPlayerId(), bad);
  client.Deliver(host.OwnPlayerId(), good);
  ReceiveEventMessages(client);
  GetScheduler().Drain();
  EXPECT_EQ(war->GetBattleResults().Count(), 1u);
  CloseLogs();
  const std::string log = dir.Read("savedebug.txt");
  // Player 101 is the client and 100 the host, so each line names the sender of the message that
  // was dropped.
  EXPECT_NE(log.find("Event 485 (_CQZEVT_BATTLE_RESULT_EVENT_) from player 101 refused"), std::string::npos);
  EXPECT_NE(log.find("Battle result from player 100 dropped: province 1004"), std::string::npos);
}

}  // namespace war_save_test
}  // namespace
