/*
 * Runs hand-built war, settlement, absorption and relation events through a country's handler, and
 * calls annexation directly, then reads the outcome from countries, rulers, provinces, the war
 * list and the scheduler's queue. The handler answers 3 for rejected events as well, so that value
 * proves nothing about the effect and each test inspects the state. Where a test must see calls
 * made on a country, it first swaps that country for a listening one. Claims are read from the
 * queue, so tests clear it just before the event that should post them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "character/relation.h"
#include "core/registry.h"
#include "core/text_database.h"
#include "country/army_handlers.h"
#include "events/event_catalogue.h"
#include "map/map_view.h"
#include "military/war.h"
#include "military/war_list.h"
#include "platform/message_box.h"
#include "platform/platform.h"

namespace {
namespace war_commands_test {

namespace {

// A country that notes the wars it hears of and the province changes it is asked to carry out.
class ListeningCountry : public CCountry {
public:
  void OnVassalWar(CCountry* at, CCountry* enemy) override { vassalWars.push_back({at, enemy}); }
  void OnVassalWarAlt(CCountry* at, CCountry* enemy) override { allyWars.push_back({at, enemy}); }
  // Only notes the province id at offset 20 and leaves the province alone, so ownership stays as
  // it was in tests using this class.
  int OnProvChangeOwner(CQZEvent& event) override {
    uint32_t province = 0;
    std::memcpy(&province, event.GetPayload() + 20, 4);
    provinces.push_back(province);
    return 0;
  }
  std::vector<std::pair<CCountry*, CCountry*>> vassalWars;
  std::vector<std::pair<CCountry*, CCountry*>> allyWars;
  std::vector<uint32_t> provinces;
};

// Layout: war handle at 20, attacker at 28, defender at 32, the two flags at 36 and 37. The caller
// picks the handle, so it can look the war up afterwards with CWar::FromId.
std::unique_ptr<RawEvent> SetupWar(const CObjectId& war, uint32_t attacker, uint32_t defender, uint8_t first = 0,
                                   uint8_t second = 0) {
  auto event = std::make_unique<RawEvent>(_CQZEVT_EXEC_SETUP_WAR_, 40);
  event->PutId(20, war);
  event->PutU32(28, attacker);
  event->PutU32(32, defender);
  event->GetPayload()[36] = first;
  event->GetPayload()[37] = second;
  return event;
}

CObjectId NewId() {
  CObjectId id;
  NewDynamicId(id);
  return id;
}

class WarCommands : public ArmyHandlerWorld {
protected:
  WarCommands() {
    FillWarSlots();
    CreateRelationList();
    // The vassal lists must be current before a war event, since the loyalty, claim and truce
    // rules depend on who is whose vassal.
    for (CCharacter* ruler : {king, duke, count, flanders}) ruler->RebuildVassalList();
  }
  ~WarCommands() override {
    // Wars are destroyed before the relation list is freed, and both before the base world goes.
    GetWarList().DestroyAll();
    FreeRelationList();
  }

  // Replaces the country of the id by a listening one ruled by the same ruler.
  ListeningCountry* Listening(CCountry*& country) {
    const uint32_t id = country->GetCountryId();
    CCharacter* ruler = country->GetRuler();
    std::vector<CProvince*> controlled;
    for (int32_t p = 0; p <= MaxProvinceId; ++p)
      if (CProvince* province = GetProvince(p); province && province->GetController() == country) {
        // Detached before the delete, or the province would keep pointing at a destroyed country.
        // The list remembers which ones to link to the new country.
        province->SetControllerRecord(nullptr);
        controlled.push_back(province);
      }
    const uint32_t capital = country->capital;
    // The country must be in made: erasing the end iterator is undefined. Left in the list, the
    // old pointer would dangle after the delete.
    made.erase(std::find(made.begin(), made.end(), country));
    delete country;
    auto* listening = Make<ListeningCountry>(id);
    listening->SetRulerRecord(ruler);
    listening->SetTier(GetDuchyTier());
    listening->RebuildCharacterList();
    listening->capital = capital;
    for (CProvince* province : controlled) province->LinkController(listening);
    country = listening;
    return listening;
  }

  // The claims posted, as (claimant, title) pairs.
  static std::set<std::pair<uint32_t, uint32_t>> PostedClaims() {
    std::set<std::pair<uint32_t, uint32_t>> claims;
    GetScheduler().ForEach([&](CQZEvent& e) {
      if (e.GetType() != 488) return;
      CObjectId claimant;
      uint32_t title = 0;
      std::memcpy(&claimant, e.GetPayload() + 20, sizeof claimant);
      std::memcpy(&title, e.GetPayload() + 28, 4);
      claims.insert({claimant.id, title});
    });
    return claims;
  }

  // Builds the expected pairs from the titles held at the time of the call. A holder without
  // titles gives an empty set, which would equal an empty queue; hence the separate checks that
  // claims were posted.
  static std::set<std::pair<uint32_t, uint32_t>> ClaimsOnTitles(const CCharacter* claimant, const CCharacter* holder) {
    std::set<std::pair<uint32_t, uint32_t>> claims;
    for (auto it = holder->GetTitles().Begin(); !it.IsEnd(); it.PostIncrement())
      claims.insert({claimant->GetId().id, it.GetElement()->GetId()});
    return claims;
  }
};

}  // namespace

// Breaking the truce costs 100 prestige, but only 10 once the duke, the king's vassal, is at war
// with the same partner. Gold and piety stay at 0.
TEST_F(WarCommands, TruceBreakingCostsPrestigeLessWhenAVassalFightsAlready) {
  EXPECT_EQ(king->GetTruceBreakCost(*flanders).GetPrestige(), 0.0f) << "no truce";
  king->AddTruce(*flanders);
  EXPECT_EQ(king->GetTruceBreakCost(*flanders).GetPrestige(), 100.0f);
  EXPECT_FALSE(king->HasVassalAtWarWith(*flanders));
  auto war = std::make_unique<CWar>(flanders->GetId(), duke->GetId());
  // Registered before the move: afterwards the list owns the war and the local pointer is null.
  war->Register(NewId());
  GetWarList().Add(std::move(war));
  EXPECT_TRUE(king->HasVassalAtWarWith(*flanders));
  EXPECT_FALSE(king->HasVassalAtWarWith(*duke)) << "the duke's war is not against the duke";
  const CScoreTriple cost = king->GetTruceBreakCost(*flanders);
  EXPECT_EQ(cost.GetPrestige(), 10.0f);
  EXPECT_EQ(cost.GetGold(), 0.0f);
  EXPECT_EQ(cost.GetPiety(), 0.0f);
}

TEST_F(WarCommands, WarOnATrucePartnerOrAnAllyBreaksTheTie) {
  struct Case {
    const char* name;
    std::function<void()> tie;
    float relation;
    float prestige;
  };
  // Any declaration lowers the relation by 100. A truce adds 50 to that and takes 100 prestige; an
  // alliance adds 20 and takes no prestige.
  const Case cases[] = {
      {"no tie", [] {}, -100.0f, 0.0f},
      {"truce", [&] { king->AddTruce(*flanders); }, -150.0f, -100.0f},
      {"alliance", [&] { king->AddRelation(*flanders, RelationKind::Alliance); }, -120.0f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GetWarList().DestroyAll();
    for (CCountry* country : {fran, flan}) {
      // The sum minus a country's own id is the other one's id, so one line resets both
      // directions. Without the reset the drops of earlier cases would add up.
      country->SetRelation(realm::FRAN + realm::FLAN - country->GetCountryId(), 0.0f);
      country->atWarWith.Clear();
    }
    king->score = CScoreTriple();
    c.tie();
    const CObjectId handle = NewId();
    EXPECT_EQ(Handle(fran, SetupWar(handle, realm::FRAN, realm::FLAN)), 3);
    EXPECT_FLOAT_EQ(fran->GetRelation(realm::FLAN), c.relation);
    EXPECT_FLOAT_EQ(flan->GetRelation(realm::FRAN), c.relation);
    EXPECT_FLOAT_EQ(king->GetScore().GetPrestige(), c.prestige);
    EXPECT_FALSE(king->HasTruceWith(*flanders));
    EXPECT_FALSE(king->IsAlliedWith(*flanders));
    CWar* war = CWar::FromId(handle);
    ASSERT_NE(war, nullptr);
    EXPECT_EQ(war->GetAttacker(), king);
    EXPECT_EQ(war->GetDefender(), flanders);
    EXPECT_EQ(war->type, 0u);
    EXPECT_EQ(war->startDate, today);
    EXPECT_TRUE(GetWarList().Holds(war));
    EXPECT_TRUE(fran->atWar && flan->atWar);
    EXPECT_TRUE(fran->atWarWith[realm::FLAN] && flan->atWarWith[realm::FRAN]);
  }
  EXPECT_TRUE(king->warOpponents.Contains(flanders));
  EXPECT_TRUE(flanders->warOpponents.Contains(king));
}

TEST_F(WarCommands, ADukeAttackingHisKingLeavesTheRealmAndTheKingClaimsHisTitles) {
  ListeningCountry* listening = Listening(fran);
  // Drops whatever building the world and swapping the country posted, leaving only claims caused
  // by the war.
  GetScheduler().Clear();
  EXPECT_EQ(Handle(norm, SetupWar(NewId(), realm::NORM, realm::FRAN)), 3);
  EXPECT_EQ(duke->GetLiege(), nullptr);
  EXPECT_EQ(PostedClaims(), ClaimsOnTitles(king, duke));
  EXPECT_FALSE(PostedClaims().empty());
  // The duke was no longer FRAN's vassal when the lieges were told.
  EXPECT_TRUE(listening->vassalWars.empty());

  // On a client nobody claims, and the duke leaves all the same.
  GetScheduler().Clear();
  // The first war has already taken the duke out of the realm, so the world is built anew before
  // the client's turn. The listening pointer belongs to the earlier world and is not used again.
  Depopulate();
  Populate();
  EventHooks().sessionExists = [] { return true; };
  EventHooks().sessionActive = [] { return true; };
  EXPECT_EQ(Handle(norm, SetupWar(NewId(), realm::NORM, realm::FRAN)), 3);
  EXPECT_EQ(duke->GetLiege(), nullptr);
  EXPECT_TRUE(PostedClaims().empty());
}

TEST_F(WarCommands, AKingAttackingHisDukeCostsEveryVassalHalfTheDukesLoyalty) {
  CCountry* bour = Realm(1041, GetDuchyTier(), {108, 109}, king);
  // The new duchy was added after the fixture built its lists; rebuilding makes its ruler one of
  // the vassals who lose loyalty.
  fran->RebuildVassals();
  duke->SetLoyalty(0.8f);
  bour->GetRuler()->SetLoyalty(0.9f);
  count->SetLoyalty(0.7f);
  GetScheduler().Clear();
  EXPECT_EQ(Handle(fran, SetupWar(NewId(), realm::FRAN, realm::NORM)), 3);
  // Half of the duke's 0.8 is 0.4, and that amount is taken from each direct vassal: the duke
  // drops to 0.4 and the other duke from 0.9 to 0.5. It is not half of each one's own loyalty.
  EXPECT_FLOAT_EQ(duke->GetLoyalty(), 0.4f);
  EXPECT_FLOAT_EQ(bour->GetRuler()->GetLoyalty(), 0.5f);
  EXPECT_FLOAT_EQ(count->GetLoyalty(), 0.7f) << "the duke's own vassal";
  EXPECT_EQ(duke->GetLiege(), nullptr);
  EXPECT_EQ(PostedClaims(), ClaimsOnTitles(king, duke));
}

// The claimant is the king, above both sides, although the count's direct liege is the duke.
TEST_F(WarCommands, TheKingClaimsTheTitlesOfAVassalAttackingAnother) {
  CCountry* bour = Realm(1041, GetDuchyTier(), {108, 109}, king);
  GetScheduler().Clear();
  EXPECT_EQ(Handle(c107, SetupWar(NewId(), realm::C107, 1041)), 3);
  // The count attacks another of the king's dukes: the king claims the count's titles, nobody leaves.
  EXPECT_EQ(count->GetLiege(), duke);
  EXPECT_EQ(bour->GetRuler()->GetLiege(), king);
  EXPECT_EQ(PostedClaims(), ClaimsOnTitles(king, count));
  EXPECT_FALSE(PostedClaims().empty());

  // A client leaves the claims to the host.
  GetScheduler().Clear();
  EventHooks().sessionExists = [] { return true; };
  EventHooks().sessionActive = [] { return true; };
  // The same war can be declared again without rebuilding the world, because nobody left the realm
  // the first time. Only the handle has to be new.
  EXPECT_EQ(Handle(c107, SetupWar(NewId(), realm::C107, 1041)), 3);
  EXPECT_TRUE(PostedClaims().empty());
}

TEST_F(WarCommands, ATypeTwoWarWithinOneFaithCostsForDivisionsInTheDefendersLand) {
  ListeningCountry* defender = Listening(flan);
  // Listening needs a variable it can redirect, so each new realm is stored before it is swapped.
  CCountry* ally = Realm(1041, GetDuchyTier(), {108});
  ListeningCountry* attackerAlly = Listening(ally);
  CCountry* defenderAllyCountry = Realm(1029, GetDuchyTier(), {109});
  ListeningCountry* defenderAlly = Listening(defenderAllyCountry);
  king->allies.AddTail(attackerAlly->GetRuler());
  flanders->allies.AddTail(defenderAlly->GetRuler());
  flanders->religion = 1;  // orthodox: one faith with the catholic king
  // Three divisions stand in the defender's provinces 121 and 122; the fourth, in 101, is not on
  // the defender's land and must not count.
  Army(fran, 121, {100, 100});
  Army(fran, 122, {100});
  Army(fran, 101, {100});
  king->score = CScoreTriple(0, 500, 0);
  fran->badboy = 2.0f;
  const CObjectId handle = NewId();
  EXPECT_EQ(Handle(fran, SetupWar(handle, realm::FRAN, realm::FLAN, 0, 1)), 3);
  EXPECT_EQ(CWar::FromId(handle)->type, 2u);
  // Three divisions at 1 badboy and 50 prestige each: 2 + 3 = 5 here, and 500 - 150 = 350 below.
  EXPECT_FLOAT_EQ(fran->badboy, 5.0f);
  EXPECT_FLOAT_EQ(king->GetScore().GetPrestige(), 350.0f);
  EXPECT_TRUE(attackerAlly->allyWars.empty()) << "the attacker's allies are not called";
  // Each call names the side the ally belongs to first and the enemy second.
  EXPECT_EQ(defenderAlly->allyWars, (std::vector<std::pair<CCountry*, CCountry*>>{{defender, fran}}));

  // Of another faith, or with the first flag, it costs nothing; the attacker's allies are called then.
  flanders->religion = 2;
  // Faith and flags change together here. Badboy staying at 5 shows that this second war added
  // nothing to the first one's cost.
  EXPECT_EQ(Handle(fran, SetupWar(NewId(), realm::FRAN, realm::FLAN, 1, 0)), 3);
  EXPECT_FLOAT_EQ(fran->badboy, 5.0f);
  EXPECT_EQ(attackerAlly->allyWars, (std::vector<std::pair<CCountry*, CCountry*>>{{fran, defender}}));
}

// One message goes out per declaration, and its type depends on whether the local human is the
// defender, the attacker or neither. The sound plays only when the human is one of the two sides.
TEST_F(WarCommands, TheDeclarationIsAnnouncedToWhoeverPlaysHere) {
  struct Case {
    const char* name;
    uint32_t human;
    uint32_t type;
    bool sound;
  };
  const Case cases[] = {
      {"defender", realm::FLAN, CountryMessage::DeclaredWar, true},
      {"attacker", realm::FRAN, CountryMessage::WeDeclaredWar, true},
      {"neither", 0, CountryMessage::DeclaredWarOther, false},
  };
  const std::set<std::string> badWords = {
      TextDatabase().GetText("MESS_BADWORDS1"), TextDatabase().GetText("MESS_BADWORDS2"),
      TextDatabase().GetText("MESS_BADWORDS3"), TextDatabase().GetText("MESS_BADWORDS4")};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::fill(std::begin(PlayerType), std::end(PlayerType), 0u);
    // Id 0 in the last row means no human at all, so the table stays cleared.
    if (c.human) PlayerType[c.human] = Player::LocalHuman;
    messages.clear();
    sound_->played.clear();
    EXPECT_EQ(Handle(fran, SetupWar(NewId(), realm::FRAN, realm::FLAN)), 3);
    ASSERT_EQ(messages.size(), 1u);
    const SentMessage& m = messages[0];
    EXPECT_EQ(m.type, c.type);
    EXPECT_EQ(m.country, realm::FRAN);
    if (c.type == CountryMessage::DeclaredWar) {
      // The insult is one of four texts, so the test accepts any of them instead of a fixed one.
      EXPECT_EQ(badWords.count(m.texts[0]), 1u) << m.texts[0];
      EXPECT_EQ(m.texts[1], fran->GetName());
      EXPECT_EQ(m.gotoProvince, 101u);
    } else if (c.type == CountryMessage::WeDeclaredWar) {
      EXPECT_EQ(m.texts[1], flanders->FormatDisplayName());
    } else {
      EXPECT_EQ(m.texts[0], fran->GetName());
      EXPECT_EQ(m.texts[2], flan->GetName());
    }
    EXPECT_EQ(sound_->played, c.sound ? std::vector<int>{CountrySound::DeclarationOfWar} : std::vector<int>{});
  }
  // If the database gave this text for the keys, the lookup in badWords would still succeed, so
  // the four entries are checked to be real.
  for (const std::string& text : badWords) EXPECT_NE(text, "UNKNOWN STRING WANTED\n");
}

// One valid war is set up first; every bad event after it must leave the count at 1. The events
// are handled by a country on neither side of most of them, as the sides come from the payload.
TEST_F(WarCommands, AWarNeedsBothRulersAndAFreeHandle) {
  const CObjectId taken = NewId();
  EXPECT_EQ(Handle(fran, SetupWar(taken, realm::FRAN, realm::FLAN)), 3);
  ASSERT_EQ(GetWarList().Count(), 1u);
  CCountry* empty = Make(1300);
  struct Case {
    const char* name;
    std::unique_ptr<RawEvent> event;
  };
  std::vector<Case> cases;
  cases.push_back({"a country without ruler", SetupWar(NewId(), 1300, realm::FRAN)});
  cases.push_back({"no such country", SetupWar(NewId(), realm::FRAN, 1299)});
  cases.push_back({"an id beyond the table", SetupWar(NewId(), 5000, realm::FRAN)});
  cases.push_back({"a handle in use", SetupWar(taken, realm::NORM, realm::FLAN)});
  cases.push_back({"the null handle", SetupWar(NullObjectId, realm::NORM, realm::FLAN)});
  auto shortEvent = SetupWar(NewId(), realm::NORM, realm::FLAN);
  cases.push_back({"short", std::make_unique<RawEvent>(_CQZEVT_EXEC_SETUP_WAR_, 36)});
  // Copies the handle and both country ids, 20 + 16 = 36 bytes, so the event lacks only the flags
  // and can be refused for its size alone.
  std::memcpy(cases.back().event->GetPayload() + 20, shortEvent->GetPayload() + 20, 16);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Handle(empty, *c.event), 3);
    EXPECT_EQ(GetWarList().Count(), 1u);
    EXPECT_FALSE(norm->atWarWith[realm::FLAN]);
    EXPECT_FLOAT_EQ(norm->GetRelation(realm::FLAN), 0.0f);
  }
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 0);
}

// Lists of province ids start at 40, 60, 80 and 100, with 20 bytes or five ids each. The first
// goes to the handling country, the second to the country named at 28; the third and fourth only
// mark cessions.
TEST_F(WarCommands, SettlementMovesOnlyTheListedProvinces) {
  ListeningCountry* self = Listening(fran);
  ListeningCountry* other = Listening(flan);
  auto settlement = std::make_unique<RawEvent>(_CQZEVT_DIPLOMATIC_EVENT_, 168);
  settlement->PutU32(20, 21);
  settlement->PutU32(24, 2);
  settlement->PutU32(28, realm::FLAN);
  settlement->PutU32(40, 121);
  settlement->PutU32(44, uint32_t(-5));  // negative: empty
  // Placed behind a negative and an unset slot: an empty entry is skipped and does not end the
  // list.
  settlement->PutU32(52, 122);
  settlement->PutU32(60, 104);   // second list: to the other country
  settlement->PutU32(80, 111);   // third: ceded to this country
  settlement->PutU32(100, 112);  // fourth: ceded to the other
  settlement->PutU32(120, 7);    // fifth: a gain of advances nobody receives
  // Listed nowhere in the event, so this cession has to survive.
  GetProvince(113)->SetCededTo(99);
  EXPECT_EQ(Handle(self, settlement), 3);
  EXPECT_EQ(self->provinces, (std::vector<uint32_t>{121, 122}));
  EXPECT_EQ(other->provinces, std::vector<uint32_t>{104});
  EXPECT_EQ(GetProvince(111)->GetCededTo(), realm::FRAN);
  EXPECT_EQ(GetProvince(112)->GetCededTo(), realm::FLAN);
  EXPECT_EQ(GetProvince(113)->GetCededTo(), 99u);
  EXPECT_EQ(GetProvince(121)->GetOwner(), flan) << "owners follow the county titles";

  // Any province off the map spoils the whole settlement; so does an unknown country.
  for (const auto& [offset, value] : {std::pair<size_t, uint32_t>{60, 1004}, {28, 1423}, {28, 1300}}) {
    auto damaged = std::make_unique<RawEvent>(_CQZEVT_DIPLOMATIC_EVENT_, 168);
    std::memcpy(damaged->GetPayload() + 20, settlement->GetPayload() + 20, 148);
    damaged->PutU32(offset, value);
    self->provinces.clear();
    other->provinces.clear();
    // Reset from the valid run, so a cession applied by the damaged event would be noticed.
    GetProvince(111)->SetCededTo(0);
    EXPECT_EQ(Handle(self, damaged), 3);
    EXPECT_TRUE(self->provinces.empty());
    EXPECT_TRUE(other->provinces.empty());
    EXPECT_EQ(GetProvince(111)->GetCededTo(), 0u);
  }
}

TEST_F(WarCommands, ACountryAbsorbedByItsOwnEventLivesUntilItsHandlerReturns) {
  // The king takes both county titles first, and the home province moves to 101, so the absorbed
  // ruler keeps no tie to the two provinces through these.
  for (uint32_t id : {121u, 122u}) world->SetHolder(*world->GetTitle(id), king);
  flanders->homeProvince = 101;
  auto absorb = std::make_unique<RawEvent>(_CQZEVT_DIPLOMATIC_EVENT_, 168);
  absorb->PutU32(20, 14);
  absorb->PutU32(28, realm::FRAN);
  CCountry* gone = flan;
  // The event destroys this country, so it must leave the fixture's list beforehand. Afterwards
  // gone and flan both dangle; only the country table and the provinces may be read.
  made.erase(std::find(made.begin(), made.end(), gone));
  EXPECT_EQ(Handle(gone, absorb), 3);
  EXPECT_EQ(Countries[realm::FLAN], nullptr);
  EXPECT_EQ(GetProvince(121)->GetController(), fran);
}

TEST_F(WarCommands, RelationChangesOnlyTowardsLivingCountries) {
  struct Case {
    const char* name;
    uint16_t size;
    float change;
    uint32_t country;
    float expected;
  };
  // A valid change is added in both directions: 0 - 30 = -30 on each side. NaN and infinity are
  // refused, since once added they would stay in the relation through later additions.
  const Case cases[] = {
      {"a change", 32, -30.0f, realm::FLAN, -30.0f},
      {"short", 28, -30.0f, realm::FLAN, 0.0f},
      {"not a number", 32, std::numeric_limits<float>::quiet_NaN(), realm::FLAN, 0.0f},
      {"infinite", 32, std::numeric_limits<float>::infinity(), realm::FLAN, 0.0f},
      {"no such country", 32, -30.0f, 1300, 0.0f},
      {"an id beyond the table", 32, -30.0f, 99999, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fran->SetRelation(realm::FLAN, 0.0f);
    flan->SetRelation(realm::FRAN, 0.0f);
    auto event = std::make_unique<RawEvent>(_CQZEVT_EXEC_RELATION_, c.size);
    event->PutF32(20, c.change);
    // A 28-byte event ends where the country id would start, so writing it would run past the
    // payload.
    if (c.size >= 32) event->PutU32(28, c.country);
    EXPECT_EQ(Handle(fran, event), 3);
    EXPECT_FLOAT_EQ(fran->GetRelation(realm::FLAN), c.expected);
    EXPECT_FLOAT_EQ(flan->GetRelation(realm::FRAN), c.expected);
  }
}

TEST_F(WarCommands, AnnexationDissolvesTheOtherCountryAndRedrawsTheMap) {
  for (uint32_t id : {121u, 122u}) world->SetHolder(*world->GetTitle(id), king);
  flanders->homeProvince = 101;
  int refreshed = 0;
  CountryHandlerHooks().refreshView = [&] { ++refreshed; };
  CCountry* gone = flan;
  made.erase(std::find(made.begin(), made.end(), gone));
  const uint32_t redraws = CMapView::MapRedrawCounter();
  // The absorbing country comes first, the one to dissolve second. As with events, the result is 3
  // even when nothing happens, as the last call shows.
  EXPECT_EQ(fran->AnnexCountry(realm::FRAN, realm::FLAN, 0), 3);
  EXPECT_EQ(Countries[realm::FLAN], nullptr);
  EXPECT_EQ(GetProvince(122)->GetController(), fran);
  EXPECT_EQ(refreshed, 1);
  EXPECT_NE(CMapView::MapRedrawCounter(), redraws);
  // Nothing for an absorbing country that does not exist.
  EXPECT_EQ(norm->AnnexCountry(1300, realm::NORM, 0), 3);
  EXPECT_EQ(Countries[realm::NORM], norm);
  // Still 1 from the first annexation: the refused one must not refresh the view.
  EXPECT_EQ(refreshed, 1);
}

}  // namespace war_commands_test
}  // namespace
