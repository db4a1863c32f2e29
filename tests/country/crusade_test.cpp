// The crusade's weights, value and battle awards, its start and end; the papacy's choice of controller,
// its successor and candidates; both saved blocks.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/game_hooks.h"
#include "character/character_hooks.h"
#include "character/relation.h"
#include "character/trait_ids.h"
#include "core/list.h"
#include "core/named_value_dictionary.h"
#include "core/score_income.h"
#include "map/modifier.h"
#include "country/army_handlers.h"
#include "country/country_hooks.h"
#include "country/crusade.h"
#include "country/globals.h"
#include "country/payload_fields.h"
#include "events/event_catalogue.h"
#include "military/battle_result.h"
#include "military/military_hooks.h"
#include "military/war_list.h"
#include "platform/message_box.h"
#include "platform/platform.h"
#include "support/damage.h"
#include "support/raw_event.h"
#include "support/script_files.h"

namespace {
namespace crusade_test {

namespace {

constexpr uint32_t PAPA = CPapacy::PapalCountryId;
constexpr uint32_t CHURCH = 1100;  // a bishopric of the mini world

class Christendom : public ArmyHandlerWorld {
protected:
  Christendom() {
    FillCrusadeSlots();
    GameHooks().createPapacyAndCrusade();
    crusade = GetCrusade();
    papacy = GetPapacy();
    papa = Realm(PAPA, GetDuchyTier(), {});
    papa->SetFormOfGovernment(2);
    pope = papa->GetRuler();
    for (CCharacter* ruler : {king, duke, count, flanders, rebel}) Piety(ruler, 0.0f);
    rebel->religion = 4;  // the rebels' leader is no candidate
  }
  ~Christendom() override {
    GameHooks().deletePapacyAndCrusade();
    GameHooks() = CGameHooks();
    MilitaryHooks() = CMilitaryHooks();
    CharacterHooks() = CCharacterHooks();
  }

  static void Piety(CCharacter* c, float piety) { c->AddScore(CScoreTriple(0.0f, 0.0f, piety - c->GetScore().GetPiety())); }

  // The queued events of the type: the handle at 24 with the amount at 20, or the handle at 20.
  static std::vector<std::pair<CObjectId, float>> Queued(uint32_t type) {
    std::vector<std::pair<CObjectId, float>> found;
    GetScheduler().ForEach([&](CQZEvent& e) {
      if (e.GetType() != type) return;
      CObjectId id;
      float amount = 0.0f;
      if (e.GetSize() >= 32) {
        ReadPayloadField(e, 20, amount);
        ReadPayloadField(e, 24, id);
      } else {
        ReadPayloadField(e, 20, id);
      }
      found.push_back({id, amount});
    });
    return found;
  }
  // The character of the controller event the papacy's choice queued; null for none.
  static CObjectId Chosen() {
    const auto queued = Queued(_CQZEVT_SETPAPALCONTROLLER_);
    return queued.empty() ? NullObjectId : queued.back().first;
  }

  static void MakeSon(CCharacter* father, CCharacter* son) {
    son->father = father->GetId();
    son->birthDate = CDate(0, 0, 1040);
    father->children.AddTail(son->GetId());
  }

  int Start(uint32_t province) {
    RawEvent event(_CQZEVT_START_CRUSADES_, 24, CrusadeId);
    event.PutU32(20, province);
    return crusade->HandleEvent(event);
  }

