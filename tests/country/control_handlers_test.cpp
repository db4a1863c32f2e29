// The country's handlers of provinces changing hands and of battles won: crusade rewards, the rebels
// handing land back, the Mongol hordes taking counties, and the notices of a battle.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character/title.h"
#include "character/trait_ids.h"
#include "core/culture.h"
#include "country/country_handler_hooks.h"
#include "events/event_catalogue.h"
#include "military/military_hooks.h"
#include "military/unit.h"
#include "realm_world.h"
#include "support/raw_event.h"

namespace {
namespace control_handlers_test {

namespace {

// Fixture on the populated realm world. Its constructor routes the country's messages into the
// messages list, and its destructor puts default hook tables back, because the lambda holds this
// and must not be called once the fixture has gone.
class ControlHandlers : public RealmWorld {
protected:
  ControlHandlers() {
    Populate();
    CountryHandlerHooks().sendMessage = [this](uint32_t type, uint32_t country, const char*, const char*, const char*,
                                               const char*, uint32_t) { messages.push_back({type, country}); };
  }
  ~ControlHandlers() override {
    CountryHandlerHooks() = CCountryHandlerHooks();
    MilitaryHooks() = CMilitaryHooks();
  }
  // A realm of one religion with its ruler (and the counties given).
  CCountry* Faithful(uint32_t id, uint32_t religion, std::vector<uint32_t> counties = {}) {
    CCountry* c = Realm(id, GetKingdomTier(), counties);
    c->GetRuler()->religion = religion;
    return c;
  }
  // Turns a crusade on and gives it a target weight. The lambda ignores the province it is asked
  // about, so with Crusade(10.0f) each province weighs 10, not just 122.
  void Crusade(float weight) {
    CountryHooks().crusadeActive = [] { return true; };
    MilitaryHooks().crusadeTargetWeight = [weight](uint32_t) { return weight; };
  }
  // Builds the event by hand and returns the handler's answer: the province number sits at offset
  // 20 and the commander's id fills offsets 24 to 31, the end of the 32 bytes. Without a commander
  // the null id is sent.
  static int Take(CCountry* taker, uint32_t province, const CCharacter* commander = nullptr) {
    RawEvent event(_CQZEVT_PROVCHANGECONTROL_, 32, taker->GetId());
    event.PutU32(20, province);
    event.PutId(24, commander ? commander->GetId() : NullObjectId);
    return taker->HandleEvent(event);
  }
  static CScoreTriple Score(const CCharacter* c) { return c->GetScore(); }

  struct Message {
    uint32_t type, country;
  };
  std::vector<Message> messages;
};

TEST_F(ControlHandlers, ACatholicCrusaderIsRewardedForTakingTheTargetFromAMuslim) {
  Crusade(10.0f);
  CCountry* selj = Faithful(1395, RELIGION_MUSLIM);
  GetProvince(122)->LinkController(selj);
  king->GainTrait(TRAIT_CRUSADER);
  CCharacter* general = Character(realm::FRAN);
  const CScoreTriple kingBefore = Score(king), generalBefore = Score(general);
  EXPECT_EQ(Take(fran, 122, general), 3);
  EXPECT_EQ(GetProvince(122)->GetController(), fran);
  EXPECT_FLOAT_EQ(Score(king).GetPrestige() - kingBefore.GetPrestige(), 500);
  EXPECT_FLOAT_EQ(Score(king).GetPiety() - kingBefore.GetPiety(), 1000);
  // The commander gets a tenth of what the king gets: 50 of 500 prestige and 100 of 1000 piety.
  EXPECT_FLOAT_EQ(Score(general).GetPrestige() - generalBefore.GetPrestige(), 50);
  EXPECT_FLOAT_EQ(Score(general).GetPiety() - generalBefore.GetPiety(), 100);
}

TEST_F(ControlHandlers, OnlyCatholicsWinOrPayInACrusade) {
  Crusade(10.0f);
  CCountry* selj = Faithful(1395, RELIGION_MUSLIM);
  CCountry* byza = Faithful(1271, RELIGION_ORTHODOX);
  struct Case {
    const char* what;
    CCountry* taker;
    CCountry* loser;
    // Counted in fifths of the expected change: -100 here means a loss of 500 prestige, since the
    // check below multiplies by 5.
    float loserPrestige;
  };
  const Case cases[] = {
      {"an orthodox winner gains nothing", byza, selj, 0},
      {"an orthodox loser pays nothing", selj, byza, 0},
      {"a catholic loser pays", selj, fran, -100},
  };
  for (const Case& c : cases) {
    fran->GetRuler()->GainTrait(TRAIT_CRUSADER);
    // The cases share one world, so the province goes back to the loser before each take, and
    // scores are compared with those read just before it.
    GetProvince(122)->LinkController(c.loser);
    const CScoreTriple taker = Score(c.taker->GetRuler()), loser = Score(c.loser->GetRuler());
    Take(c.taker, 122);
    EXPECT_FLOAT_EQ(Score(c.taker->GetRuler()).GetPrestige(), taker.GetPrestige()) << c.what;
    EXPECT_FLOAT_EQ(Score(c.loser->GetRuler()).GetPrestige() - loser.GetPrestige(), c.loserPrestige * 5) << c.what;
    EXPECT_EQ(GetProvince(122)->GetController(), c.taker) << c.what;
  }
}

TEST_F(ControlHandlers, TheRebelsHandAnOccupiedProvinceBackToItsOwner) {
  PlayerType[realm::FLAN] = Player::LocalHuman;
  GetProvince(105)->LinkController(flan);  // NORM's county, occupied
  Take(rebe, 105);
  // Control goes to NORM as the owner, not to the rebels who took the county, and the one message
  // goes to FLAN, the human who lost the occupation.
  EXPECT_EQ(GetProvince(105)->GetController(), norm);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].type, CountryMessage::ProvinceOccupied);
  EXPECT_EQ(messages[0].country, realm::FLAN);

