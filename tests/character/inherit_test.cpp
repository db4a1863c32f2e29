// The heir's handler of an inheritance: titles with the country a county brings, laws, wars, claims,
// score, the announcement and the papacy.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "death_world.h"
#include "military/battle_result.h"

namespace {
namespace inherit_test {

namespace {

// The same number serves as the title's id and as the index of the country ruled under it, so the
// tests use it for both.
constexpr uint32_t PapacyTitle = 1323;

// Each test sets up a dead character and an heir, fills a Share and passes it to Receive, which
// calls the heir's handler directly. The division of an estate at death is never run here, so a
// Share may hold anything, even ids that resolve to nothing. Afterwards the tests read the titles,
// wars and scores, and what the fixture recorded in messages, triggered and popesChosen.
class Inherit : public DeathWorld {
protected:
  // The tests fill this by position: government, score, titles, claims, wars. Reordering the
  // fields would silently change what they send, since three of them have the same type.
  struct Share {
    uint32_t government = 0;
    CScoreTriple score;
    std::vector<CObjectId> titles, claims, wars;
  };
  // The title is dereferenced unchecked, so the id must belong to an existing title.
  static CObjectId TitleHandle(uint32_t id) { return CTitle::Get(id)->GetHandle(); }

  // The share arrives at the heir as the character receiver hands it on.
  void Receive(CCharacter* heir, CCharacter* dead, const Share& share) {
    // The event carries the score as three separate numbers, so the triple is taken apart here.
    CInheritEvent::Summary summary;
    summary.formOfGovernment = share.government;
    summary.gold = share.score.GetGold();
    summary.prestige = share.score.GetPrestige();
    summary.piety = share.score.GetPiety();
    summary.titles = share.titles;
    summary.claims = share.claims;
    summary.wars = share.wars;
    CInheritEvent event(_CQZEVT_INHERIT_, heir->GetId(), heir->GetId(), dead->GetId(), summary);
    EXPECT_EQ(heir->HandleEvent(event), 0);
  }
  // A country made during the test, deleted with the others.
  void Adopt(uint32_t id) {
    // An empty slot is skipped, so a country that was not created shows up in the caller's own
    // assertion and leaves no null in the list.
    if (CCountry* made = Countries[id]) countries.push_back(made);
  }
};

TEST_F(Inherit, ALandlessHeirGetsACountryOnlyWithACounty) {
  CCharacter* dead = RealmRuler(1, 1000, {});
  Hold(dead, {1001, 5});
  CCharacter* heir = Person(2, 10);

  // A duchy alone: he holds it and stays where he is.
  Receive(heir, dead, {0, {}, {TitleHandle(1000)}, {}, {}});
  EXPECT_EQ(CTitle::Get(1000)->GetCurrentHolder(), heir);
  EXPECT_EQ(heir->GetCountryIndex(), 10u);

  // With a county: a country under the highest free id, with the dead ruler's form of government.
  MakeRealm(1421);
  // 1421 has just been occupied, so the highest id still free is 1420. County 5 is what triggers
  // the new country; duchy 1001 alone would behave like duchy 1000 above.
  Receive(heir, dead, {3, {}, {TitleHandle(1001), TitleHandle(5)}, {}, {}});
  Adopt(1420);
  ASSERT_NE(Countries[1420], nullptr);
  EXPECT_EQ(heir->GetCountryIndex(), 1420u);
  EXPECT_EQ(Countries[1420]->GetRuler(), heir);
  EXPECT_EQ(Countries[1420]->GetFormOfGovernment(), 3u);
  EXPECT_EQ(CTitle::Get(5)->GetCurrentHolder(), heir);
}

// heirTitle is also the index of the heir's own country. In takesOver, true needs both an
// inherited title above the heir's own and a county among the inherited ones.
struct RealmCase {
  const char* name;
  uint32_t heirTitle;
  std::vector<uint32_t> inherited;
  bool takesOver;
};

class RealmTakeover : public Inherit, public testing::WithParamInterface<RealmCase> {};

TEST_P(RealmTakeover, AGreaterTitleWithACountyBringsItsLawsAndForgivesAThirdOfTheBadboy) {
  const RealmCase& k = GetParam();
  CCharacter* dead = RealmRuler(1, 1300, {Law::SalicPrimogeniture, Law::ChurchSupremacy});
  CCountry* realm = Countries[1300];
  realm->SetFormOfGovernment(1);
  realm->lawDates[2] = CDate(3, 4, 1090);
  // The dead king holds all the titles any case hands out: 1300 from RealmRuler, 1001 and 7 from
  // here.
  Hold(dead, {1001, 7});
  CCharacter* heir = RealmRuler(2, k.heirTitle, {Law::SalicGavelkind});
  CCountry* own = Countries[k.heirTitle];
  own->badboy = 30.0f;
  Share share;
  for (uint32_t id : k.inherited) share.titles.push_back(TitleHandle(id));
  Receive(heir, dead, share);
  if (k.takesOver) {
    EXPECT_TRUE(own->GetLaws() == realm->GetLaws()) << k.name;
    EXPECT_EQ(own->lawDates[2], CDate(3, 4, 1090)) << k.name;
    // The share still carries government 0, so the 1 can only have come from the dead ruler's
    // country.
    EXPECT_EQ(own->GetFormOfGovernment(), 1u) << k.name;
    // A third of 30 is forgiven, leaving 20. The division may round, hence the tolerance; the
    // untouched value below is compared exactly.
    EXPECT_NEAR(own->badboy, 20.0f, 1e-4f) << k.name;
  } else {
    EXPECT_TRUE(own->HasLaw(Law::SalicGavelkind)) << k.name;
    EXPECT_EQ(own->GetFormOfGovernment(), 0u) << k.name;
    EXPECT_EQ(own->badboy, 30.0f) << k.name;
  }
}

// The test names are the case indices, because the descriptions contain spaces, which gtest does
// not accept in a name.
INSTANTIATE_TEST_SUITE_P(Cases, RealmTakeover,
                         testing::Values(RealmCase{"a count inherits a kingdom with a county", 20, {1300, 7}, true},
                                         RealmCase{"a count inherits a kingdom alone", 20, {1300}, false},
                                         RealmCase{"a king inherits a duchy with a county", 1270, {1001, 7}, false}),
                         [](const auto& info) { return std::to_string(info.index); });

// The heir attacks the enemy in his own war, while in the inherited one the enemy attacks the dead
// man. Taking the dead man's place would leave the heir in two wars with one opponent, on opposite
// sides, so they become one.
TEST_F(Inherit, AnInheritedWarAgainstAnOldEnemyMergesWithHisOwn) {
  CCharacter* dead = RealmRuler(1, 10, {});
  CCharacter* heir = RealmRuler(2, 20, {});
  CCharacter* enemy = RealmRuler(3, 30, {});
  CCharacter* other = RealmRuler(4, 40, {});
  CWar* own = War(heir, enemy);
  own->startDate = CDate(0, 0, 1090);
  own->AddBattleResult(new CBattleResult());
  CWar* inherited = War(enemy, dead);
  inherited->startDate = CDate(0, 0, 1095);
  inherited->AddBattleResult(new CBattleResult());
  CWar* unrelated = War(other, dead);
  // Taken before the merge, so that the surviving war is looked up by id and not through a pointer
  // that would dangle if this were the war absorbed.
  const CObjectId ownId = own->GetId();

  Receive(heir, dead, {0, {}, {}, {}, {inherited->GetId(), unrelated->GetId()}});
  // Three wars went in; the one of 1095 is gone, and that of 1090 remains with its sides unchanged
  // and both battle results, one from each.
  ASSERT_EQ(GetWarList().Count(), 2u);
  CWar* merged = CWar::FromId(ownId);
  ASSERT_NE(merged, nullptr) << "the later war is absorbed into the earlier";
  EXPECT_EQ(merged->GetAttacker(), heir);
  EXPECT_EQ(merged->GetDefender(), enemy);
  EXPECT_EQ(merged->GetBattleResults().Count(), 2u);
  // The heir had no war with this opponent, so he simply replaces the dead man as defender.
  EXPECT_EQ(unrelated->GetDefender(), heir);
}

TEST_F(Inherit, ThePopesHeirServingAnotherRulerGivesHimAllBeforeTakingTheSee) {
  CCharacter* deadPope = RealmRuler(1, PapacyTitle, {});
  deadPope->SetName("Gregory");
  CCharacter* king = RealmRuler(3, 1270, {});
  CCharacter* heir = RealmRuler(2, 5, {});
  heir->SetName("Odo");
  Vassal(5, 1270);
  ASSERT_EQ(heir->GetLiege(), king);
  // Both labels are formatted before the event, since the titles that shape them change hands
  // during it. The announcement must show the names as they stood before.
  const std::string deadLabel = deadPope->FormatDisplayName();
  const std::string heirLabel = heir->FormatDisplayName();  // still with his county

  Receive(heir, deadPope, {2, {}, {TitleHandle(PapacyTitle)}, {}, {}});
  // The county goes to the liege first, so the new pope starts with the See and without his old
  // land.
  EXPECT_EQ(CTitle::Get(5)->GetCurrentHolder(), king);
  EXPECT_EQ(CTitle::Get(PapacyTitle)->GetCurrentHolder(), heir);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].type, MessageNewPope);
  EXPECT_EQ(messages[0].country, PapacyTitle);
  EXPECT_EQ(messages[0].texts, (std::vector<std::string>{"", deadLabel, heirLabel}));
  EXPECT_EQ(popesChosen, 1);
}

TEST_F(Inherit, AVassalOfThePopeKeepsHisTitlesAndAClientChoosesNoPope) {
  BeClient();
  CCharacter* deadPope = RealmRuler(1, PapacyTitle, {});
  // Here the heir's liege is himself the pope, which is the exception to handing everything over:
  // county 5 stays with the heir beside the See.
  pope = RealmRuler(3, 1270, {});
  CCharacter* heir = RealmRuler(2, 5, {});
  Vassal(5, 1270);
  Receive(heir, deadPope, {2, {}, {TitleHandle(PapacyTitle)}, {}, {}});
  EXPECT_EQ(CTitle::Get(5)->GetCurrentHolder(), heir);
  EXPECT_EQ(CTitle::Get(PapacyTitle)->GetCurrentHolder(), heir);
  EXPECT_EQ(popesChosen, 0);
}

TEST_F(Inherit, AScoreOnlyShareIsAddedAndAnnouncedToTheHeirsPlayer) {
  CCharacter* dead = Person(1, 10);
  dead->SetName("Robert");
  CCharacter* heir = Person(2, 20);
  heir->SetName("William");
  heir->AddScore(CScoreTriple(5, 1, 1));
  // The announcement depends on who plays the heir's country, 20, not the dead man's country, 10.
  PlayerType[20] = Player::LocalHuman;
  Receive(heir, dead, {0, CScoreTriple(40, 2, 3), {}, {}, {}});
  // The share is added to what he had: 5 + 40 gold, 1 + 2 prestige, 1 + 3 piety.
  EXPECT_EQ(heir->GetScore().GetGold(), 45.0f);
  EXPECT_EQ(heir->GetScore().GetPrestige(), 3.0f);
  EXPECT_EQ(heir->GetScore().GetPiety(), 4.0f);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].type, MessageCharInheritPlayer);
  EXPECT_EQ(messages[0].country, 20u);
  ASSERT_EQ(messages[0].texts.size(), 4u);
  EXPECT_EQ(messages[0].texts[0], "");
  EXPECT_EQ(messages[0].texts[1], "William");
  EXPECT_EQ(messages[0].texts[2], "Robert");
  // Only the presence of the last text is checked, so its wording may change freely.
  EXPECT_FALSE(messages[0].texts[3].empty());

  // A computer's heir hears nothing.
  PlayerType[20] = Player::Computer;
  Receive(heir, dead, {0, CScoreTriple(1, 0, 0), {}, {}, {}});
  EXPECT_EQ(messages.size(), 1u);
}