  CCrusade* crusade = nullptr;
  CPapacy* papacy = nullptr;
  CCountry* papa = nullptr;
  CCharacter* pope = nullptr;
};

// --- The crusade ---

TEST_F(Christendom, ProvincesWeighByTheirNearnessToTheTarget) {
  struct Case {
    uint32_t target, province;
    float weight;
  };
  const Case cases[] = {
      {0, 105, 0.05f},    // no target: every province alike
      {0, 600, 0.05f},    //
      {105, 105, 10.0f},  // the target itself
      {105, 121, 2.0f},   // FRAN is the second home tag of both
      {105, 600, 0.25f},  // no second home tag
      {105, 901, 0.25f},  // the sea
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.target) + " " + std::to_string(c.province));
    Start(c.target);
    EXPECT_FLOAT_EQ(crusade->GetTargetWeight(c.province), c.weight);
    EXPECT_FLOAT_EQ(MilitaryHooks().crusadeTargetWeight(c.province), c.weight) << "the wars ask the same";
  }
}

// The duke of Normandy is muslim and Flanders pagan: their land counts by its gold, its weight and their
// faith; the catholic king's counts nothing.
TEST_F(Christendom, TheValueWeighsInfidelLandByFaithAndIsSummedOncePerDay) {
  duke->religion = 2;
  flanders->religion = 4;
  Start(105);
  auto gold = [](int id) {
    CProvince* p = GetProvince(id);
    return p->GetModifier().GetProvinceIncome(*p).GetGold();
  };
  ASSERT_GT(gold(105), 0.0f);
  const float expected = 5.0f * (10.0f * gold(105) + 2.0f * gold(106)) + 3.0f * (2.0f * gold(121) + 2.0f * gold(122));
  EXPECT_NEAR(CountryHooks().crusadeValue(), expected, expected * 1e-5f);
  EXPECT_EQ(crusade->GetValueComputations(), 1u);
  crusade->KeepTodaysValue();  // the month's piety keeps the day's sum
  crusade->KeepTodaysValue();
  EXPECT_EQ(crusade->GetValueComputations(), 2u);

  duke->religion = 0;  // the same day keeps the kept sum
  EXPECT_NEAR(crusade->GetCrusadeValue(), expected, expected * 1e-5f);
  EXPECT_EQ(crusade->GetValueComputations(), 2u);

  today.AddDays(1);
  EXPECT_NEAR(crusade->GetCrusadeValue(), 3.0f * (2.0f * gold(121) + 2.0f * gold(122)), expected * 1e-5f);
  EXPECT_EQ(crusade->GetValueComputations(), 3u);
}

// A tooltip asks for the value early on the first of the month; then the duke turns catholic. The value
// the month's piety keeps is the one summed when France's month runs, as on a machine where nobody asked.
TEST_F(Christendom, AValueAskedBeforeTheMonthRunsIsNotTheOneTheMonthKeeps) {
  duke->religion = 2;
  flanders->religion = 4;
  Start(105);
  auto gold = [](int id) {
    CProvince* p = GetProvince(id);
    return p->GetModifier().GetProvinceIncome(*p).GetGold();
  };
  const float pagan = 3.0f * (2.0f * gold(121) + 2.0f * gold(122));
  EXPECT_GT(crusade->GetCrusadeValue(), pagan * 1.5f);
  duke->religion = 0;
  RawEvent month(_CQZEVT_TIMER_MONTH_, 20, fran->GetId());
  fran->TimerMonth(month);
  EXPECT_NEAR(CountryHooks().crusadeValue(), pagan, pagan * 1e-5f);
}

// King and Flanders have taken the cross, the count has not; the duke is muslim and 999 no country.
TEST_F(Christendom, EachCatholicRulerOfTheSideIsRewardedTwoCrusadersFiveTimesEach) {
  king->GainTrait(TRAIT_CRUSADER);
  flanders->GainTrait(TRAIT_CRUSADER);
  duke->religion = 2;
  CMilitaryComposition losses;
  losses.Set(6, 500);
  const CBattleResult battle(105, today, today, losses, losses, 1, 1, 3, 1);
  const float value = battle.GetAttackerCrusadeScore();
  ASSERT_GT(value, 0.0f);
  CList<uint32_t> side;
  for (uint32_t id : {realm::FRAN, 999u, realm::NORM, realm::FLAN, realm::C107}) side.AddTail(id);
  GetScheduler().Clear();
  MilitaryHooks().recordCrusadeBattle(battle, 1, side);

  const std::vector<std::pair<CObjectId, float>> piety = Queued(_CQZEVT_PIETY_);
  const std::vector<std::pair<CObjectId, float>> prestige = Queued(_CQZEVT_PRESTIGE_);
  ASSERT_EQ(piety.size(), 3u);
  ASSERT_EQ(prestige.size(), 3u);
  const CCharacter* order[] = {king, flanders, count};
  const float factor[] = {5.0f, 5.0f, 1.0f};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(piety[i].first, order[i]->GetId());
    EXPECT_FLOAT_EQ(piety[i].second, 2.0f * factor[i] * value);
    EXPECT_EQ(prestige[i].first, order[i]->GetId());
    EXPECT_FLOAT_EQ(prestige[i].second, factor[i] * value);
  }
  GetScheduler().Clear();
  MilitaryHooks().recordCrusadeBattle(battle, 0, side);
  EXPECT_FLOAT_EQ(Queued(_CQZEVT_PRESTIGE_).back().second, battle.GetDefenderCrusadeScore());
}

