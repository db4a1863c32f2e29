// A character's death: what every machine does to the record, and the succession the deciding side
// settles through events.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "character/dynasty.h"
#include "character/trait_ids.h"
#include "death_world.h"
#include "events/event_factory.h"
#include "events/net_message.h"
#include "military/division.h"

namespace {
namespace death_test {

namespace {

// The tests build a small realm, kill a character with Die and read what followed in two places:
// the dead man's own record and the log that DeathWorld keeps in posted. Its character receiver
// and its logging realms append the events that reach them in order, so the position of an entry
// shows which came first. Events meant for later stay in the scheduler until RunQueued drains it.
// The machine acts as host until BeClient changes the session hooks. A second titled death on one
// day is put off, so a test that needs two moves today on or calls ResetLastTitledDeath between
// them.
constexpr uint32_t Duchy = 1000, Kingdom = 1300;

class Death : public DeathWorld {
protected:
  // A duke of country 1000 holding the duchy and counties 1 and 2, of dynasty line 7, with sons born in
  // order, under the laws given.
  CCharacter* Duke(std::initializer_list<uint32_t> laws, int sons) {
    CCharacter* duke = RealmRuler(1, Duchy, laws);
    // Set before the sons are made, because Son copies the father's dynasty as it stands at that
    // moment.
    duke->dynasty = line.GetId();
    Hold(duke, {1, 2});
    // Ids rise with the birth day: six sons are 10, born on day 100, to 15, born on day 105, so
    // the lowest id is the eldest.
    for (int i = 0; i < sons; ++i) Son(uint32_t(10 + i), duke, 100 + i);
    return duke;
  }
  // Keeps the order in which GetHeirs fills the list, because the tests match that order against
  // the order of the shares and claims.
  std::vector<int32_t> Heirs(CCharacter* c) {
    CList<CObjectId> heirs;
    c->GetHeirs(heirs);
    std::vector<int32_t> ids;
    for (auto it = heirs.Begin(); !it.IsEnd(); it.PostIncrement()) ids.push_back(it.GetElement().id);
    return ids;
  }

  CDynasty line;

