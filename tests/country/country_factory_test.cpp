// Countries made by player type, countries for county holders, the capital, and dissolution.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "app/game_hooks.h"
#include "core/owning_list.h"
#include "events/event_catalogue.h"
#include "events/posting.h"
#include "events/qz_event.h"
#include "events/simple_event.h"
#include "military/unit.h"
#include "platform/random.h"
#include "realm_world.h"

namespace {
namespace country_factory_test {

namespace {

// Keeps the list's order, so comparing the result with a vector checks the sequence as well as the
// contents.
std::vector<uint32_t> Ids(const CList<uint32_t>& list) {
  std::vector<uint32_t> ids;
  for (auto it = list.Begin(); !it.IsEnd(); it.PostIncrement()) ids.push_back(it.GetElement());
  return ids;
}

// A country that says which maker built it.
class MadeBy : public CCountry {
public:
  explicit MadeBy(const char* maker) : maker(maker) {}
  // The pointer is stored, not the text. The makers below pass string literals, which outlive any
  // country.
  const char* maker;
};

// Tests put a factory-made country on the made list with Adopt, and strike it off with Forget once
// dissolution has freed it. A freed country left there would be a dangling pointer for whoever
// walks the list next.
class CountryFactory : public RealmWorld {
protected:
  // Takes over the country the factory made under the id.
  CCountry* Adopt(uint32_t id) {
    CCountry* country = Countries[id];
    // The search makes a second Adopt of the same country harmless. An empty slot adds nothing and
    // returns null, so Adopt also serves to check that an id is free.
    if (country && std::find(made.begin(), made.end(), country) == made.end()) made.push_back(country);
    return country;
  }
  // Forgets a country that dissolution freed.
  void Forget(CCountry* country) { made.erase(std::remove(made.begin(), made.end(), country), made.end()); }