  // Elsewhere the rebels keep what they take; the human who took it hears of his liberation.
  messages.clear();
  PlayerType[realm::FLAN] = 0;
  PlayerType[realm::REBE] = Player::LocalHuman;
  Take(rebe, 121);
  EXPECT_EQ(GetProvince(121)->GetController(), rebe);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].type, CountryMessage::ProvinceLiberated);

  // A province out of range or a handle of nobody changes nothing.
  EXPECT_EQ(Take(flan, 1004), 3);
  // The answer is 3 here just as for a take that succeeds, so a caller can't tell the two apart by
  // it.
  EXPECT_EQ(Take(flan, 0), 3);
}

TEST_F(ControlHandlers, AMongolCommanderTakesTheCountyOfAOneCountyVassal) {
  CCountry* horde = Faithful(1347, RELIGION_PAGAN);
  CCharacter* khan = horde->GetRuler();
  CCharacter* noyan = Character(1347, RELIGION_PAGAN);
  horde->RebuildCharacterList();
  // The count of 107 holds that one county under NORM, within FRAN; his army goes to FRAN.
  auto unit = std::make_unique<CUnit>(c107);
  unit->RegisterNew();
  c107->GetUnits().AddTail(unit.get());
  // Gives the province troops to lose, so that the total of 0 further down shows the taking has
  // emptied the regiment.
  GetProvince(107)->GetCurrentRegimentSize().Set(TroopMilitia, 300);

  Take(horde, 107, noyan);
  CTitle* county = CTitle::Get(107);
  EXPECT_EQ(county->GetCurrentHolder(), noyan);
  EXPECT_EQ(GetProvince(107)->GetController(), horde);
  EXPECT_EQ(GetProvince(107)->GetCurrentRegimentSize().Total(), 0);
  EXPECT_EQ(unit->GetOwner(), fran);
  EXPECT_TRUE(fran->GetUnits().Contains(unit.get()));
  EXPECT_FALSE(c107->GetUnits().Contains(unit.get()));
  ASSERT_NE(noyan->GetCountry(), horde) << "the commander rules a country of his own";
  // The handler created this country, so the test adds it to made for the fixture to clean up with
  // the others.
  made.push_back(noyan->GetCountry());
  EXPECT_EQ(noyan->GetCountry()->GetRuler(), noyan);
  EXPECT_EQ(county->GetLiegeTitleId(), khan->GetPrimaryTitle()->GetId());
  EXPECT_FLOAT_EQ(horde->badboy, 1.0f);
  // The unit belongs to this test's unique_ptr, so FRAN's list must drop it before the pointer
  // deletes it at the end of the scope.
  fran->GetUnits().Remove(unit.get());
}

TEST_F(ControlHandlers, ABattleWonTellsTheHumanLoserAndTheWinner) {
  struct Case {
    const char* what;
    uint32_t human;
    std::vector<uint32_t> expected;
  };
  const Case cases[] = {
      {"the human lost", realm::FLAN, {CountryMessage::BattleLost, CountryMessage::BattleWonOther}},
      {"the human won", realm::FRAN, {CountryMessage::BattleWon}},
  };
  for (const Case& c : cases) {
    // Leaves one human per case; a seat left over from the case before would bring extra messages.
    std::fill(std::begin(PlayerType), std::end(PlayerType), 0u);
    PlayerType[c.human] = Player::LocalHuman;
    messages.clear();
    // Two losers, the second past the bytes that came: only FLAN is read.
    RawEvent event(_CQZEVT_PROVBATTLEWON_, 32, fran->GetId());
    event.PutU32(20, 121);
    // Announces two losers, but the ids start at offset 28 with 4 bytes each, so the second would
    // begin at 32, where the event ends.
    event.PutU16(24, 2);
    event.PutU32(28, realm::FLAN);
    EXPECT_EQ(fran->HandleEvent(event), 3);
    std::vector<uint32_t> types;
    for (const Message& m : messages) types.push_back(m.type);
    EXPECT_EQ(types, c.expected) << c.what;
  }
}

}  // namespace

}  // namespace control_handlers_test
}  // namespace