  // Runs before the test body, so the line has its id when Duke copies it into the ruler.
  void SetUp() override { line.Register(CObjectId(DynastyKind, 7)); }
};

TEST_F(Death, TheSecondTitledDeathOfADayIsPutOffToTheNext) {
  CCharacter* first = RealmRuler(1, 10, {Law::SalicPrimogeniture});
  CCharacter* second = RealmRuler(2, 20, {Law::SalicPrimogeniture});
  CCharacter* courtier = Person(3, 10);
  Die(*first, today);
  Die(*second, today);
  Die(*courtier, today);
  EXPECT_EQ(first->GetDeathDate(), today);
  EXPECT_TRUE(second->GetDeathDate().IsZero());
  EXPECT_EQ(courtier->GetDeathDate(), today) << "a landless death is never put off";

  // The put-off death waits in the dated store for tomorrow, addressed to him and dated tomorrow.
  CDate tomorrow = today;
  tomorrow.AddDays(1);
  std::vector<CQZEvent*> queued;
  GetScheduler().ForEach([&](CQZEvent& e) { queued.push_back(&e); });
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(queued[0]->GetType(), CDeathEvent::Type);
  EXPECT_EQ(queued[0]->GetHeader().target, second->GetId());
  EXPECT_EQ(queued[0]->GetHeader().dueDate, tomorrow);
  // Drained while today is still the day of the first death, the event stays queued because it is
  // due tomorrow. Only the drain after today has moved on carries it out.
  RunQueued();
  EXPECT_TRUE(second->GetDeathDate().IsZero());

  today = tomorrow;
  RunQueued();
  EXPECT_EQ(second->GetDeathDate(), tomorrow);
}

TEST_F(Death, ANewGameForgetsTheLastTitledDeath) {
  CCharacter* first = RealmRuler(1, 10, {});
  CCharacter* second = RealmRuler(2, 20, {});
  Die(*first, today);
  // Without this call the second ruler's death would be put off, as in the test above, since both
  // fall on one day.
  ResetLastTitledDeath();
  Die(*second, today);
  EXPECT_EQ(second->GetDeathDate(), today);
}

TEST_F(Death, EveryMachineEndsHisPostsRelationsAndPlaceButOnlyTheHostSettlesTheEstate) {
  // The host's round comes first because BeClient is not undone within the test.
  for (bool client : {false, true}) {
    SCOPED_TRACE(client ? "client" : "host");
    if (client) BeClient();
    // The client's round shifts the ids by 100, so its people and its realm do not meet those of
    // the first round: ruler 1 of country 10 becomes ruler 101 of country 110.
    const uint32_t base = client ? 100 : 0;
    CCharacter* ruler = RealmRuler(base + 1, base + 10, {Law::SalicPrimogeniture});
    Son(base + 2, ruler, 10);
    CCharacter* wife = Person(base + 3, base + 10, true);
    CCharacter* chancellor = Person(base + 4, base + 10);
    ruler->AddRelation(*wife, RelationKind::Marriage);
    chancellor->SetCourtPosition(Court::Chancellor);
    wife->impregnationDate = CDate(0, 0, 1099);
    // The first round's ruler died on this same day; without the reset the second round's ruler
    // would be put off and the checks on him would fail.
    ResetLastTitledDeath();
    posted.clear();
    // Taken after the people are made and just before the deaths, so that the comparison below
    // covers only draws made by the deaths.
    const uint32_t state = GameRandom().State();

    Die(*ruler, today);
    Die(*wife, today);
    Die(*chancellor, today);
    EXPECT_FALSE(ruler->GetRelations().Begin().GetElement()->IsActive());
    EXPECT_FALSE(wife->IsPregnant());
    EXPECT_EQ(chancellor->GetCourtPosition(), Court::Courtier);
    EXPECT_EQ(Countries[base + 10]->GetCourtPosition(Court::Chancellor), nullptr);
    EXPECT_FALSE(Countries[base + 10]->GetCharacters().Contains(wife));
    EXPECT_FALSE(Countries[base + 10]->GetCourt().Contains(chancellor));
    // A client draws nothing and posts nothing: the host's events bring the succession.
    if (client) {
      EXPECT_TRUE(posted.empty());
      EXPECT_EQ(GameRandom().State(), state);
    } else {
      EXPECT_FALSE(posted.empty());
    }
  }
}

TEST_F(Death, ACommandersDivisionIsLeftToTheAnonymousSoldier) {
  CCharacter* marshal = Person(1, 10);
  CDivision division;
  ASSERT_TRUE(division.RegisterNew());
  // The command is recorded on both sides, the leader in the division and the unit in the
  // character. Both are set here because the death has to undo both.
  division.SetLeader(marshal);
  marshal->SetCommandedUnit(division.GetId());
  Die(*marshal, today);
  EXPECT_EQ(division.GetLeaderId(), AnonymousSoldierId);
  EXPECT_FALSE(marshal->IsCommanding());
}

TEST_F(Death, PlaceholdersNeverDieAndThePapalControllersDeathChoosesAPope) {
  CCharacter* soldier = CreateAnonymousSoldier();
  Die(*soldier, today);
  EXPECT_TRUE(soldier->GetDeathDate().IsZero());

  // The papalController hook reads this field when it is called, so setting it after the fixture
  // is built is enough. The chooseNewPope hook only counts its calls.
  controller = Person(1, 10);
  Die(*controller, today);
  EXPECT_EQ(popesChosen, 1);
}

TEST_F(Death, PrimogenitureLeavesEverythingToTheFirstHeirAndClaimsToTheNextFour) {
  // Six sons give one heir more than the law provides for: 10 takes the estate, 11 to 14 get
  // claims and 15 gets nothing.
  CCharacter* duke = Duke({Law::SalicPrimogeniture}, 6);
  ASSERT_EQ(Heirs(duke), (std::vector<int32_t>{10, 11, 12, 13, 14, 15}));
  duke->AddScore(CScoreTriple(90, 40, 20));
  CClaim* claim = Claim(duke, 500);
  CCharacter* enemy = RealmRuler(50, 50, {});
  CWar* war = War(duke, enemy);
  Die(*duke, today);
  // The claims of the younger heirs are posted for later, so they reach the log only through this
  // drain, behind the two events that Die delivers at once.
  RunQueued();

  // 488 is the type of the claim event: Log fills titleId for that type alone, and the loop below
  // finds the duchy there.
  EXPECT_EQ(Types(), (std::vector<uint32_t>{_CQZEVT_NEW_RULER_, _CQZEVT_INHERIT_, 488, 488, 488, 488}));
  EXPECT_EQ(posted[0].character.id, 10);
  const Posted& inherit = posted[1];
  EXPECT_EQ(inherit.character.id, 10);
  EXPECT_EQ(TitleIds(inherit.share), (std::vector<uint32_t>{Duchy, 1, 2}));
  EXPECT_EQ(inherit.share.GetScore().GetGold(), 90.0f);
  EXPECT_EQ(inherit.share.GetScore().GetPrestige(), 0.0f);
  EXPECT_EQ(inherit.share.GetScore().GetPiety(), 0.0f);
  EXPECT_EQ(inherit.share.GetClaims().Count(), 1u);
  EXPECT_EQ(inherit.share.GetClaims().Begin().GetElement(), claim->GetId());
  ASSERT_EQ(inherit.share.GetWars().Count(), 1u);
  EXPECT_EQ(inherit.share.GetWars().Begin().GetElement(), war->GetId());
  // Only the gold leaves him.
  EXPECT_EQ(duke->GetScore().GetGold(), 0.0f);
  // Prestige stays with the dead man, which agrees with the zero prestige in the heir's share.
  EXPECT_EQ(duke->GetScore().GetPrestige(), 40.0f);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(posted[2 + i].character.id, 11 + i);
    EXPECT_EQ(posted[2 + i].titleId, Duchy);
  }
}

// One row of the table: a succession law, a form of government and the number of claim events
// expected from a duke with six sons.
struct ClaimCase {
  uint32_t law;
  uint32_t government;
  size_t claims;
};

class YoungerHeirClaims : public Death, public testing::WithParamInterface<ClaimCase> {};

TEST_P(YoungerHeirClaims, ByTheSuccessionLawInFeudalRealmsOnly) {
  const ClaimCase& k = GetParam();
  CCharacter* duke = Duke({k.law}, 6);
  Countries[Duchy]->SetFormOfGovernment(k.government);
  // The largest count in the table is four claims, which takes the first heir and four more. With
  // fewer heirs that row could fail for want of claimants and say nothing about the law.
  ASSERT_GE(Heirs(duke).size(), 5u);
  Die(*duke, today);
  RunQueued();
  EXPECT_EQ(OfType(488).size(), k.claims) << "law " << k.law << ", government " << k.government;
}

// The first and last rows have the same law and differ only in the government, 0 against 1, so the
// drop from four claims to none comes from the government.
INSTANTIATE_TEST_SUITE_P(Laws, YoungerHeirClaims,
                         testing::Values(ClaimCase{Law::SalicPrimogeniture, 0, 4},
                                         ClaimCase{Law::SemisalicPrimogeniture, 0, 3},
                                         ClaimCase{Law::SalicGavelkind, 0, 1}, ClaimCase{Law::SemisalicGavelkind, 0, 0},
                                         ClaimCase{Law::SalicPrimogeniture, 1, 0}));

TEST_F(Death, AYoungerHeirWhoIsGoneUsesUpNoClaim) {
  CCharacter* duke = Duke({Law::SemisalicPrimogeniture}, 5);
  // The second heir is gone by the time the claims are handed out.
  EventHooks().characterReceiver = [this](CQZEvent& event) {
    // This hook replaces the one set by the fixture, so it has to call Receive itself or nothing
    // would be logged.
    Receive(event);
    // The inheritance event arrives during Die, ahead of the drain that delivers the claims, which
    // makes it the moment to remove heir 11.
    if (event.GetType() == _CQZEVT_INHERIT_)
      if (CCharacter* second = CCharacter::FromObjectId(CObjectId(ObjectKind::Character, 11))) second->Unregister();
    return 0;
  };
  Die(*duke, today);
  RunQueued();
  std::vector<int32_t> claimants;
  for (const Posted* p : OfType(488)) claimants.push_back(p->character.id);
  // This law grants three claims and 11 would have had the first. He is passed over without being
  // counted, so they go to 12, 13 and 14; had he used one up, 14 would be missing.
  EXPECT_EQ(claimants, (std::vector<int32_t>{12, 13, 14}));
}

TEST_F(Death, GavelkindSplitsGoldClaimsAndCountiesBetweenTheFirstHeirs) {
  CCharacter* duke = Duke({Law::SalicGavelkind}, 3);
  ASSERT_EQ(Heirs(duke), (std::vector<int32_t>{10, 11, 12}));
  duke->AddScore(CScoreTriple(90, 40, 20));
  CClaim* c0 = Claim(duke, 500);
  CClaim* c1 = Claim(duke, 501);
  CClaim* c2 = Claim(duke, 502);
  CCharacter* enemy = RealmRuler(50, 50, {});
  // Here the duke is the defender, while in the primogeniture test he is the attacker; his war
  // passes to the first heir in both.
  War(enemy, duke);
  Die(*duke, today);

  // Three sons, two counties: two shares, for the first two heirs.
  std::vector<const Posted*> shares = OfType(_CQZEVT_INHERIT_);
  ASSERT_EQ(shares.size(), 2u);
  EXPECT_EQ(shares[0]->character.id, 10);
  EXPECT_EQ(shares[1]->character.id, 11);
  // The 90 gold is divided by the number of shares, not by the number of sons: 90 / 2 = 45 each,
  // and the third son gets none.
  for (const Posted* p : shares) EXPECT_EQ(p->share.GetScore().GetGold(), 45.0f);
  // The duchy goes to the first heir on top of his county, so he has two titles and his brother
  // one.
  EXPECT_EQ(TitleIds(shares[0]->share).size(), 2u);
  EXPECT_EQ(TitleIds(shares[0]->share)[0], Duchy);
  EXPECT_EQ(TitleIds(shares[1]->share).size(), 1u);
  // Claims are dealt out in turn: c0 to the first share, c1 to the second and c2 to the first
  // again.
  EXPECT_EQ(shares[0]->share.GetClaims().Count(), 2u);
  EXPECT_TRUE(shares[0]->share.GetClaims().Contains(c0->GetId()));
  EXPECT_TRUE(shares[0]->share.GetClaims().Contains(c2->GetId()));
  EXPECT_TRUE(shares[1]->share.GetClaims().Contains(c1->GetId()));
  EXPECT_EQ(shares[0]->share.GetWars().Count(), 1u);
  EXPECT_EQ(shares[1]->share.GetWars().Count(), 0u);
  // Compared with a tolerance because the purse is emptied share by share in floating point.
  EXPECT_NEAR(duke->GetScore().GetGold(), 0.0f, 1e-4f);
}

TEST_F(Death, GavelkindCountsOnlySonsAndNeverMoreSharesThanCounties) {
  // A duke with one county and three sons: one share.
  CCharacter* duke = RealmRuler(1, Duchy, {Law::SalicGavelkind});
  Hold(duke, {1});
  for (int i = 0; i < 3; ++i) Son(uint32_t(10 + i), duke, i);
  duke->AddScore(CScoreTriple(30, 0, 0));
  Die(*duke, today);
  ASSERT_EQ(OfType(_CQZEVT_INHERIT_).size(), 1u);
  EXPECT_EQ(OfType(_CQZEVT_INHERIT_)[0]->share.GetScore().GetGold(), 30.0f);

  // A count whose heirs are his brothers, not his sons: one share, whatever his counties.
  posted.clear();
  // The duke's titled death has used up this day; on the same date the count's death would be put
  // off and no share would be posted.
  today.AddDays(1);
  CCharacter* father = Person(20, 0);
  CCharacter* count = RealmRuler(21, 30, {Law::SalicGavelkind});
  Hold(count, {3, 4});
  // Each brother is linked both ways, by his father field and in the father's list of children.
  for (CCharacter* c : {count, Person(22, 30), Person(23, 30)}) {
    c->father = father->GetId();
    father->AddChild(*c);
  }
  // At least two heirs must stand ready, or a single share would prove nothing about brothers.
  ASSERT_GE(Heirs(count).size(), 2u);
  Die(*count, today);
  EXPECT_EQ(OfType(_CQZEVT_INHERIT_).size(), 1u);
}

TEST_F(Death, AnUntitledCourtierLeavesHisGoldAndNoRuler) {
  CCharacter* lord = RealmRuler(1, 10, {Law::SalicPrimogeniture});
  CCharacter* courtier = Person(2, 10);
  Son(3, courtier, 5);
  courtier->AddScore(CScoreTriple(12, 5, 5));
  Die(*courtier, today);
  // The list holds the inheritance alone: no new ruler is announced, because the dead man ruled
  // nothing.
  ASSERT_EQ(Types(), std::vector<uint32_t>{_CQZEVT_INHERIT_});
  EXPECT_EQ(posted[0].character.id, 3);
  EXPECT_EQ(posted[0].share.GetScore().GetGold(), 12.0f);
  EXPECT_EQ(Countries[10]->GetRuler(), lord);

  // Nothing to leave: no event at all.
  posted.clear();
  CCharacter* poor = Person(4, 10);
  Son(5, poor, 5);
  Die(*poor, today);
  EXPECT_TRUE(posted.empty());
}

TEST_F(Death, ARulerWithoutHeirsGetsAFreshCousin) {
  CCharacter* count = RealmRuler(1, 10, {Law::SalicPrimogeniture});
  count->dynasty = line.GetId();
  Die(*count, today);
  ASSERT_EQ(Types(), (std::vector<uint32_t>{CRandomCousinEvent::Type, _CQZEVT_NEW_RULER_, _CQZEVT_INHERIT_}));
  const CObjectId cousin = posted[1].character;
  // Receive makes the cousin under the id carried by the cousin event. That event has to come
  // before the two that name him, or his id would not resolve here.
  ASSERT_NE(CCharacter::FromObjectId(cousin), nullptr);
  EXPECT_EQ(posted[2].character, cousin);
  EXPECT_EQ(TitleIds(posted[2].share), std::vector<uint32_t>{10});
}

TEST_F(Death, TheNewRulerIsOfTheDynastyAndNotAPlayersRuler) {
  CCharacter* king = RealmRuler(1, Kingdom, {Law::SalicConsanguinity});
  king->dynasty = line.GetId();
  CCharacter* stranger = Son(10, king, 1);
  // Son has copied the king's dynasty, so it is cleared afterwards to put this heir outside the
  // line.
  stranger->dynasty = NullObjectId;  // not of the line
  CCharacter* playerKing = Son(11, king, 2);
  CCharacter* computerKing = Son(12, king, 3);
  MakeRealm(60);
  // Realm 60 keeps computer at false and so counts as a player's country; this flag is all that
  // separates it from realm 70.
  MakeRealm(70)->computer = true;
  playerKing->SetCountry(Countries[60]);
  Countries[60]->SetRulerRecord(playerKing);
  computerKing->SetCountry(Countries[70]);
  Countries[70]->SetRulerRecord(computerKing);
  const std::vector<int32_t> heirs = Heirs(king);
  ASSERT_EQ(heirs.size(), 3u);
  ASSERT_EQ(heirs[0], 10) << "the heir of another line stands first";

  Die(*king, today);
  // The player's ruler is passed over; the computer's ruler inherits his realm and is told so first.
  std::vector<const Posted*> rulers = OfType(_CQZEVT_NEW_RULER_);
  ASSERT_EQ(rulers.size(), 1u);
  // Heir 10 drops out as not of the dynasty and 11 as the ruler of a player's country, which
  // leaves 12.
  EXPECT_EQ(rulers[0]->character.id, 12);
  EXPECT_EQ(Countries[70]->willInherit, 1);
  EXPECT_EQ(Countries[60]->willInherit, 0);
  EXPECT_EQ(posted[0].type, _CQZEVT_SET_WILLINHERIT_);
  EXPECT_EQ(posted[0].target, Countries[70]->GetId());
}

TEST_F(Death, AFirstHeirWhoRulesAPlayersCountryIsNotConfirmed) {
  CCharacter* king = RealmRuler(1, Kingdom, {Law::SalicPrimogeniture});
  CCharacter* son = Son(10, king, 1);
  MakeRealm(60);
  son->SetCountry(Countries[60]);
  Countries[60]->SetRulerRecord(son);
  Die(*king, today);
  // The only heir rules a player's country, so no new ruler is named, yet the estate is still sent
  // to him.
  EXPECT_TRUE(OfType(_CQZEVT_NEW_RULER_).empty());
  EXPECT_EQ(OfType(_CQZEVT_INHERIT_).size(), 1u);
}

// The host takes every share out of the dead man's purse as it divides his estate; a client sees only what
// reaches it. A share that goes to nobody (no heir, or too little to send) must leave the client's purse
// as it left the host's: 34 gold once stayed with a dead wife on the client only.
TEST_F(Death, TheDeadsPurseEndsTheSameOnAClientWhateverBecomesOfTheShares) {
  struct Case {
    const char* name;
    float gold;
    bool son;
  };
  const Case cases[] = {
      {"no heir", 34.386f, false},
      {"a debt too small a share to send", -7.5f, true},
      {"gold to the son", 12.0f, true},
  };
  uint32_t base = 100;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Each round has people of its own, 110, 120 and 130 with a son at the next id. None of them
    // holds a title, so three deaths on one day are not put off.
    base += 10;
    CCharacter* dead = Person(base, 10);
    CCharacter* son = k.son ? Son(base + 1, dead, 5) : nullptr;
    dead->score = CScoreTriple(k.gold, 0, 0);
    std::vector<std::unique_ptr<CQZEvent>> sent;
    CEventHooks& hooks = EventHooks();
    // Set again in each round, because BeClient at the end of the round before has left the
    // session a client's.
    hooks.sessionExists = [] { return true; };
    hooks.sessionActive = [] { return true; };
    hooks.sessionIsHost = [] { return true; };
    // Messages are turned back into events and kept, to be replayed below as the client would
    // receive them.
    hooks.sendToAll = [&](CNetMessage& message) { sent.push_back(CreateEventFromMessage(message)); };
    // The character receiver hands each posted share to its heir, on every machine.
    auto inherit = [&] {
      for (const Posted* p : OfType(_CQZEVT_INHERIT_)) {
        CCharacter* heir = CCharacter::FromObjectId(p->character);
        ASSERT_NE(heir, nullptr);
        CInheritEvent::Summary summary;
        summary.gold = p->share.GetScore().GetGold();
        CInheritEvent event(_CQZEVT_INHERIT_, heir->GetId(), heir->GetId(), dead->GetId(), summary);
        heir->HandleEvent(event);
      }
    };
    posted.clear();
    Die(*dead, today);
    inherit();
    // What the host queued for the network goes out only here, so without the flush there would be
    // nothing in sent to replay.
    GetScheduler().FlushNetworkOut();
    const float hostPurse = dead->GetScore().GetGold();
    const float hostSon = son ? son->GetScore().GetGold() : 0.0f;

    // The client's copy of the same two before the death: the shares the host posted reach their heirs,
    // then what the host sent arrives.
    BeClient();
    // One pair of records plays both machines: the purses are put back to their state before the
    // death, then the same shares and the sent events are applied to them. The host's results were
    // saved above for the comparison.
    dead->score = CScoreTriple(k.gold, 0, 0);
    if (son) son->score = CScoreTriple();
    inherit();
    for (const auto& event : sent)
      if (event) event->Process();
    EXPECT_EQ(dead->GetScore().GetGold(), hostPurse);
    EXPECT_EQ(son ? son->GetScore().GetGold() : 0.0f, hostSon);
  }
}

// --- Bishops ---

class Bishop : public Death {
protected:
  // A catholic bishop of country 1000 (ecclesiastical) under one church law, with a son and a priest
  // nephew among his heirs.
  CCharacter* MakeBishop(uint32_t churchLaw, bool priestHeir) {
    CCharacter* bishop = RealmRuler(1, Duchy, {Law::SalicConsanguinity, churchLaw});
    Countries[Duchy]->SetFormOfGovernment(2);
    CCharacter* son = Son(10, bishop, 1);
    if (priestHeir) son->GainTrait(TRAIT_DETACHED_PRIEST);
    return bishop;
  }
  // Takes the heir of the first inheritance event, or 0 when none was posted, so the log has to be
  // cleared between two deaths in one test.
  int32_t Successor() const {
    std::vector<const Posted*> shares = OfType(_CQZEVT_INHERIT_);
    return shares.empty() ? 0 : shares[0]->character.id;
  }
};

TEST_F(Bishop, HeirsWithoutPriestTrainingGiveWayToTheNominee) {
  CCharacter* bishop = MakeBishop(Law::RegalSupremacy, false);
  // The papalNominee hook reads this field at the time of the death. It starts as null, which is
  // how other tests leave the bishop without a nominee.
  nominee = Person(30, 40);
  Die(*bishop, today);
  EXPECT_EQ(Successor(), 30);
  EXPECT_TRUE(OfType(CRandomCousinEvent::Type).empty());
}

TEST_F(Bishop, WithoutNomineeAndWithoutPriestsACousinSucceeds) {
  CCharacter* bishop = MakeBishop(Law::ChurchSupremacy, false);
  Die(*bishop, today);
  EXPECT_EQ(OfType(CRandomCousinEvent::Type).size(), 1u);
}

TEST_F(Bishop, ChurchSupremacyGivesTheSeeToTheNomineeEvenOverAPriest) {
  CCharacter* bishop = MakeBishop(Law::ChurchSupremacy, true);
  nominee = Person(30, 40);
  Die(*bishop, today);
  EXPECT_EQ(Successor(), 30);
}

TEST_F(Bishop, OneDrawAgainstTheChurchsShare) {
  // Regal supremacy: the nominee only when the draw is below 20.
  for (uint32_t seed = 1; seed <= 30; ++seed) {
    // A second generator with the same seed foretells the draw: a remainder of 19 sends the see to
    // the nominee, one of 20 to the priest son.
    CRandom expected;
    expected.Seed(seed);
    const bool toNominee = uint32_t(expected.Next()) % 100u < 20u;
    if (seed > 1) {
      // A fresh bishop each round, on a day of his own.
      today.AddDays(1);
      posted.clear();
    }
    // Ids are offset by the seed so that no round meets another: seed 1 has bishop 1001 of country
    // 1001, son 2001 and nominee 3001.
    CCharacter* bishop = RealmRuler(1000 + seed, Duchy + seed, {Law::SalicConsanguinity, Law::RegalSupremacy});
    Countries[Duchy + seed]->SetFormOfGovernment(2);
    Son(2000 + seed, bishop, 1)->GainTrait(TRAIT_DETACHED_PRIEST);
    nominee = Person(3000 + seed, 40);
    // Seeded after the people are made and right before the death, so that the death's draw is the
    // first one from this seed.
    GameRandom().Seed(seed);
    Die(*bishop, today);
    // Equal states mean that exactly one number was taken; a second draw, or none, would leave the
    // generators apart.
    EXPECT_EQ(GameRandom().State(), expected.State()) << "one draw, seed " << seed;
    EXPECT_EQ(Successor(), int32_t(toNominee ? 3000 + seed : 2000 + seed)) << "seed " << seed;
  }
}

TEST_F(Bishop, AnOrthodoxBishopOrThePopeHasNoNominee) {
  CCharacter* bishop = MakeBishop(Law::ChurchSupremacy, true);
  bishop->religion = 1;
  nominee = Person(30, 40);
  Die(*bishop, today);
  // The same law and priest son give the see to nominee 30 in the test above. Only the religion
  // differs here, and the son inherits.
  EXPECT_EQ(Successor(), 10);

  posted.clear();
  today.AddDays(1);
  CCharacter* holyFather = RealmRuler(2, 1323, {Law::SalicConsanguinity, Law::ChurchSupremacy});
  Countries[1323]->SetFormOfGovernment(2);
  pope = holyFather;
  Person(40, 1323)->GainTrait(TRAIT_DETACHED_PRIEST);
  // The nominee from the first half is still set, so a result of 40 shows that the pope's
  // successor comes from this list and not from the nominee.
  CountryHooks().papalCandidates = [] { return std::vector<CObjectId>{CObjectId(ObjectKind::Character, 40)}; };
  const uint32_t state = GameRandom().State();
  Die(*holyFather, today);
  EXPECT_EQ(GameRandom().State(), state) << "the pope's succession draws nothing";
  EXPECT_EQ(Successor(), 40);
}

}  // namespace

}  // namespace death_test
}  // namespace