TEST_F(Christendom, ACrusadeStartsOnAProvinceAndItsHolderDecidesHowItEnds) {
  struct Case {
    const char* what;
    uint32_t religion;  // of Flanders, who holds the old target
    uint32_t message;
  };
  for (const Case& c : {Case{"held by a catholic", 0, 102}, Case{"held by a muslim", 2, 101}}) {
    SCOPED_TRACE(c.what);
    messages.clear();
    flanders->religion = c.religion;
    Start(121);
    EXPECT_TRUE(crusade->IsActive());
    EXPECT_TRUE(CountryHooks().crusadeActive());
    EXPECT_EQ(CountryHooks().crusadeTarget(), 121);
    Start(0);
    EXPECT_FALSE(crusade->IsActive());
    EXPECT_FALSE(crusade->HasEnded());
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].type, 100u);
    EXPECT_EQ(messages[1].type, c.message);
  }
  // Without an old target ending says nothing; a province that is none is no target.
  messages.clear();
  Start(0);
  Start(5000);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(crusade->GetTarget(), 0u);

  Start(121);
  for (uint32_t type : {uint32_t(_CQZEVT_TIMER_YEAR_), uint32_t(_CQZEVT_CRUSADES_LOST_)}) {
    RawEvent event(type, 20, CrusadeId);
    crusade->HandleEvent(event);
  }
  EXPECT_FALSE(crusade->IsActive());
  EXPECT_TRUE(crusade->HasEnded());
  EXPECT_EQ(crusade->GetTarget(), 121u);
}

// The banner's tooltip: the target's name, then the realm's crusade piety rounded to a whole number.
TEST_F(Christendom, TheTooltipNamesTheTargetAndTheRoundedCrusadePiety) {
  EXPECT_EQ(crusade->GetTooltipText(fran), "Your zeal for the crusade is worth 0 piety.") << "no target";
  GetProvince(121)->SetName("Brugge");  // the rows were read before the texts
  Start(121);
  EXPECT_EQ(crusade->GetTooltipText(fran), "The crusade marches on Brugge. Your zeal for the crusade is worth 0 piety.");
  EXPECT_EQ(CCrusade::GetDelayedRolloverText(),
            "Catholic rulers who fight the infidel near the target earn piety and prestige.");
}

// --- The papacy ---

// The pope's son rules Flanders: the line comes first, then piety among the catholic feudal rulers.
TEST_F(Christendom, ThePopesLineFirstThenTheMostPiousElseNobody) {
  Piety(king, 50.0f);
  Piety(duke, 90.0f);
  Piety(flanders, 20.0f);
  duke->GainTrait(TRAIT_EXCOMMUNICATED);
  MakeSon(pope, flanders);
  GetScheduler().Clear();
  CharacterHooks().chooseNewPope();
  EXPECT_EQ(Chosen(), flanders->GetId()) << "the pope's son";

  flanders->GainTrait(TRAIT_HERETIC);
  GetScheduler().Clear();
  papacy->ChooseNewPope();
  EXPECT_EQ(Chosen(), king->GetId()) << "the most pious of those in good standing";

  Piety(count, 50.0f);  // as pious as the king, and later in the list
  GetScheduler().Clear();
  papacy->ChooseNewPope();
  EXPECT_EQ(Chosen(), king->GetId());

  c107->SetFormOfGovernment(1);
  norm->SetFormOfGovernment(1);
  for (CCharacter* c : {king, flanders}) c->religion = 1;
  papacy->SetControllerId(king->GetId());
  GetScheduler().Clear();
  papacy->ChooseNewPope();
  EXPECT_TRUE(Chosen().IsNull());
  EXPECT_EQ(papacy->GetControllerId(), king->GetId()) << "nobody qualifies: the controller stays";
}