  // True gives a session that exists and is active but is hosted elsewhere, false gives no
  // session. The lambdas copy the flag because they are called after this function has returned.
  static void Client(bool client) {
    EventHooks().sessionExists = [client] { return client; };
    EventHooks().sessionActive = [client] { return client; };
    EventHooks().sessionIsHost = [] { return false; };
  }
};

TEST_F(CountryFactory, EachPlayerTypeHasItsMaker) {
  CCountryHooks& hooks = CountryHooks();
  hooks.makeComputerCountry = [] { return std::make_unique<MadeBy>("computer"); };
  hooks.makeMainInterface = [] { return std::make_unique<MadeBy>("interface"); };
  hooks.makeRebelCountry = [] { return std::make_unique<MadeBy>("rebels"); };
  int flags = 0, counters = 0;
  hooks.loadMapFlag = [&](CCountry&) { ++flags; };
  hooks.rebuildCounterImage = [&](CCountry&) { ++counters; };
  struct Case {
    uint32_t type;
    bool client;
    const char* maker;  // null: a plain country
  };
  // The session matters to type 0 alone: its maker runs without a session, while a client gets a
  // plain country. Types 1 and 4 use their maker in both states, and 2, 3 and 9 have none.
  const Case cases[] = {
      {0, false, "computer"}, {0, true, nullptr},  {1, false, "interface"}, {1, true, "interface"},
      {2, false, nullptr},    {2, true, nullptr},  {3, false, nullptr},     {3, true, nullptr},
      {4, false, "rebels"},   {4, true, "rebels"}, {9, false, nullptr},
  };
  // Counts up from 1300 to 1310, so no case finds the country of an earlier one in its slot.
  uint32_t id = 1300;
  for (const Case& c : cases) {
    // Player type and session must be in place before CreateCountry, because the choice of maker
    // depends on both.
    PlayerType[id] = c.type;
    Client(c.client);
    CreateCountry(id);
    CCountry* country = Adopt(id);
    ASSERT_TRUE(country);
    auto* madeBy = dynamic_cast<MadeBy*>(country);
    // The cast gives null for a plain CCountry, and EXPECT_STREQ takes two null pointers as equal.
    // A row with a null maker therefore fails if any maker ran.
    EXPECT_STREQ(madeBy ? madeBy->maker : nullptr, c.maker) << "type " << c.type << (c.client ? " on a client" : "");
    EXPECT_EQ(country->GetId(), CObjectId(ObjectKind::Country, int32_t(id)));
    EXPECT_STREQ(country->tag, IdToTag(id));
    EXPECT_STREQ(country->displayName, GetCountryName(id));
    ++id;
  }
  EventHooks().sessionExists = nullptr;
  // One call for each of the eleven rows: plain countries take a flag and a counter just like
  // those from a maker.
  EXPECT_EQ(flags, 11);
  EXPECT_EQ(counters, 11);
  EXPECT_EQ(Countries[realm::FRAN], nullptr);
  CreateCountry(realm::FRAN);
  EXPECT_EQ(Adopt(realm::FRAN)->flagPalette.colours, GetCountryTag(realm::FRAN)->flag.colours);
}

TEST_F(CountryFactory, TheTutorialInterfaceReadsItsTable) {
  // A value no maker call is expected to pass, so an unchanged string shows that the tutorial
  // maker did not run.
  std::string file = "?";
  CountryHooks().makeTutorialInterface = [&](const char* name) {
    file = name;
    return std::make_unique<MadeBy>("tutorial");
  };
  // Without scenario information, no tutorial.
  PlayerType[1300] = Player::LocalHuman;
  CreateCountry(1300);
  Adopt(1300);
  EXPECT_EQ(file, "?");
}

// The steps build on each other: each country made here occupies an id and so decides which id the
// next call can get.
TEST_F(CountryFactory, HoldersGetAFreeId) {
  Populate();
  CTitle* vexin = world->GetTitle(103);
  // The county 103 is what makes this list acceptable. The FRAN title alone is refused further
  // down.
  std::vector<CTitle*> titles{world->GetTitle(realm::FRAN), vexin};
  CCountry* own = CreateCountryForHolder(titles, courtier, 1300);
  ASSERT_TRUE(own);
  Adopt(1300);
  EXPECT_EQ(own->GetCountryId(), 1300u) << "the preferred id while it is free";
  EXPECT_EQ(own->GetRuler(), courtier);
  EXPECT_EQ(courtier->GetCountryIndex(), 1300u);

  CCharacter* second = Character(realm::FRAN);
  EXPECT_EQ(Adopt(1421), nullptr);
  // FRAN already has its country, so the preferred id cannot be used and the search falls back to
  // 1421.
  CCountry* next = CreateCountryForHolder(titles, second, realm::FRAN);
  ASSERT_TRUE(next);
  EXPECT_EQ(next->GetCountryId(), 1421u) << "a taken preferred id gives U019";
  Adopt(1421);
  // With 0 as the preferred id and 1421 now occupied, the search steps down to 1420.
  CCountry* third = CreateCountryForHolder(titles, Character(realm::FRAN), 0);
  EXPECT_EQ(third->GetCountryId(), 1420u) << "then the next free id below";
  Adopt(1420);

  EXPECT_EQ(CreateCountryForHolder({world->GetTitle(realm::FRAN)}, courtier, 1301), nullptr) << "no county";
  EXPECT_EQ(Countries[1301], nullptr);

  // Every id taken: nothing is made and the holder stays.
  std::vector<std::unique_ptr<CCountry>> filler;
  // Fills the gaps from id 1 upwards and leaves existing countries in place. The filler vector
  // owns the new objects, while Countries is handed bare pointers.
  for (uint32_t id = 1; id < CountryTagCount; ++id)
    if (!Countries[id]) {
      filler.push_back(std::make_unique<CCountry>());
      Countries.Set(id, filler.back().get());
    }
  CCharacter* last = Character(realm::FRAN);
  EXPECT_EQ(CreateCountryForHolder(titles, last, 0), nullptr);
  EXPECT_EQ(last->GetCountryIndex(), realm::FRAN);
  // The filler countries are freed when the vector goes out of scope, so their slots are emptied
  // first. Comparing pointers spares the slots of the real countries.
  for (uint32_t id = 1; id < CountryTagCount; ++id)
    for (auto& f : filler)
      if (Countries[id] == f.get()) Countries.Set(id, nullptr);
}

TEST_F(CountryFactory, TheCapitalIsTheBestOfTheDemesne) {
  Populate();
  fran->capital = 101;
  // The choice is made among the counties the ruler himself holds, so an empty set leaves no
  // candidate and 101 stays.
  SetCounties(king, {});
  fran->ChooseCapital();
  EXPECT_EQ(fran->capital, 101u) << "kept without demesne";
  EXPECT_EQ(fran->actingCapital, 101u);

  SetCounties(king, {112});
  fran->ChooseCapital();
  EXPECT_EQ(fran->capital, 112u) << "the only county, whatever its score";

  // Home tags weigh most: 101-104 and 114 are DFRA's, all of them FRAN's kingdom.
  SetCounties(king, {111, 112, 101});
  // The step before left 112 as the capital. Without this reset the tenfold weight would go to 112
  // instead of 101.
  fran->capital = 101;
  fran->ChooseCapital();
  EXPECT_EQ(fran->capital, 101u) << "the present capital counts ten times";

  // Equal scores: the first wins. A ruler of another culture and religion than every province.
  king->culture = 49;
  king->religion = 4;
  CCountry* plain = Realm(1300, GetDuchyTier(), {});
  // The order matters: 700 comes first, and 701 with the same score must not displace it.
  SetCounties(plain->GetRuler(), {700, 701});
  plain->ChooseCapital();
  EXPECT_EQ(plain->capital, 700u) << "both score 1";
}

TEST_F(CountryFactory, DissolutionIsRefusedForRebelsAndMissingCountries) {
  Populate();
  // The country the method is called on absorbs, and the id passed names the country to be
  // dissolved.
  fran->DissolveInto(realm::REBE, 0);
  EXPECT_EQ(Countries[realm::REBE], rebe);
  // No country exists under 1300, so the call has to return without touching the empty slot.
  fran->DissolveInto(1300, 0);
  // A ruler who still holds a county keeps his country; only the titles before it are taken.
  CTitle* normandy = world->GetTitle(realm::NORM);
  // The duke's titles are taken in order: the duchy goes first, then 105 stops the process. The
  // refusal thus comes after a title has already been lost.
  fran->DissolveInto(realm::NORM, 0);
  EXPECT_EQ(Countries[realm::NORM], norm);
  EXPECT_EQ(normandy->GetCurrentHolder(), nullptr) << "the duchy before the first county";
  EXPECT_EQ(Counties(duke), (std::vector<uint32_t>{105, 106}));
  EXPECT_EQ(duke->GetCountryIndex(), realm::NORM);
}

TEST_F(CountryFactory, AnnexedCountyGoesToItsLiege) {
  Populate();
  c107->capital = 107;
  // Leaves the count without a county. Otherwise he would keep his country, as the duke of
  // Normandy does in the test before.
  world->SetHolder(*world->GetTitle(107), duke);
  GetProvince(107)->LinkController(c107);  // the grant took the province along; the count keeps it here
  EXPECT_EQ(GetProvince(107)->GetController(), c107);
  int disbanded = 0;
  CountryHooks().recheckCountryUnits = [&](CCountry&) { ++disbanded; };
  norm->DissolveInto(realm::C107, 0);
  // The country is already freed here. Forget compares addresses and does not look into the
  // object.
  Forget(c107);
  EXPECT_EQ(Countries[realm::C107], nullptr);
  EXPECT_EQ(count->GetCountryIndex(), realm::NONE) << "home lies in the absorbing country";
  EXPECT_EQ(GetProvince(107)->GetController(), norm);
  EXPECT_FALSE(norm->controlledProvinces.IsEmpty());
  EXPECT_EQ(disbanded, 5) << "every other live country";
  // C107 was a vassal of the absorbing country, so its entry must go too, or the list would keep
  // naming a dissolved country.
  EXPECT_EQ(Ids(norm->vassals), std::vector<uint32_t>{});
  EXPECT_EQ(norm->capital, 105u) << "the absorbing country chooses its capital";
}

TEST_F(CountryFactory, ARulerWithoutCountyLeavesForKinOrNone) {
  struct Case {
    const char* name;
    bool fatherInFlan, fatherInAbsorber, titledCourtier;
    uint32_t rulerGoesTo;
    bool survives;
  };
  const Case cases[] = {
      {"to his father's country", true, false, false, realm::FLAN, false},
      {"a father in the absorbing country sends him to NONE", false, true, false, realm::NONE, false},
      {"a titled courtier takes the seat", false, false, true, realm::NONE, true},
  };
  // Dissolution changes the world for good, so each round populates it afresh and clears it at the
  // end.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Populate();
    // NORM's duke gives up his counties; he dissolves his own country.
    for (uint32_t id : {105u, 106u}) world->SetHolder(*world->GetTitle(id), nullptr);
    CCharacter* father = Character(c.fatherInFlan ? realm::FLAN : realm::NORM);
    // In the third case the father exists but is not linked to the duke, so he has no influence on
    // where the duke goes.
    if (c.fatherInFlan || c.fatherInAbsorber) duke->father = father->GetId();
    CCharacter* heir = nullptr;
    if (c.titledCourtier) {
      heir = Character(realm::NORM);
      Title(1200, GetDuchyTier(), heir);
    }
    // The address is taken before the call, so that the right entry can be struck off if the
    // country is freed.
    CCountry* dissolved = norm;
    norm->DissolveInto(realm::NORM, 0);
    EXPECT_EQ(duke->GetCountryIndex(), c.rulerGoesTo);
    EXPECT_EQ(Countries[realm::NORM] != nullptr, c.survives);
    if (c.survives) {
      EXPECT_EQ(norm->GetRuler(), heir);
    } else {
      Forget(dissolved);
    }
    Depopulate();
  }
}

TEST_F(CountryFactory, CourtiersGoHomeUnlessTheFaithOrAFeudBarsThem) {
  Populate();
  // Both counties pass to the absorbing ruler, which leaves the duke landless and lets NORM be
  // dissolved.
  for (uint32_t id : {105u, 106u}) world->SetHolder(*world->GetTitle(id), fran->GetRuler());
  CCharacter* pious = Character(realm::NORM);
  // The four courtiers share the home province 121, so FLAN is the destination considered for
  // each. Differences in where they end up come from faith or feud.
  pious->homeProvince = 121;  // FLAN
  CCharacter* heathen = Character(realm::NORM, 2);
  heathen->homeProvince = 121;
  CCharacter* feuding = Character(realm::NORM);
  feuding->homeProvince = 121;
  world->rivals.insert({feuding, flanders});
  CCharacter* ward = Character(realm::NORM);
  ward->homeProvince = 121;
  ward->GainTrait(TRAIT_FOSTERLING);
  std::vector<CCharacter*> forgotten;
  CountryHooks().forgetMarriageable = [&](CCharacter* c) { forgotten.push_back(c); };
  fran->DissolveInto(realm::NORM, 0);
  Forget(norm);
  EXPECT_EQ(pious->GetCountryIndex(), realm::FLAN);
  EXPECT_EQ(heathen->GetCountryIndex(), realm::NONE) << "another religion than the destination's ruler";
  EXPECT_EQ(feuding->GetCountryIndex(), realm::NONE) << "a rival of the destination's ruler";
  EXPECT_TRUE(ward->GetTraits().IsEmpty()) << "no longer a fosterling";
  EXPECT_EQ(forgotten.size(), 4u);
  EXPECT_EQ(duke->GetCountryIndex(), realm::NONE);
}

TEST_F(CountryFactory, TheLocalPlayerSeesTheWinnerAndKeepsHisCountry) {
  Populate();
  for (uint32_t id : {121u, 122u}) world->SetHolder(*world->GetTitle(id), king);
  // This setting is what saves FLAN. With its counties gone to the king it would otherwise
  // disappear, as the next test shows.
  PlayerType[realm::FLAN] = Player::LocalHuman;
  std::vector<uint32_t> winners;
  EventHooks().gameWinner = [&](CQZEvent& event) {
    uint32_t id = 0;
    // Copies the four bytes of the country id at offset 20 of the payload. A cast to uint32_t*
    // would depend on the payload's alignment.
    std::memcpy(&id, event.GetPayload() + 20, 4);
    winners.push_back(id);
    return 3;
  };
  fran->DissolveInto(realm::FLAN, 0);
  EXPECT_EQ(Countries[realm::FLAN], flan) << "kept";
  EXPECT_EQ(winners, std::vector<uint32_t>{realm::FRAN});
  // The winner event reached the hook directly, so nothing may wait in the outgoing queue.
  EXPECT_EQ(GetScheduler().NetworkOutCount(), 0u) << "not sent";
}

TEST_F(CountryFactory, ARealmDissolvedEndsItsWarsWhetherItsRulerLeavesOrPassesByWill) {
  // The two rounds differ in willInherit alone. Both ways of dissolving must end the war, and
  // exactly once.
  for (const bool byWill : {false, true}) {
    SCOPED_TRACE(byWill ? "by will" : "ruler leaves");
    Populate();
    for (uint32_t id : {121u, 122u}) world->SetHolder(*world->GetTitle(id), king);
    flan->willInherit = byWill ? 1 : 0;
    // Flanders fights Normandy's duke.
    struct War {
      CCharacter* attacker;
      CCharacter* defender;
    } war{flanders, duke};
    // The address of the local struct travels as an opaque CWar pointer. The hooks below cast it
    // back to War before reading it, so it must not be used as a real CWar.
    CountryHooks().wars = [&] { return std::vector<CWar*>{reinterpret_cast<CWar*>(&war)}; };
    CountryHooks().warAttacker = [](const CWar* w) { return reinterpret_cast<const War*>(w)->attacker; };
    CountryHooks().warDefender = [](const CWar* w) { return reinterpret_cast<const War*>(w)->defender; };
    std::vector<CWar*> ended;
    CountryHooks().endWar = [&](CWar* w) { ended.push_back(w); };
    CCountry* dissolved = flan;
    fran->DissolveInto(realm::FLAN, 0);
    Forget(dissolved);
    EXPECT_EQ(Countries[realm::FLAN], nullptr);
    EXPECT_EQ(ended, std::vector<CWar*>{reinterpret_cast<CWar*>(&war)});
    // The hooks refer to war and ended, which cease to exist with this round, so they are emptied
    // before the world is cleared.
    CountryHooks().wars = nullptr;
    CountryHooks().warAttacker = CountryHooks().warDefender = nullptr;
    CountryHooks().endWar = nullptr;
    Depopulate();
  }
}

TEST_F(CountryFactory, PendingEventsForTheDissolvedCountryLoseTheirTarget) {
  Populate();
  for (uint32_t id : {121u, 122u}) world->SetHolder(*world->GetTitle(id), king);
  // A copy of the id, since flan itself is gone by the time the id is compared.
  const CObjectId handle = flan->GetId();
  QueueEvent(std::make_unique<CSimpleEvent>(_CQZEVT_TIMER_DAY_, handle));
  // The second event has the same type but another target, and shows that the clean-up leaves
  // other countries' events alone.
  QueueEvent(std::make_unique<CSimpleEvent>(_CQZEVT_TIMER_DAY_, fran->GetId()));
  fran->DissolveInto(realm::FLAN, 0);
  Forget(flan);
  std::vector<CObjectId> targets;
  GetScheduler().ForEach([&](CQZEvent& e) { targets.push_back(e.GetHeader().target); });
  // The event for FLAN stays queued in its old position with a null target. It is not removed.
  EXPECT_EQ(targets, (std::vector<CObjectId>{NullObjectId, fran->GetId()}));
  EXPECT_EQ(DissolvingCountryId(), handle);
  EXPECT_EQ(GetProvince(121)->GetController(), fran);
  EXPECT_EQ(flanders->GetCountryIndex(), realm::NONE);
  // The scheduler is shared, so the two events are dropped here before another test counts the
  // queue.
  GetScheduler().Clear();
}

// A country that gives up in its own tick loop, as a country whose ruler lost his last county does.
class SelfDissolving : public CCountry {
public:
  int TickLoop(CQZEvent&) override {
    // Deletion has to wait until the loop returns, because the next line writes to a member. An
    // immediate delete would make that a write to freed memory.
    DissolveInto(GetCountryId(), 0);
    ticked = true;  // still a live object here
    return 0;
  }
  bool ticked = false;
};

TEST_F(CountryFactory, ACountryDissolvingItselfInItsOwnTickLoopLivesUntilTheLoopEnds) {
  Populate();
  COwningList receivers;
  EventHooks().countries = &receivers;
  // Dissolution frees this object, so there is neither a delete nor an Adopt for it.
  auto* self = new SelfDissolving;
  self->SetId(CObjectId(ObjectKind::Country, 1300));
  Countries.Set(1300, self);
  receivers.AddTail(self);
  CCharacter* lord = Character(1300, 0, 1, self);
  lord->homeProvince = 101;
  // fran stands behind self in the list, so the dispatch must be able to go on after the receiver
  // it is calling has left the list.
  receivers.AddTail(fran);
  // Inside a dispatch to every country.
  CSimpleEvent tick(_CQZEVT_TIMER_TICK_LOOP_, BroadcastObjectId);
  receivers.Dispatch(tick);
  EXPECT_EQ(Countries[1300], nullptr);
  EXPECT_FALSE(receivers.Contains(self));
  EXPECT_EQ(lord->GetCountryIndex(), realm::FRAN);

  // Outside a dispatch, straight to the country.
  auto* alone = new SelfDissolving;
  alone->SetId(CObjectId(ObjectKind::Country, 1301));
  Countries.Set(1301, alone);
  Character(1301, 0, 1, alone)->homeProvince = 101;
  CSimpleEvent direct(_CQZEVT_TIMER_TICK_LOOP_, alone->GetId());
  alone->HandleEvent(direct);
  // From here on the pointer alone is dangling, so the check goes through the table.
  EXPECT_EQ(Countries[1301], nullptr);
  // The hook points at a local list and must be cleared before that list is destroyed.
  EventHooks().countries = nullptr;
  // fran belongs to the fixture. He is taken out so that the owning list does not free him when it
  // goes out of scope.
  receivers.Remove(fran);
}

TEST_F(CountryFactory, DisbandingHandsBackPeacefulOccupations) {
  Populate();
  GetProvince(121)->LinkController(fran);  // FLAN's land held by FRAN at peace
  GetProvince(122)->LinkController(fran);
  fran->atWarWith[realm::FLAN] = 1;
  flan->atWarWith[realm::FRAN] = 1;
  GetProvince(122)->SetSiegeProgress(0.5f);  // being besieged back, nobody hostile in it
  fran->DisbandAllHosts(1);
  EXPECT_EQ(GetProvince(121)->GetController(), fran) << "at war: kept";
  // Only the owner's side is set to peace, while fran's own flag against FLAN stays 1. One cleared
  // side is enough for the province to be handed back.
  flan->atWarWith[realm::FRAN] = 0;
  fran->DisbandAllHosts(0);
  EXPECT_EQ(GetProvince(121)->GetController(), fran) << "without the release flag";
  // Peace and the release flag now come together. The two calls before each lacked one of them,
  // and 121 stayed with fran.
  fran->DisbandAllHosts(1);
  EXPECT_EQ(GetProvince(121)->GetController(), flan);
  EXPECT_EQ(GetProvince(122)->GetSiegeProgress(), 0.0f) << "the siege returned it to its owner";
}

TEST_F(CountryFactory, DeletingAUnitQueuesOneKill) {
  Populate();
  // An unknown id returns 0 and queues nothing. A successful deletion returns 0 as well, so the
  // result does not tell the two apart.
  EXPECT_EQ(fran->DeleteUnit(CObjectId(4712, 99)), 0);
  EXPECT_EQ(GetScheduler().TotalCount(), 0u);
  auto owned = std::make_unique<CUnit>(fran);
  CUnit* unit = owned.get();
  // Registration gives the unit its id, so it must come before the handle is read.
  ASSERT_TRUE(unit->RegisterNew());
  const CObjectId handle = unit->GetId();
  // Ownership passes to the country. The raw pointer is kept for the end of the test.
  fran->AddUnit(std::move(owned));
  std::vector<uint32_t> armies;
  PlayerType[realm::FRAN] = Player::LocalHuman;
  CountryHooks().armyDestroyed = [&](uint32_t country, uint32_t) { armies.push_back(country); };
  EXPECT_EQ(fran->DeleteUnit(handle), 0);
  EXPECT_EQ(fran->GetUnitCount(), 0u);
  EXPECT_EQ(armies, std::vector<uint32_t>{realm::FRAN});
  std::vector<uint32_t> types;
  GetScheduler().ForEach([&](CQZEvent& e) {
    types.push_back(e.GetType());
    EXPECT_EQ(e.GetHeader().target, handle);
    EXPECT_EQ(e.sendFlag, 0);
  });
  EXPECT_EQ(types, std::vector<uint32_t>{_CQZEVT_KILL_});
  GetScheduler().Clear();
  // DeleteUnit takes the unit off the country's list but leaves the object to the kill event. That
  // event was cleared without being handled, so the test frees the unit itself.
  delete unit;
}

class ComputerCountry : public CCountry {
public:
  // Sends the scripted event hook down the computer's path. A plain CCountry, used at the end of
  // the next test, leaves the choice to the player.
  bool IsComputerPlayed() const override { return true; }
};

TEST_F(CountryFactory, TheComputerChoosesScriptedOptionsByWeight) {
  auto* computer = Make<ComputerCountry>(1300);
  std::vector<float> weights;
  std::vector<int32_t> chosen;
  CountryHooks().scriptedEventWeight = [&](CScriptedEvent&, const CEvaluationContext&, int32_t i) {
    return weights[i];
  };
  CountryHooks().selectEffect = [&](CScriptedEvent&, int32_t option, const CEvaluationContext&) {
    chosen.push_back(option);
  };
  // Both are addresses of unrelated vectors and serve as opaque arguments. The two hooks ignore
  // them, and nothing may read through them.
  auto* event = reinterpret_cast<CScriptedEvent*>(&weights);
  const auto& context = *reinterpret_cast<const CEvaluationContext*>(&chosen);

  // The weights add up to 100, so a draw of 0 to 9 gives option 0, 10 to 39 option 1 and 40 to 99
  // option 2. Option 3 weighs nothing and cannot come up.
  weights = {10, 30, 60, 0};
  for (uint32_t seed : {1u, 7u, 42u, 1000u, 31337u}) {
    // A second generator with the same seed predicts the draw. This holds as long as the hook
    // takes its number from the first Next() after seeding. An extra draw before it would shift
    // the result.
    CRandom copy;
    copy.Seed(seed);
    const int r = copy.Next() % 100;
    const int expected = r < 10 ? 0 : r < 40 ? 1 : 2;
    GameRandom().Seed(seed);
    chosen.clear();
    computer->OnScriptedEventHook(event, context);
    EXPECT_EQ(chosen, std::vector<int32_t>{expected}) << "seed " << seed << ", draw " << r;
  }
  // With a total of 0 there is no range to draw from, and the first option is expected.
  weights = {0, 0, 0, 0};
  chosen.clear();
  computer->OnScriptedEventHook(event, context);
  EXPECT_EQ(chosen, std::vector<int32_t>{0});

  chosen.clear();
  Make(1301)->OnScriptedEventHook(event, context);
  EXPECT_TRUE(chosen.empty()) << "a person chooses in the event window";
}

TEST_F(CountryFactory, GameSetUpMakesTheFixedCountriesAndHoldersCountries) {
  Populate();
  // Populate has already made these two countries. They leave the made list and the table before
  // the delete, so that no pointer to them remains and CreateFixedCountries finds both slots
  // empty.
  Forget(rebe);
  Forget(none);
  Countries.Set(realm::REBE, nullptr);
  Countries.Set(realm::NONE, nullptr);
  delete rebe;
  delete none;
  PlayerType[realm::REBE] = Player::Rebels;
  CCharacter* builtIn = Character(0);
  // Carries the rebels' own id, so the test can see that their new ruler also receives the title.
  CTitle* rebels = Title(realm::REBE, GetKingdomTier());
  CountryHooks().createBuiltInRuler = [&] { return builtIn; };
  CreateFixedCountries();
  CCountry* madeRebe = Adopt(realm::REBE);
  CCountry* madeNone = Adopt(realm::NONE);
  ASSERT_TRUE(madeRebe && madeNone);
  EXPECT_EQ(madeRebe->GetRuler(), builtIn);
  EXPECT_EQ(rebels->GetCurrentHolder(), builtIn);
  EXPECT_EQ(builtIn->GetCountryIndex(), realm::REBE);
  EXPECT_EQ(madeNone->GetRuler(), nullptr);
  CreateFixedCountries();
  EXPECT_EQ(Countries[realm::REBE], madeRebe) << "existing ones are left alone";

  // A courtier holding a county of the realm gets a country of his own; a province without
  // controller is controlled by its owner.
  world->SetHolder(*world->GetTitle(112), courtier);
  GetProvince(101)->SetControllerRecord(nullptr);
  // Control is recorded on both sides, in the province and in the country's list. Both are cut, or
  // the Contains check at the end would pass without SettleProvinces doing anything.
  fran->controlledProvinces.Remove(101);
  SettleProvinces();
  // The new country takes the id of the county, 112, as its own.
  CCountry* own = Adopt(112);
  ASSERT_TRUE(own);
  EXPECT_EQ(own->GetRuler(), courtier);
  EXPECT_EQ(courtier->GetCountryIndex(), 112u);
  EXPECT_EQ(GetProvince(101)->GetController(), fran);
  EXPECT_TRUE(fran->controlledProvinces.Contains(101));
}

}  // namespace

}  // namespace country_factory_test
}  // namespace
