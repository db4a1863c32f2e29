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
#include "military/battle_result.h"
#include "military/peace_terms.h"
#include "military/sue_for_peace_request.h"

namespace {

// A request of no particular kind: the answers read only its two countries.
class PlainRequest : public CDiplomaticRequest {
public:
  using CDiplomaticRequest::CDiplomaticRequest;
};

class Answers : public DiplomaticWorld {
protected:
  ~Answers() override { IntrigueCheatSwitch = false; }

  // The answers sent since the last call (empty: none sent).
  static std::vector<uint32_t> Sent() {
    std::vector<uint32_t> out;
    while (std::unique_ptr<CQZEvent> event = GetScheduler().PopDue()) {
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
    return sent.size() == 1 ? std::optional<uint32_t>(sent[0]) : std::nullopt;
  }
  // The answer of the recipient to a plain request from the sender, with the generator seeded first.
  std::optional<uint32_t> Ask(int (CAICountry::*answer)(CDiplomaticRequest&), CAICountry* us, uint32_t sender,
                              uint32_t seed = 1) {
    PlainRequest request(sender, us->GetCountryId());
    GameRandom().Seed(seed);
    EXPECT_EQ((us->*answer)(request), 3);
    return Answer();
  }
  // Seeds whose first draw % 100 is each of the wanted values.
  static std::vector<uint32_t> SeedsDrawing(const std::vector<int>& draws) {
    std::vector<uint32_t> seeds;
    for (int wanted : draws)
      for (uint32_t seed = 1;; ++seed) {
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
  sender->realmLevies = 100.0f;
  for (uint32_t title : {Papacy, Templars, Hospitallers, Teutons}) {
    auto* us = Land<CAICountry>(title, 101);
    EXPECT_EQ(Ask(&CAICountry::AnswerPledgeAllegiance, us, 1080), 0u) << title;
  }
  auto* us = Land<CAICountry>(1149, 105);
  us->topRealmLevies = 100.0f;
  EXPECT_EQ(Ask(&CAICountry::AnswerPledgeAllegiance, us, 1080), 1u);

  // A human realm claiming the sender threatens once its levy tops the two together; a computer one
  // never does.
  CCountry* human = Land(1278, 131);
  Claim(human->GetRuler(), CTitle::Get(1080));
  auto* computer = Land<CAICountry>(1240, 132);
  Claim(computer->GetRuler(), CTitle::Get(1080));
  computer->topRealmLevies = 1000.0f;
  human->topRealmLevies = 200.0f;
  EXPECT_EQ(Ask(&CAICountry::AnswerPledgeAllegiance, us, 1080), 1u);
  human->topRealmLevies = 201.0f;
  EXPECT_EQ(Ask(&CAICountry::AnswerPledgeAllegiance, us, 1080), 0u);
}

TEST_F(Answers, MobilizingForAComputerLiegeTurnsOnLoyaltyAboveThreeTenths) {
  auto* liege = Land<CAICountry>(1278, 131, 0, GetKingdomTier());
  auto* us = Land<CAICountry>(1149, 105);
  SetLiege(us->GetRuler(), liege->GetRuler());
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
  us->GetRuler()->MakeRival(*liege->GetRuler());
  for (uint32_t seed : SeedsDrawing({0, 50, 99}))
    EXPECT_EQ(Ask(&CAICountry::AnswerRevokeTitle, us, 1278, seed), 1u) << seed;
  // With a county of his own the score is the rivalry's -25 and the demesne's: refused.
  CTitle::Get(121)->SetHolder(liege->GetRuler());
  EXPECT_EQ(Ask(&CAICountry::AnswerRevokeTitle, us, 1278), 0u);
}

TEST_F(Answers, AllianceFromAComputerSenderIsAcceptedUnlessVetoed) {
  auto* us = Land<CAICountry>(1149, 105);
  auto* sender = Land<CAICountry>(1080, 121);
  for (uint32_t seed : SeedsDrawing({0, 99}))
    EXPECT_EQ(Ask(&CAICountry::AnswerAlliance, us, 1080, seed), 1u) << seed;

  // Our ruler's one alliance is taken: S = -1, then +25 for a friendly sender: 24.
  CCharacter* ally = Character(1240);
  us->GetRuler()->allies.AddTail(ally);
  sender->GetRuler()->MakeFriend(*us->GetRuler());
  const std::vector<int> draws = {0, 23, 24, 99};
  const std::vector<uint32_t> seeds = SeedsDrawing(draws);
  for (size_t i = 0; i < draws.size(); ++i)
    EXPECT_EQ(Ask(&CAICountry::AnswerAlliance, us, 1080, seeds[i]), draws[i] < 24 ? 1u : 0u) << draws[i];
  sender->GetRuler()->EndFriendship(*us->GetRuler());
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
    EXPECT_EQ(GameRandom().State(), 7u);
    // A computer sender is not helped by it: its answer is drawn.
    GameRandom().Seed(7);
    PlainRequest fromComputer(1278, us->GetCountryId());
    (us->*kind)(fromComputer);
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
  us->GetRuler()->score = CScoreTriple(0.0f, 0.0f, 0.0f);
  sender->GetRuler()->score = CScoreTriple(5000.0f, 0.0f, 0.0f);  // our demand: 10
  CountryHooks().spareStrength = [](uint32_t id) { return id == 1149 ? 10.0f : 1.0f; };
  CWar* war = War(sender, us);
  AtWar(sender, us);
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
    if (c.fought && war->GetBattleResults().IsEmpty()) war->AddBattleResult(new CBattleResult);
    if (!c.fought) {
      GetWarList().DestroyAll();
      war = War(sender, us);
      war->startDate = today;
      war->startDate.AddDays(-c.days);
    }
    CPeaceTerms terms(war, sender->GetRuler(), us->GetRuler());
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
  EXPECT_EQ(declarations, (std::vector<CDeclaration>{{1278, 1080, 1, 0}}));

  // As the liege's vassal the second flag is set instead.
  declarations.clear();
  liege->ConsiderJoiningWar(vassal, outsider, false);
  EXPECT_EQ(declarations, (std::vector<CDeclaration>{{1278, 1080, 0, 1}}));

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
    EXPECT_EQ(GameRandom().State(), 1u) << c.what;
    c.undo();
  }
}

}  // namespace