TEST_F(Christendom, TheControllerIsSetOnlyToACharacterAndAnnounced) {
  RawEvent event(_CQZEVT_SETPAPALCONTROLLER_, 28, PapacyId);
  event.PutId(20, CObjectId(ObjectKind::Character, 999));
  papacy->HandleEvent(event);
  EXPECT_TRUE(papacy->GetControllerId().IsNull());
  EXPECT_TRUE(messages.empty());

  event.PutId(20, king->GetId());
  EXPECT_EQ(event.Process(), 0) << "delivered to {14, 12}";
  EXPECT_EQ(CountryHooks().papalController(), king);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].type, 99u);
  EXPECT_EQ(messages[0].country, realm::FRAN);
  EXPECT_EQ(messages[0].texts[0], "");
  EXPECT_EQ(messages[0].texts[1], king->FormatDisplayName());
}

// PAPA's court and the controller's plain courtiers compete; priest training counts ten times.
TEST_F(Christendom, TheSuccessorIsTheBestCandidateAPriestTenTimesOver) {
  CreateRelationList();
  CCharacter* bride = Character(realm::FLAN);
  auto man = [&](uint32_t country, int32_t diplomacy, int32_t intrigue, uint32_t position) {
    CCharacter* c = Character(country);
    SetAttributes(c, 0, diplomacy, intrigue, 0);
    c->courtPosition = position;
    return c;
  };
  CCharacter* schemer = man(PAPA, 0, 20, 1);            // 100
  CCharacter* priest = man(PAPA, 3, 1, 1);              // 11, x10 = 110
  priest->GainTrait(TRAIT_DETACHED_PRIEST);
  CCharacter* married = man(PAPA, 50, 50, 1);
  married->AddRelation(*bride, 0);
  ASSERT_FALSE(married->GetSpouseId().IsNull());
  CCharacter* woman = man(PAPA, 50, 50, 1);
  woman->female = 1;
  CCharacter* boy = man(PAPA, 50, 50, 1);
  Facts(boy).age = 12;
  CCharacter* knight = man(realm::FRAN, 40, 0, 1);      // 80 at the controller's court
  CCharacter* commander = man(realm::FRAN, 60, 60, 1);  // leads a unit
  commander->SetCommandedUnit(CObjectId(4712, 99));
  CCharacter* chaplain = man(realm::FRAN, 60, 60, 6);   // no plain courtier
  for (CCountry* country : {papa, fran}) {
    country->RebuildCharacterList();
    country->RebuildCourt();
  }

  EXPECT_EQ(papacy->GetPapalSuccessor(), priest->GetId());
  priest->LoseTrait(TRAIT_DETACHED_PRIEST);
  EXPECT_EQ(papacy->GetPapalSuccessor(), schemer->GetId()) << "without priest training";
  schemer->GainTrait(TRAIT_HERETIC);
  priest->GainTrait(TRAIT_EXCOMMUNICATED);
  EXPECT_TRUE(papacy->GetPapalSuccessor().IsNull()) << "no controller: PAPA's court alone";
  papacy->SetControllerId(king->GetId());
  EXPECT_EQ(CharacterHooks().papalNominee(), knight);
  (void)chaplain;

  papa->SetRulerRecord(nullptr);
  Countries.Set(PAPA, nullptr);
  EXPECT_TRUE(papacy->GetPapalSuccessor().IsNull()) << "no papal country";
  EXPECT_EQ(papacy->GetPope(), nullptr);
  // Only one side of a network game may ask (a log, the computer's reasoning): asking changes nothing
  // saved, and without PAPA nobody controls the papacy, asked or not.
  EXPECT_EQ(papacy->GetControllerId(), king->GetId()) << "asking for the pope forgets nothing";
  EXPECT_EQ(papacy->GetController(), nullptr);
  EXPECT_EQ(CountryHooks().papalController(), nullptr);
  Countries.Set(PAPA, papa);
  EXPECT_EQ(papacy->GetController(), king) << "the controller held meanwhile";
  for (CCharacter* c : {married, bride}) c->relations.RemoveAll();
  FreeRelationList();
}

