// How a computer-played country answers requests (pledge, vassalization, host, peace, revocation,
// alliance, marriage, fosterling) and whether it enters the war of a vassal or of its liege.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "character/claim.h"
#include "country/country_hooks.h"
#include "diplomatic_world.h"
#include "events/character_receiver.h"
#include "events/scheduler.h"
#include "character/trait.h"
#include "core/keyword_ids.h"
#include "military/battle_result.h"
#include "military/character_requests.h"
#include "military/peace_terms.h"
#include "military/sue_for_peace_request.h"

namespace {
namespace ai_answers_test {

namespace {

// A request of no particular kind: the answers read only its two countries.
class PlainRequest : public CDiplomaticRequest {
public:
  using CDiplomaticRequest::CDiplomaticRequest;
};

// Puts requests to a computer country and reads its verdict from the RESPONSE events it sends. A
// score S accepts the draws below S, so counting acceptances over the draws 0 to 99 gives S
// itself, cut to 0..100. That is how the tables can state exact scores.
class Answers : public DiplomaticWorld {
protected:
  // The switch is global and the marriage test ends with it on, so it is reset here to keep it
  // from changing the tests that follow.
  ~Answers() override { IntrigueCheatSwitch = false; }

  // The answers sent since the last call (empty: none sent).
  static std::vector<uint32_t> Sent() {
    std::vector<uint32_t> out;
    // Popping empties the scheduler of what is due, so events of other types are lost here, and a
    // second call sees just what was sent in between.
    while (std::unique_ptr<CQZEvent> event = GetScheduler().PopDue()) {
      // The answer occupies bytes 28 to 31 of the payload, so an event shorter than 32 bytes
      // cannot be read as one.
      if (event->GetType() != _CQZEVT_RESPONSE_ || event->GetSize() < 32) continue;
      uint32_t answer = 0;
      std::memcpy(&answer, event->GetPayload() + 28, 4);
      out.push_back(answer);
    }
    return out;
  }
  // The single answer sent, or nullopt when none or several were.
  static std::optional<uint32_t> Answer() {
    const std::vector<uint32_t> sent = Sent();
    // An empty result equals neither 0 nor 1, so a missing or doubled answer fails a comparison
    // instead of passing for a refusal.
    return sent.size() == 1 ? std::optional<uint32_t>(sent[0]) : std::nullopt;
  }
  // The answer of the recipient to a plain request from the sender, with the generator seeded first.
  std::optional<uint32_t> Ask(int (CAICountry::*answer)(CDiplomaticRequest&), CAICountry* us, uint32_t sender,
                              uint32_t seed = 1) {
    PlainRequest request(sender, us->GetCountryId());
    GameRandom().Seed(seed);
    // The handler's return value is 3 whether it accepts or refuses; the verdict travels in the
    // event alone.
    EXPECT_EQ((us->*answer)(request), 3);
    return Answer();
  }
  // How many of the draws 0..99 accept the request the maker makes, each draw the first of a fresh seed.
  int AcceptedDraws(int (CAICountry::*answer)(CDiplomaticRequest&), CAICountry* us,
                    const std::function<std::unique_ptr<CDiplomaticRequest>()>& make) {
    // Found once and kept for the whole run, because each of the 100 seeds takes a search. The
    // seed at index i draws i.
    static const std::vector<uint32_t> seeds = [] {
      std::vector<int> all(100);
      for (int i = 0; i < 100; ++i) all[size_t(i)] = i;
      return SeedsDrawing(all);
    }();
    int accepted = 0;
    for (uint32_t seed : seeds) {
      GameRandom().Seed(seed);
      // A new request is built for every draw, so nothing carries over from the previous one
      // except the state of the countries.
      std::unique_ptr<CDiplomaticRequest> request = make();
      (us->*answer)(*request);
      // Anything but a single answer of 1 counts as not accepted, including no answer at all.
      accepted += Answer() == 1u ? 1 : 0;
    }
    return accepted;
  }
  int AcceptedDraws(int (CAICountry::*answer)(CDiplomaticRequest&), CAICountry* us, uint32_t sender) {
    return AcceptedDraws(answer, us, [&] { return std::make_unique<PlainRequest>(sender, us->GetCountryId()); });
  }
  // Seeds whose first draw % 100 is each of the wanted values.
  static std::vector<uint32_t> SeedsDrawing(const std::vector<int>& draws) {
    std::vector<uint32_t> seeds;
    for (int wanted : draws)
      for (uint32_t seed = 1;; ++seed) {
        // A generator of its own does the probing, so the game's generator keeps its state. The
        // search has no upper end: a wanted value of 100 or more would never be found.
        CRandom probe;
        probe.Seed(seed);
        if (probe.Next() % 100 == wanted) {
          seeds.push_back(seed);
          break;
        }
      }
    return seeds;
  }
};

constexpr uint32_t Papacy = 1323, Hospitallers = 1349, Teutons = 1365, Templars = 1400;

TEST_F(Answers, PledgeIsRefusedByChurchAndKnightlyRulersAndUnderAHumanThreat) {
  CCountry* sender = Land(1080, 121);
  // The sender's 100 and our 100 below add up to the 200 that a threatening human realm has to
  // exceed.
  sender->realmLevies = 100.0f;
  for (uint32_t title : {Papacy, Templars, Hospitallers, Teutons}) {
    auto* us = Land<CAICountry>(title, 101);
    EXPECT_EQ(Ask(&CAICountry::AnswerPledgeAllegiance, us, 1080), 0u) << title;
  }
  auto* us = Land<CAICountry>(1149, 105);
  // From here on the recipient is an ordinary country, which accepts as long as no threat exists.
  // The checks below change one side's levy at a time and keep the same seed.
  us->topRealmLevies = 100.0f;
  EXPECT_EQ(Ask(&CAICountry::AnswerPledgeAllegiance, us, 1080), 1u);

  // A human realm claiming the sender threatens once its levy tops the two together; a computer one
  // never does.
  CCountry* human = Land(1278, 131);
  Claim(human->GetRuler(), CTitle::Get(1080));
  auto* computer = Land<CAICountry>(1240, 132);
  Claim(computer->GetRuler(), CTitle::Get(1080));
  // A computer realm with 1000, far above the 200, still does not hinder the pledge.
  computer->topRealmLevies = 1000.0f;
  human->topRealmLevies = 200.0f;
  EXPECT_EQ(Ask(&CAICountry::AnswerPledgeAllegiance, us, 1080), 1u);
  // The comparison is strict: 200 against 100 + 100 is no threat, 201 is.
  human->topRealmLevies = 201.0f;
  EXPECT_EQ(Ask(&CAICountry::AnswerPledgeAllegiance, us, 1080), 0u);
}

TEST_F(Answers, MobilizingForAComputerLiegeTurnsOnLoyaltyAboveThreeTenths) {
  auto* liege = Land<CAICountry>(1278, 131, 0, GetKingdomTier());
  auto* us = Land<CAICountry>(1149, 105);
  SetLiege(us->GetRuler(), liege->GetRuler());
  // Loyalty counts by what it has above 0.3. At 0.31 that is 0.01, enough for a computer liege's
  // huge bonus, while a human sender gets 50 x 0.01 = 0.5, cut to 0. At exactly 0.3 even the
  // computer liege gets nothing.
  struct Case {
    float loyalty;
    bool computerSender;
    int accepted;  // of the 100 draws
  } cases[] = {
      {0.31f, true, 100},  // +999999
      {0.3f, true, 0},     // L = 0: S = 0
      {0.31f, false, 0},   // a human sender: S = 50 x 0.01, truncated to 0
  };
  CCountry* human = Land(1080, 121);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.loyalty << " computer " << c.computerSender);
    us->GetRuler()->SetLoyalty(c.loyalty);
    CCountry* sender = c.computerSender ? static_cast<CCountry*>(liege) : human;
    int accepted = 0;
    // Runs through all hundred draws, so the count reads as a percentage and a bonus or a zero
    // score shows as exactly 100 or 0.
    for (int draw = 0; draw < 100; ++draw) {
      GameRandom().Seed(uint32_t(SeedsDrawing({draw})[0]));
      PlainRequest request(sender->GetCountryId(), us->GetCountryId());
      us->AnswerMobilizeHost(request);
      accepted += Answer() == 1u ? 1 : 0;
    }
    EXPECT_EQ(accepted, c.accepted);
  }
}

TEST_F(Answers, RevocationFromALiegeWithoutCountyIsAlwaysAccepted) {
  auto* liege = Land(1278, 131, 0, GetKingdomTier());
  auto* us = Land<CAICountry>(1149, 105);
  SetLiege(us->GetRuler(), liege->GetRuler());
  // The rivalry pulls the score down, so acceptance even at draw 99 shows that the missing county
  // outweighs it.
  us->GetRuler()->MakeRival(*liege->GetRuler());
  for (uint32_t seed : SeedsDrawing({0, 50, 99}))
    EXPECT_EQ(Ask(&CAICountry::AnswerRevokeTitle, us, 1278, seed), 1u) << seed;
  // With a county of his own the score is the rivalry's -25 and the demesne's: refused.
  CTitle::Get(121)->SetHolder(liege->GetRuler());
  // One seed is enough here, since a score that is not above 0 accepts no draw.
  EXPECT_EQ(Ask(&CAICountry::AnswerRevokeTitle, us, 1278), 0u);
}

TEST_F(Answers, AllianceFromAComputerSenderIsAcceptedUnlessVetoed) {
  auto* us = Land<CAICountry>(1149, 105);
  auto* sender = Land<CAICountry>(1080, 121);
  for (uint32_t seed : SeedsDrawing({0, 99}))
    EXPECT_EQ(Ask(&CAICountry::AnswerAlliance, us, 1080, seed), 1u) << seed;

  // Our ruler's one alliance is taken: S = -1, then +25 for a friendly sender: 24.
  CCharacter* ally = Character(1240);
  // The list is filled directly to use up the single alliance the ruler may have, which triggers
  // the veto.
  us->GetRuler()->allies.AddTail(ally);
  sender->GetRuler()->MakeFriend(*us->GetRuler());
  // The values 23 and 24 sit on either side of the score: 23 < 24 is accepted, 24 is not. The ends
  // 0 and 99 confirm the direction.
  const std::vector<int> draws = {0, 23, 24, 99};
  const std::vector<uint32_t> seeds = SeedsDrawing(draws);
  for (size_t i = 0; i < draws.size(); ++i)
    EXPECT_EQ(Ask(&CAICountry::AnswerAlliance, us, 1080, seeds[i]), draws[i] < 24 ? 1u : 0u) << draws[i];
  sender->GetRuler()->EndFriendship(*us->GetRuler());
  // Without the friendship the score falls back to -1, and even the lowest draw, 0, is refused.
  EXPECT_EQ(Ask(&CAICountry::AnswerAlliance, us, 1080, seeds[0]), 0u);
  us->GetRuler()->allies.RemoveAll();
}

TEST_F(Answers, TheSwitchAcceptsHumanSendersWithoutADrawAndNoSenderGetsNoAnswer) {
  auto* us = Land<CAICountry>(1149, 105);
  CCountry* human = Land(1080, 121);
  auto* computer = Land<CAICountry>(1278, 131);
  us->GetRuler()->allies.AddTail(Character(1240));  // vetoes every alliance
  using Answer = int (CAICountry::*)(CDiplomaticRequest&);
  const Answer kinds[] = {&CAICountry::AnswerAlliance, &CAICountry::AnswerVassalization,
                          &CAICountry::AnswerMobilizeHost, &CAICountry::AnswerRevokeTitle};
  for (Answer kind : kinds) {
    IntrigueCheatSwitch = true;
    GameRandom().Seed(7);
    PlainRequest request(1080, us->GetCountryId());
    (us->*kind)(request);
    EXPECT_EQ(Sent(), std::vector<uint32_t>{1});
    // An unchanged state proves that the switch answered before any draw, and the expected 1 came
    // in spite of the full alliance list.
    EXPECT_EQ(GameRandom().State(), 7u);
    // A computer sender is not helped by it: its answer is drawn.
    GameRandom().Seed(7);
    PlainRequest fromComputer(1278, us->GetCountryId());
    (us->*kind)(fromComputer);
    // Only the number of answers is checked, because the verdict depends on the draw; the changed
    // state below shows that a draw took place.
    EXPECT_EQ(Sent().size(), 1u);
    EXPECT_NE(GameRandom().State(), 7u);
    IntrigueCheatSwitch = false;
    // No sender: nothing is sent.
    PlainRequest orphan(1399, us->GetCountryId());
    (us->*kind)(orphan);
    EXPECT_TRUE(Sent().empty());
  }
  (void)human;
  (void)computer;

  // Without our ruler the answer is a refusal.
  auto* headless = Make<CAICountry>(1240);
  PlainRequest request(1080, 1240);
  headless->AnswerAlliance(request);
  EXPECT_EQ(Sent(), std::vector<uint32_t>{0});
}

TEST_F(Answers, PeaceAfterFiveYearsIsAcceptedByAFightingCountryWhenItsValueTopsTheScore) {
  auto* us = Land<CAICountry>(1149, 105);
  CCountry* sender = Land(1080, 121, RELIGION_PAGAN);  // another faith: the two-year rule stays out
  // Our score is zero and the sender's is 5000, which at 0.002 a point makes the demand of 10. The
  // notes in the table scale this 10 by the factors of each case.
  us->GetRuler()->score = CScoreTriple(0.0f, 0.0f, 0.0f);
  sender->GetRuler()->score = CScoreTriple(5000.0f, 0.0f, 0.0f);  // our demand: 10
  // A global hook that gives us a strength of 10 and anyone else 1. It is set back to null at the
  // end so that later tests do not inherit it.
  CountryHooks().spareStrength = [](uint32_t id) { return id == 1149 ? 10.0f : 1.0f; };
  CWar* war = War(sender, us);
  // The war object and the countries' at-war flags are set separately, and both are needed.
  AtWar(sender, us);
  // The row order matters, since a battle result stays with the war from row to row. 1826 days are
  // five years with one leap day, and 1820 fall just short. In gold, 2500 x 0.002 = 5 and 3750 x
  // 0.002 = 7.5, which passes the 7.125 demanded without fighting.
  struct Case {
    bool fought;
    int32_t days;
    float gold;  // the sender pays: V = 0.002 x gold
    uint32_t answer;
  } cases[] = {
      {true, 1826, 2500.0f, 1},   // V 5 > W 0
      {true, 1820, 2500.0f, 0},   // not yet: the demand 10 x 0.8 x 0.95 = 7.6 stays above 5
      {false, 1826, 2500.0f, 0},  // no fighting: only the demand, 10 x 0.75 x 0.95 = 7.125
      {false, 1826, 3750.0f, 1},  // V 7.5 tops it
      {true, 1826, 0.0f, 0},      // V 0 does not top W 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.fought << " " << c.days << " " << c.gold);
    war->startDate = today;
    war->startDate.AddDays(-c.days);
    // Added at most once per war: the second row reuses the war of the first, and the last row
    // adds one to the war rebuilt before it.
    if (c.fought && war->GetBattleResults().IsEmpty()) war->AddBattleResult(new CBattleResult);
    if (!c.fought) {
      // A war that has seen a battle cannot serve a row without fighting, so it is replaced.
      // Destroying the list invalidates the old pointer, so war is assigned again and dated again.
      GetWarList().DestroyAll();
      war = War(sender, us);
      war->startDate = today;
      war->startDate.AddDays(-c.days);
    }
    // Built after the war has settled for this row, since the terms refer to it.
    CPeaceTerms terms(war, sender->GetRuler(), us->GetRuler());
    // Negative gold means that the sender pays us.
    terms.SetScore(CScoreTriple(-c.gold, 0.0f, 0.0f));
    CSueForPeaceRequest request(1080, 1149, terms);
    us->AnswerSueForPeace(request);
    EXPECT_EQ(Answer(), c.answer);
  }
  CountryHooks().spareStrength = nullptr;
}

TEST_F(Answers, AVassalAttackedFromOutsideBringsItsLiegeInUnlessAlreadyAtWar) {
  auto* liege = Land<CAICountry>(1278, 131, 0, GetKingdomTier());
  CCountry* vassal = Land(1149, 105);
  CCountry* outsider = Land(1080, 121);
  SetLiege(vassal->GetRuler(), liege->GetRuler());
  AtWar(outsider, vassal);
  War(outsider, vassal);

  liege->ConsiderJoiningWar(vassal, outsider, true);
  // The fields are the joining country, its enemy and two flags. Passing true sets the first flag,
  // passing false the second, and never both in these calls.
  EXPECT_EQ(declarations, (std::vector<CDeclaration>{{1278, 1080, 1, 0}}));

  // As the liege's vassal the second flag is set instead.
  declarations.clear();
  liege->ConsiderJoiningWar(vassal, outsider, false);
  EXPECT_EQ(declarations, (std::vector<CDeclaration>{{1278, 1080, 0, 1}}));

  // Each row blocks the declaration by one condition and undoes it afterwards, so that the next
  // row is blocked by its own condition alone.
  struct Case {
    const char* what;
    std::function<void()> set, undo;
    CCountry* enemy;
  } cases[] = {
      {"at war with the enemy", [&] { liege->atWarWith[1080] = 1; }, [&] { liege->atWarWith[1080] = 0; }, outsider},
      {"at war with the vassal", [&] { liege->atWarWith[1149] = 1; }, [&] { liege->atWarWith[1149] = 0; },
       outsider},
      {"the enemy is this country", [] {}, [] {}, liege},
  };
  for (const Case& c : cases) {
    declarations.clear();
    c.set();
    GameRandom().Seed(1);
    liege->ConsiderJoiningWar(vassal, c.enemy, true);
    EXPECT_TRUE(declarations.empty()) << c.what;
    // The seed is still untouched, so these cases are turned down before any draw; a refusal by
    // bad luck would have changed it.
    EXPECT_EQ(GameRandom().State(), 1u) << c.what;
    c.undo();
  }
}

TEST_F(Answers, MobilizingTurnsOnTheHordesAndOnTheWarsOfTheVassalAndItsLiege) {
  auto* us = Land<CAICountry>(1149, 105);
  CCountry* liege = Land(1278, 131, 0, GetKingdomTier());  // a human liege: the 999999 stays out
  CCountry* outsider = Land(1240, 132);
  CCountry* enemy = Land(1080, 121);
  SetLiege(us->GetRuler(), liege->GetRuler());
  // Loyalty at 0.3 contributes nothing, so whatever is accepted below comes from the wars alone.
  us->GetRuler()->SetLoyalty(0.3f);  // L = 0
  // The rows separate three influences: the liege's war with either horde, our own war, and who is
  // asking. When the liege also fights our enemy, full acceptance drops to the 75 of his war. When
  // someone other than the liege asks, our own war earns nothing.
  struct Case {
    const char* what;
    std::function<void()> set;
    CCountry* sender;
    int accepted;  // of the 100 draws
  } cases[] = {
      {"nothing", [] {}, liege, 0},
      {"the liege fights the Golden Horde", [&] { liege->atWarWith[1347] = 1; }, liege, 100},
      {"the liege fights the Ilkhanate", [&] { liege->atWarWith[1351] = 1; }, liege, 100},
      {"we are at war, no war listed", [&] { us->atWar = 1; }, liege, 100},
      {"we fight FLAN, the liege does not", [&] { AtWar(enemy, us), War(enemy, us); }, liege, 100},
      {"we fight FLAN and so does the liege: only his war's 75",
       [&] { AtWar(enemy, us), War(enemy, us), AtWar(liege, enemy); }, liege, 75},
      {"we are at war, asked by another than our liege", [&] { us->atWar = 1; }, outsider, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.set();
    // All hundred draws run against the same state, which is put back only after the count.
    EXPECT_EQ(AcceptedDraws(&CAICountry::AnswerMobilizeHost, us, c.sender->GetCountryId()), c.accepted);
    GetWarList().DestroyAll();
    // The cast gives the braced list a single element type, without which the loop would not
    // compile. The flags are cleared by hand on all three countries because the rows also write
    // them directly, without a listed war.
    for (CCountry* country : {static_cast<CCountry*>(us), liege, enemy}) {
      country->atWar = 0;
      country->atWarWith[1347] = country->atWarWith[1351] = country->atWarWith[1080] = 0;
      country->atWarWith[1149] = country->atWarWith[1278] = 0;
    }
  }
}

TEST_F(Answers, RevocationFromAComputerLiegeWeighsHisCountyAndOurLoyalty) {
  auto* liege = Land<CAICountry>(1278, 131, 0, GetKingdomTier());
  auto* us = Land<CAICountry>(1149, 105);
  SetLiege(us->GetRuler(), liege->GetRuler());
  us->GetRuler()->MakeRival(*liege->GetRuler());
  // The sums are the accepted counts: 75 - 25 + 5 = 55, and loyalty adds 20, 33 or 40 to reach 75,
  // 88 or 95. Without a county the 1000 lifts the score past 100, so every draw is accepted.
  struct Case {
    bool county;
    float loyalty;
    int accepted;
  } cases[] = {
      {false, 0.5f, 100},  // no county: +1000
      {true, 0.5f, 55},    // computer +75, rival -25, his county +5
      {true, 0.75f, 75},   // +20
      {true, 0.85f, 88},   // +33
      {true, 0.95f, 95},   // +40
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.county << " " << c.loyalty);
    // The county is never taken away again, so the row without one has to come first.
    if (c.county) CTitle::Get(121)->SetHolder(liege->GetRuler());
    us->GetRuler()->SetLoyalty(c.loyalty);
    EXPECT_EQ(AcceptedDraws(&CAICountry::AnswerRevokeTitle, us, 1278), c.accepted);
  }
}

TEST_F(Answers, MarriageScoresTheSuitorsFamilyAndTheBride) {
  auto* us = Land<CAICountry>(1149, 105);
  CCountry* sender = Land(1080, 121);  // a human duke's country
  CCharacter* duke = sender->GetRuler();
  CCharacter* ours = us->GetRuler();
  // A courtier starts at 75 x 0.5 = 37.5, and the fraction is cut only at the end: a bride over 40
  // gives 37.5 + 33 = 70.5, so 70. A friend adds 25 for 62, a rival takes 25 for 12, and the son's
  // 35 makes 72. The kinslayer duke's 85 + 33 - 125 = -7 accepts nothing.
  struct Case {
    const char* what;
    bool suitorIsDuke;
    std::function<void(CCharacter& a, CCharacter& b)> set;
    int accepted;
  } cases[] = {
      {"a courtier of a duke: 75 x 0.5", false, [](CCharacter&, CCharacter&) {}, 37},
      {"the duke himself: 75 and his title's 10", true, [](CCharacter&, CCharacter&) {}, 85},
      {"the bride holds a county", false, [](CCharacter&, CCharacter& b) { CTitle::Get(150)->SetHolder(&b); }, 0},
      {"the bride over 40", false, [](CCharacter&, CCharacter& b) { b.birthDate = CDate(0, 0, 1020); }, 70},
      {"the bride over 30", false, [](CCharacter&, CCharacter& b) { b.birthDate = CDate(0, 0, 1030); }, 47},
      {"the bride at another post", false, [](CCharacter&, CCharacter& b) { b.courtPosition = 2; }, 0},
      {"a kinslayer duke, the bride over 40: 85 + 33 - 125", true,
       [](CCharacter& a, CCharacter& b) {
         a.traits.Add(TraitFromKeyword(KW_KINSLAYER));
         b.birthDate = CDate(0, 0, 1020);
       },
       0},
      {"the duke's son: +10 and +25", false, [&](CCharacter& a, CCharacter&) { a.father = duke->GetId(); }, 72},
      {"a friend of our ruler", false, [&](CCharacter& a, CCharacter&) { a.MakeFriend(*ours); }, 62},
      {"a rival of our ruler", false, [&](CCharacter& a, CCharacter&) { a.MakeRival(*ours); }, 12},
      {"intrigue 10 and a claim", false,
       [&](CCharacter& a, CCharacter&) {
         a.effectiveAttributes.AddIntrigue(10);
         Claim(&a, CTitle::Get(151));
       },
       52},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Courtiers are new in each row, but the duke is one shared character, so what a row does to
    // him would last.
    CCharacter* a = c.suitorIsDuke ? duke : Character(1080);
    CCharacter* b = Character(1149);
    // The default birth year keeps the bride below both age steps; the rows about age overwrite
    // it.
    b->birthDate = CDate(0, 0, 1046);
    c.set(*a, *b);
    EXPECT_EQ(AcceptedDraws(&CAICountry::AnswerMarriage, us,
                            [&] { return std::make_unique<COfferMarriageRequest>(1080, 1149, a->GetId(), b->GetId()); }),
              c.accepted);
    // Takes the trait off the shared duke again; for the other suitors this changes nothing.
    a->traits.Remove(TraitFromKeyword(KW_KINSLAYER));
  }

  // The switch holds on the suitor's human country: a titled bride is given without a draw.
  CCharacter* a = Character(1080);
  CCharacter* b = Character(1149);
  // A bride with a title scored 0 in the table, so the acceptance below can be due to the switch
  // alone.
  CTitle::Get(152)->SetHolder(b);
  IntrigueCheatSwitch = true;
  GameRandom().Seed(7);
  COfferMarriageRequest request(1080, 1149, a->GetId(), b->GetId());
  us->AnswerMarriage(request);
  EXPECT_EQ(Sent(), std::vector<uint32_t>{1});
  EXPECT_EQ(GameRandom().State(), 7u);
}

TEST_F(Answers, AFosterlingIsScoredByTheSendersRuler) {
  auto* us = Land<CAICountry>(1149, 105);
  CCountry* sender = Land(1080, 121);
  CCharacter* head = sender->GetRuler();
  CCharacter* ours = us->GetRuler();
  CCharacter* child = Character(1080);
  const uint32_t kinslayer = TraitFromKeyword(KW_KINSLAYER);
  // The rivalry set in the third row lasts until the fifth row's undo, so these rows build on each
  // other: 85 - 25 = 60, then + 35 = 95, then 60 + 15 = 75. The intrigue and claim stay for the
  // last row, where the sum passes 100 and is cut there.
  struct Case {
    const char* what;
    std::function<void()> set, undo;
    int accepted;
  } cases[] = {
      {"a duke: 75 and his title's 10", [] {}, [] {}, 85},
      {"a kinslayer", [&] { head->traits.Add(kinslayer); }, [&] { head->traits.Remove(kinslayer); }, 0},
      {"a rival", [&] { head->MakeRival(*ours); }, [] {}, 60},
      {"a rival who fathered the child: +10 and +25", [&] { child->father = head->GetId(); },
       [&] { child->father = CObjectId(); }, 95},
      {"a rival with intrigue 10 and a claim", [&] { head->effectiveAttributes.AddIntrigue(10), Claim(head, CTitle::Get(151)); },
       [&] { head->EndRivalry(*ours); }, 75},
      {"a friend", [&] { head->MakeFriend(*ours); }, [] {}, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.set();
    EXPECT_EQ(AcceptedDraws(&CAICountry::AnswerFosterling, us,
                            [&] { return std::make_unique<CSendFosterlingRequest>(1080, 1149, child->GetId()); }),
              c.accepted);
    // Undoes only what the following rows must not inherit; the rows with an empty undo leave
    // their change in place.
    c.undo();
  }

  // A sender without a ruler gets no answer; without our ruler the answer is a refusal.
  CCountry* headless = Make(1240);
  CSendFosterlingRequest orphan(headless->GetCountryId(), 1149, child->GetId());
  us->AnswerFosterling(orphan);
  EXPECT_TRUE(Sent().empty());
  auto* rulerless = Make<CAICountry>(1300);
  CSendFosterlingRequest refused(1080, 1300, child->GetId());
  rulerless->AnswerFosterling(refused);
  EXPECT_EQ(Sent(), std::vector<uint32_t>{0});
}

}  // namespace

}  // namespace ai_answers_test
}  // namespace