// The host divided the dead man's purse before it sent the shares; a client of a session takes each share
// out of it as it arrives, so both keep the same purse (a dead ruler's 201 gold once stayed on the client).
TEST_F(Inherit, TheDeadsGoldLeavesHimOnAClientAsTheHostHadTakenItOut) {
  CCharacter* dead = Person(1, 10);
  CCharacter* heir = Person(2, 20);
  dead->AddScore(CScoreTriple(60, 0, 0));
  Receive(heir, dead, {0, CScoreTriple(20, 0, 0), {}, {}, {}});
  // On the host the handler must leave the purse alone; subtracting here would take the same gold
  // out twice.
  EXPECT_EQ(dead->GetScore().GetGold(), 60.0f) << "the host's division took it out already";

  BeClient();
  Receive(heir, dead, {0, CScoreTriple(20, 0, 0), {}, {}, {}});
  Receive(heir, dead, {0, CScoreTriple(40, 0, 0), {}, {}, {}});
  // On the client 60 - 20 - 40 leaves nothing. The heir has 80 because he also kept the 20
  // received in the host's run.
  EXPECT_EQ(dead->GetScore().GetGold(), 0.0f);
  EXPECT_EQ(heir->GetScore().GetGold(), 80.0f);
}

TEST_F(Inherit, ClaimsPassAndTheDeadsVassalsMeetTheirEventOnTheHostOnly) {
  CCharacter* dead = RealmRuler(1, 10, {});
  CCharacter* heir = Person(2, 10);
  CClaim* claim = Claim(dead, 500);
  CCharacter* first = Person(3, 10);
  CCharacter* second = Person(4, 10);
  for (CCharacter* vassal : {first, second}) dead->vassals.AddTail(vassal->GetId());
  dead->vassals.AddTail(CObjectId(ObjectKind::Character, 99));  // no longer there
  // This id resolves to nothing and is sent as a title, a claim and a war, to show that the
  // handler skips entries that no longer exist and still processes the rest.
  const CObjectId gone(4712, 9999);

  Receive(heir, dead, {0, {}, {gone}, {claim->GetId(), gone}, {gone}});
  EXPECT_EQ(claim->GetClaimant(), heir);
  EXPECT_TRUE(heir->GetClaims().Contains(claim->GetId()));
  EXPECT_FALSE(dead->GetClaims().Contains(claim->GetId()));
  // One event for each vassal who still exists, in list order; the unresolved 99 gets none.
  EXPECT_EQ(triggered, (std::vector<std::pair<uint32_t, int32_t>>{{1096, 3}, {1096, 4}}));

  // Cleared so that the client's run is judged alone: there the same handler must trigger nothing.
  triggered.clear();
  BeClient();
  Receive(heir, dead, {0, CScoreTriple(1, 0, 0), {}, {}, {}});
  EXPECT_TRUE(triggered.empty());
}

}  // namespace

}  // namespace inherit_test
}  // namespace