// The pope's heirs: church rulers and chaplains in list order, PAPA's court, the controller's men.
TEST_F(Christendom, ThePopesHeirsAreTheChurchesMenEachOnceAndNeverThePope) {
  CCountry* church = Realm(CHURCH, GetCountyTier(), {});
  church->SetFormOfGovernment(2);
  CCharacter* bishop = church->GetRuler();
  CCharacter* chaplain = Character(realm::FRAN);
  chaplain->courtPosition = 6;
  CCharacter* nun = Character(realm::FRAN);
  nun->courtPosition = 6;
  nun->female = 1;
  CCharacter* cardinal = Character(PAPA);  // also PAPA's chaplain
  cardinal->courtPosition = 6;
  CCharacter* deadCardinal = Character(PAPA);
  CCharacter* monk = Character(PAPA);
  Facts(deadCardinal).alive = false;
  pope->courtPosition = 6;
  courtier->courtPosition = 1;
  for (CCountry* country : {papa, fran, church}) {
    country->RebuildCharacterList();
    country->RebuildCourt();
  }
  papacy->SetControllerId(king->GetId());

  auto heirsOfThePope = [&] {
    CList<CObjectId> heirs;
    pope->GetHeirs(heirs);
    std::vector<CObjectId> listed;
    for (auto it = heirs.Begin(); !it.IsEnd(); it.PostIncrement()) listed.push_back(it.GetElement());
    return listed;
  };
  EXPECT_EQ(heirsOfThePope(), (std::vector<CObjectId>{bishop->GetId(), chaplain->GetId(), cardinal->GetId(),
                                                      monk->GetId(), courtier->GetId()}));
  // One who joins the game later is found by the next choice, last of the chaplains.
  CCharacter* newcomer = Character(realm::FRAN);
  newcomer->courtPosition = 6;
  EXPECT_EQ(heirsOfThePope(), (std::vector<CObjectId>{bishop->GetId(), chaplain->GetId(), cardinal->GetId(),
                                                      newcomer->GetId(), monk->GetId(), courtier->GetId()}));
}

// --- Saved blocks ---

class ChristendomBlocks : public Christendom {
protected:
  std::unique_ptr<CParser> Parser(const std::string& block) {
    NullPlatformMessageBox().ResetRecord();
    auto parser = ParserOver(dir, "x = " + block + "\nnext = 1\n");
    EXPECT_EQ(parser->ReadStatement(), STATEMENT_READ);
    return parser;
  }
  std::string Printed(const CSaveable& object) {
    CSaveNode* node = object.Write();
    const std::string text = PrintNode(dir, *node);
    delete node;
    return text;
  }
};

TEST_F(ChristendomBlocks, BothBlocksRoundTripAndUnknownKeysAnswerMinusTwo) {
  struct Case {
    const char* block;
    int answer;
    bool active, ended;
    uint32_t target;
  };
  const Case cases[] = {
      {"{ target = 121 ended = yes active = no }", 0, false, true, 121},
      {"{ active = yes ended = maybe target = 1004 }", 0, true, false, 0},
      {"{ target = -3 }", 0, true, false, 0},
      {"{ target = { 5 } active = no }", 0, false, false, 0},
      {"{ active = no aim = 5 target = 7 }", -2, false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.block);
    CreatePapacyAndCrusade();  // a crusade as the game makes it
    CCrusade& read = *GetCrusade();
    auto parser = Parser(c.block);
    EXPECT_EQ(read.Read(*parser), c.answer);
    EXPECT_EQ(read.IsActive(), c.active);
    EXPECT_EQ(read.HasEnded(), c.ended);
    EXPECT_EQ(read.GetTarget(), c.target);
    if (c.answer == -2) {
      EXPECT_NE(NullPlatformMessageBox().LastText().find("unknown lhs in scenario file (crusade)"), std::string::npos);
      continue;
    }
    // Written in the table's order and read back the same.
    const std::string text = Printed(read);
    EXPECT_LT(text.find("active"), text.find("ended"));
    EXPECT_LT(text.find("ended"), text.find("target"));
    CreatePapacyAndCrusade();
    CCrusade& again = *GetCrusade();
    auto reparse = Parser(text);
    EXPECT_EQ(again.Read(*reparse), 0);
    EXPECT_EQ(Printed(again), text);
  }

  papacy = GetPapacy();
  papacy->SetControllerId(king->GetId());
  const std::string text = Printed(*papacy);
  EXPECT_NE(text.find("control"), std::string::npos);
  papacy->SetControllerId(NullObjectId);
  auto parser = Parser(text);
  EXPECT_EQ(papacy->Read(*parser), 0);
  EXPECT_EQ(papacy->GetController(), king);
  parser = Parser("{ control = { type = 4712 id = 5 } }");
  EXPECT_EQ(papacy->Read(*parser), 0);
  EXPECT_TRUE(papacy->GetControllerId().IsNull()) << "only a character's handle";
  parser = Parser("{ controller = { type = 10 id = 1 } }");
  EXPECT_EQ(papacy->Read(*parser), -2);
  EXPECT_NE(NullPlatformMessageBox().LastText().find("unknown lhs in scenario file (papacy)"), std::string::npos);
}

// The global data reads both blocks into the running objects and writes them after the flags.
TEST_F(ChristendomBlocks, TheGlobalDataCarriesBothAfterTheFlags) {
  papacy->SetControllerId(NullObjectId);
  auto parser = Parser("{ papacy = { control = { type = 10 id = " + std::to_string(count->GetId().id) +
                       " } } crusade = { active = no ended = yes target = 900 } flags = { a = 1 } }");
  EXPECT_EQ(Globals().Read(*parser), 0);
  ASSERT_EQ(parser->ReadStatement(), STATEMENT_READ);
  EXPECT_EQ(std::string(parser->lhs.text), "next");
  EXPECT_EQ(papacy->GetController(), count);
  EXPECT_EQ(crusade->GetTarget(), 900u);
  EXPECT_TRUE(crusade->HasEnded());

  CSaveNode* node = Globals().Write();
  const std::string text = PrintNode(dir, *node);
  delete node;
  const size_t flags = text.find("flags"), pap = text.find("papacy"), cru = text.find("crusade");
  ASSERT_NE(cru, std::string::npos) << text;
  EXPECT_TRUE(flags < pap && pap < cru) << text;
  Globals().Flags().RemoveAll();
}

// Damaged copies of a block with both: the target stays a province, the controller a character's handle.
TEST_F(ChristendomBlocks, DamagedCopiesOfBothBlocksReadSafely) {
  const std::string block = "globaldata = {\r\n    flags = { a = 1 }\r\n    papacy = { control = { type = 10 id = 3 } }"
                            "\r\n    crusade = { active = yes ended = no target = 744 }\r\n}\r\n";
  CRandom random;
  random.Seed(131);
  for (int n = 0; n < 80; ++n) {
    SCOPED_TRACE(n);
    dir.Write("damaged.txt", Damaged(block, n, random));
    CParser parser("damaged.txt", "r");
    if (parser.ReadStatement() != STATEMENT_READ || parser.rhs.id != TOKEN_OPEN_BRACE) continue;
    const int answer = Globals().Read(parser);
    EXPECT_TRUE(answer == 0 || answer == -2);
    EXPECT_LE(crusade->GetTarget(), 1003u);
    const CObjectId controller = papacy->GetControllerId();
    EXPECT_TRUE(controller.IsNull() || controller.kind == ObjectKind::Character);
    GetWarList().DestroyAll();
  }
  Globals().Flags().RemoveAll();
}

// At set-up a controller who is nobody is forgotten and a new one chosen; one who resolves stays.
TEST_F(Christendom, SetUpChoosesAControllerOnlyWhenNoneResolves) {
  Piety(flanders, 30.0f);
  papacy->SetControllerId(CObjectId(ObjectKind::Character, 999));
  GetScheduler().Clear();
  GameHooks().choosePope();
  EXPECT_TRUE(papacy->GetControllerId().IsNull());
  EXPECT_EQ(Chosen(), flanders->GetId());

  papacy->SetControllerId(king->GetId());
  GetScheduler().Clear();
  GameHooks().choosePope();
  EXPECT_TRUE(Chosen().IsNull());
  EXPECT_EQ(papacy->GetControllerId(), king->GetId());

  // A client waits for the host's choice.
  EventHooks().sessionExists = [] { return true; };
  EventHooks().sessionActive = [] { return true; };
  EventHooks().sessionIsHost = [] { return false; };
  papacy->ChooseNewPope();
  EXPECT_TRUE(Chosen().IsNull());
}

}  // namespace

}  // namespace crusade_test
}  // namespace
