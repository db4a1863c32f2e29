// Peace terms in the mini world at war: FRAN's king (attacker) against the duke of FLAN, their worth,
// the prestige they pass, the peace they make, the wars it ends, the overlordship test the ending uses,
// and the prestige scores between two characters.

#include "military/peace_terms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <tuple>
#include <algorithm>
#include <string>
#include <vector>

#include "military/prestige_score.h"
#include "peace_world.h"

namespace {
namespace peace_terms_test {

namespace {

// One call of the three-name message hook. The hook's own first string is dropped, so the fields
// here start at the second.
struct Message {
  uint32_t type;
  std::string second, third, fourth;
};

// Gives the war two unequal diplomats and flat province values, so that the expected worths come
// out as round numbers, and keeps the messages that peace sends out.
class Peace : public PeaceWorld {
protected:
  Peace() {
    // Every province is worth 100, so a claim's worth differs from 100 only through the scaling by
    // diplomacy.
    CharacterHooks().provinceValue = [](uint32_t) { return 100.0f; };
    // The hook is global and holds this fixture's pointer; the base class's destructor puts the
    // default hooks back, so it does not outlive the test. The three strings must not be null, as
    // each is copied into a std::string.
    CharacterHooks().sendMessage3 = [this](uint32_t type, uint32_t, const char*, const char* a, const char* b,
                                           const char* c) { messages.push_back({type, a, b, c}); };
    SetAttributes(king, 0, 10, 0, 0);     // diplomacy factor 1.0
    SetAttributes(flanders, 0, 0, 0, 0);  // 0.5
  }
  // Returns the handle of a claim that no longer exists, for terms that name a claim gone in the
  // meantime. The id has to be read before the delete.
  CObjectId DeletedClaim(CCharacter* c, uint32_t title) {
    CClaim* claim = Claim(c, CTitle::Get(title));
    const CObjectId id = claim->GetId();
    claim->Detach();
    delete claim;
    return id;
  }
  static float Gold(const CCharacter* c) { return c->GetScore().GetGold(); }

  std::vector<Message> messages;
};

TEST_F(Peace, TermsAreWorthTheirSignTheirGoldAndTheirClaimsScaledByBothSidesDiplomacy) {
  struct Case {
    const char* what;
    int32_t sign;
    float gold;
    int list;  // 0 none, 1 pressed by first, 2 yielded by first, 3 pressed by second, 4 yielded by second
    bool deleted;
    float worth;
  };
  // The province value of 100 is halved to 50 or doubled to 200, the ratio between the factors 0.5
  // and 1.0. What the first party gains counts above zero and what it gives up below: its own
  // claim pressed is 50, yielded -200.
  const Case cases[] = {
      {"white", 0, 0, 0, false, 0.0f},
      {"first party becomes the vassal", -1, 0, 0, false, -100.0f},
      {"second party becomes the vassal", 1, 0, 0, false, 100.0f},
      {"500 gold", 0, 500, 0, false, 1.0f},
      {"claim pressed by the first", 0, 0, 1, false, 50.0f},
      {"claim yielded by the first", 0, 0, 2, false, -200.0f},
      {"claim pressed by the second", 0, 0, 3, false, -200.0f},
      {"claim yielded by the second", 0, 0, 4, false, 50.0f},
      {"deleted claim", 0, 0, 1, true, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CPeaceTerms terms = Terms();
    terms.SetVassalSign(c.sign);
    terms.SetScore(CScoreTriple(c.gold, 0, 0));
    CCharacter* claimant = c.list <= 2 ? king : flanders;
    // FRAN's king claims county 121 and the duke of FLAN county 101, each in the other's realm.
    // List 0 also makes a claim but adds it to no list, so the white peace staying at 0 shows that
    // only claims named in the terms count.
    const CObjectId claim = c.deleted ? DeletedClaim(claimant, 121) : ClaimOn(claimant, c.list <= 2 ? 121 : 101);
    if (c.list == 1) terms.AddClaimPressedByFirst(claim);
    if (c.list == 2) terms.AddClaimYieldedByFirst(claim);
    if (c.list == 3) terms.AddClaimPressedBySecond(claim);
    if (c.list == 4) terms.AddClaimYieldedBySecond(claim);
    EXPECT_FLOAT_EQ(terms.Evaluate(), c.worth);
  }

  // Terms between others than the war's two sides are worth nothing.
  CPeaceTerms others = Terms(king, duke);
  // With the war's real sides this sign would be worth -100, so the 0 below comes from the wrong
  // party and not from empty terms.
  others.SetVassalSign(-1);
  EXPECT_FALSE(others.IsValid());
  EXPECT_EQ(others.Evaluate(), 0.0f);
}

// The change is normally the worth of the terms itself. When either side has a claim on the
// other's realm and the worth is above zero, it is the war score, seen from the offering side,
// less that worth.
TEST_F(Peace, TheWarScoreLessTheWorthPassesOnlyWhenAClaimStandsBetweenTheRealmsAndTheTermsAreWorthSomething) {
  war->AddBattleResult(Battle(true, 1000));
  const float s = war->GetScore();
  // With a score of 0 the attacker's s - 1 and the defender's -s - 1 would be the same number, and
  // the cases could not tell the sides apart.
  ASSERT_NE(s, 0.0f);
  struct Case {
    const char* what;
    CCharacter* claimant;  // null: no claim between the realms
    uint32_t claimed;
    bool defenderOffers;
    float gold;
    float change;
  };
  const Case cases[] = {
      {"no claim", nullptr, 0, false, 500, 1.0f},
      {"the first's claim on the second", king, 121, false, 500, s - 1.0f},
      {"the second's claim on the first", flanders, 101, false, 500, s - 1.0f},
      {"a claim, but terms worth less than nothing", king, 121, false, -500, -1.0f},
      {"offered by the defender: the score turned round", king, 121, true, 500, -s - 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The claim is never added to the terms: it matters here merely by standing between the
    // realms.
    CClaim* claim = c.claimant ? Claim(c.claimant, CTitle::Get(c.claimed)) : nullptr;
    // The first party is the one offering, so swapping the two turns the score round while 500
    // gold stays worth 1.0.
    CPeaceTerms terms = c.defenderOffers ? Terms(flanders, king) : Terms();
    terms.SetScore(CScoreTriple(c.gold, 0, 0));
    EXPECT_FLOAT_EQ(terms.GetPrestigeChange(), c.change);
    // Each case needs its claim removed again, or the later ones would find more claims between
    // the realms than they name.
    if (claim) {
      claim->Detach();
      delete claim;
    }
  }
}

TEST_F(Peace, WhitePeaceTakesTheWarOffClearsTheWarFlagsAndMakesATruceAndNothingElse) {
  // Starting at 3 rather than 0 lets a fall show as well as a rise.
  fran->badboy = 3.0f;
  const CScoreTriple kingBefore = king->GetScore();
  // The id is taken before the peace, to look the war up by handle once it is off the list.
  const CObjectId id = war->GetId();
  Terms().Apply();

  EXPECT_FALSE(GetWarList().Holds(war));
  EXPECT_EQ(CWar::FromId(id), war) << "kept registered while pending terms may name it";
  EXPECT_EQ(fran->atWarWith[realm::FLAN], 0);
  EXPECT_EQ(flan->atWarWith[realm::FRAN], 0);
  EXPECT_TRUE(king->HasTruceWith(*flanders));
  EXPECT_EQ(fran->badboy, 3.0f);
  EXPECT_EQ(king->GetScore().GetGold(), kingBefore.GetGold());
  EXPECT_EQ(Countries[realm::FLAN], flan);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].type, 6u);
  // The message names the second party before the first.
  EXPECT_EQ(messages[0].second, flanders->FormatDisplayName());
  EXPECT_EQ(messages[0].third, king->FormatDisplayName());
  EXPECT_EQ(messages[0].fourth, Terms().GetAcceptedText());
}

TEST_F(Peace, GoldPassesFromTheSecondRulerToTheFirstAndAgainOnlyTheScoreWhenAppliedTwice) {
  fran->badboy = 3.0f;
  CPeaceTerms terms = Terms();
  terms.SetScore(CScoreTriple(500, 0, 0));
  // The yielded claim is there for the badboy: giving it up takes 1.0 off, from 3.0 to 2.0.
  terms.AddClaimYieldedByFirst(ClaimOn(king, 121));
  const float king0 = Gold(king), flanders0 = Gold(flanders);
  terms.Apply();
  EXPECT_FLOAT_EQ(Gold(king), king0 + 500);
  EXPECT_FLOAT_EQ(Gold(flanders), flanders0 - 500);
  EXPECT_FLOAT_EQ(fran->badboy, 2.0f);

  // At war anew, the same terms find their claim gone: only the gold moves again.
  War(king, flanders);
  // The peace cleared both war flags, so they have to be raised again along with the new war.
  AtWar(fran, flan);
  // These terms still refer to the first war. The gold adds up to 500 + 500 = 1000, while the
  // badboy stays at 2.0 because the yielded claim can be given up only once.
  terms.Apply();
  EXPECT_FLOAT_EQ(Gold(king), king0 + 1000);
  EXPECT_FLOAT_EQ(Gold(flanders), flanders0 - 1000);
  EXPECT_FLOAT_EQ(fran->badboy, 2.0f);
}

TEST_F(Peace, ACourtiersCountyMakesACountryAtTheNextFreeIdUnderTheFirstPartysFirstTitle) {
  // Set on the king's realm so that the check below can tell that the new countries take over its
  // form of government.
  fran->SetFormOfGovernment(1);
  CCharacter* second = Character(realm::FRAN);
  CPeaceTerms terms = Terms();
  terms.AddClaimPressedByFirst(ClaimOn(courtier, 121));
  terms.AddClaimPressedByFirst(ClaimOn(second, 114));  // vacant
  terms.Apply();
  // Ids are handed out downwards in the order of the claims: the courtier's claim was added first
  // and gets 1421, the next one 1420. The assertions stop the test before a missing country is
  // dereferenced.
  ASSERT_TRUE(Countries[1421]);
  ASSERT_TRUE(Countries[1420]);
  for (const auto& [id, ruler, county] : {std::tuple{1421u, courtier, 121u}, std::tuple{1420u, second, 114u}}) {
    CCountry* made = Countries[id];
    // The loop's own variable hides the fixture's list of the same name, hence the this->. The new
    // countries join that list like the fixture's other ones.
    this->made.push_back(made);
    EXPECT_EQ(made->GetRuler(), ruler);
    EXPECT_EQ(ruler->GetCountryIndex(), id);
    EXPECT_EQ(made->GetFormOfGovernment(), 1u);
    EXPECT_EQ(CTitle::Get(county)->GetCurrentHolder(), ruler);
    EXPECT_EQ(ruler->GetLiege(), king);
    EXPECT_TRUE(ruler->GetClaims().IsEmpty());
  }
  EXPECT_FLOAT_EQ(fran->badboy, 4.0f) << "2.0 for each county the attacker presses";
}

TEST_F(Peace, BadboyRisesByTwoForTheAttackerOneForTheDefenderAndFallsOnePerYieldButNeverBelowZero) {
  struct Case {
    const char* what;
    bool kingOffers;
    bool press;
    float before, after;
  };
  const Case cases[] = {
      {"the attacker presses", true, true, 0.0f, 2.0f},
      {"the defender presses", false, true, 0.0f, 1.0f},
      {"a yield", true, false, 3.0f, 2.0f},
      {"a yield at 0.5", true, false, 0.5f, 0.0f},
  };
  uint32_t county = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The first case uses the fixture's war; applying the terms takes it off the list, so each
    // later case needs a new war and raised flags.
    if (!GetWarList().Holds(war)) {
      war = War(king, flanders);
      AtWar(fran, flan);
    }
    CCharacter* first = c.kingOffers ? king : flanders;
    CCountry* own = c.kingOffers ? fran : flan;
    // Badboy carries over from case to case, so it is set afresh on the offering side's country.
    own->badboy = c.before;
    CPeaceTerms terms = Terms(first, c.kingOffers ? flanders : king);
    // The king presses only 121, since losing 122 as well would leave FLAN without land and end
    // the realm. His yields name 122, which is still the duke's after the first case.
    const uint32_t title = c.kingOffers ? (c.press ? 121 : 122) : 101 + county++;
    if (c.press)
      terms.AddClaimPressedByFirst(ClaimOn(first, title));
    else
      terms.AddClaimYieldedByFirst(ClaimOn(first, title));
    terms.Apply();
    EXPECT_FLOAT_EQ(own->badboy, c.after);
  }
}

TEST_F(Peace, ARealmLeftWithoutLandOrVassalsIsAbsorbedByTheOther) {
  CPeaceTerms terms = Terms();
  terms.AddClaimPressedByFirst(ClaimOn(king, 121));
  terms.AddClaimPressedByFirst(ClaimOn(king, 122));
  // The country is gone once the terms apply, so the fixture's list must not keep a pointer to it.
  made.erase(std::remove(made.begin(), made.end(), flan), made.end());
  terms.Apply();
  EXPECT_EQ(Countries[realm::FLAN], nullptr);
  EXPECT_EQ(Countries[realm::FRAN], fran);
}

TEST_F(Peace, TheVassalSignMakesOneRulerTheOthersVassalUnlessThatClosesALiegeLoop) {
  // A low loyalty to start from, to show that becoming a vassal resets it to 1.0.
  king->SetLoyalty(0.2f);
  CPeaceTerms terms = Terms();
  terms.SetVassalSign(-1);
  terms.Apply();
  EXPECT_EQ(king->GetLiege(), flanders);
  EXPECT_EQ(king->GetLoyalty(), 1.0f);

  // The king has to be free again, or making the duke of FLAN his vassal would itself close a
  // loop.
  king->SetLiege(nullptr);
  war = War(king, flanders);
  AtWar(fran, flan);
  CPeaceTerms other = Terms();
  other.SetVassalSign(1);
  other.Apply();
  EXPECT_EQ(flanders->GetLiege(), king);

  // The duke is the king's vassal: the king does not become his.
  war = War(king, duke);
  AtWar(fran, norm);
  CPeaceTerms loop = Terms(king, duke);
  loop.SetVassalSign(-1);
  loop.Apply();
  // Only the vassalage is refused; the rest of the peace still takes effect.
  EXPECT_TRUE(king->HasTruceWith(*duke));
  EXPECT_EQ(king->GetLiege(), nullptr);
  EXPECT_EQ(duke->GetLiege(), king);
}

TEST_F(Peace, EndingTheWarsBetweenTwoRealmsEndsOnlyThoseAgainstTheOneOrAnyoneBelowHim) {
  // The count stands below the king through the duke, so this war ends with the king's own. The
  // rebel is outside that chain, and the duke's war does not involve flanders at all.
  CWar* againstCount = War(count, flanders);
  CWar* againstRebel = War(flanders, rebel);
  CWar* others = War(duke, rebel);
  EndWarsBetween(*flanders, *king);
  EXPECT_FALSE(GetWarList().Holds(war));
  EXPECT_FALSE(GetWarList().Holds(againstCount));
  EXPECT_TRUE(GetWarList().Holds(againstRebel));
  EXPECT_TRUE(GetWarList().Holds(others));
  EXPECT_TRUE(flanders->HasTruceWith(*king));
  EXPECT_TRUE(flanders->HasTruceWith(*count));
  EXPECT_FALSE(flanders->HasTruceWith(*rebel));
  // The king's war and the count's, each taken off once.
  EXPECT_EQ(GetWarList().TakenOffCount(), 2u);
}

TEST_F(Peace, AnOverlordStandsAboveHisVassalsVassalButNotBesideAVassalNorAcrossALoop) {
  SetLiege(flanders, king);
  struct Case {
    CCharacter* over;
    CCharacter* under;
    bool answer;
  };
  // A man counts as his own overlord. Belonging to the king's court without holding him as liege
  // does not put the courtier under him.
  for (const Case& c : {Case{king, count, true}, Case{king, king, true}, Case{duke, count, true},
                        Case{count, king, false}, Case{duke, flanders, false}, Case{flanders, duke, false},
                        Case{king, courtier, false}}) {
    // Packs both ids into one number, the overlord's in the thousands.
    SCOPED_TRACE(c.over->GetId().id * 1000 + c.under->GetId().id);
    EXPECT_EQ(c.over->IsOverlordOf(*c.under), c.answer);
  }
  // The duke and his count hold each other as liege; the duke of FLAN stands below the loop.
  duke->SetLiege(count);
  // Going up from the count leads to the duke and back to the count without ever meeting flanders,
  // so the test has to end by itself and answer no.
  flanders->SetLiege(duke);
  EXPECT_FALSE(flanders->IsOverlordOf(*count));
}

TEST_F(Peace, TheKingsClaimsOnARealmAreNamedByTitleAndByHandleInTheOrderOfHisList) {
  // Made before the claim on 121, so the expected lists run 122, 121: the order of making, not of
  // title.
  const CObjectId second = ClaimOn(king, 122);
  ClaimOn(king, 101);  // his own
  const CObjectId first = ClaimOn(king, 121);
  ClaimOn(king, 105);  // his duke's
  EXPECT_EQ(fran->GetClaimIdsOn(realm::FLAN), (std::vector<CObjectId>{second, first}));
  EXPECT_EQ(fran->GetClaimsOn(realm::FLAN), (std::vector<CTitle*>{CTitle::Get(122), CTitle::Get(121)}));
  EXPECT_TRUE(flan->GetClaimIdsOn(realm::FRAN).empty());
}

TEST_F(Peace, PrestigeScoresWeighTheOtherAndHisRulerUpToFifty) {
  struct Case {
    const char* what;
    float prestige;  // of the duke of FLAN
    float court, personal;
  };
  courtier->AddScore(CScoreTriple(0, 50, 0));
  for (const Case& c : {Case{"a ruler of 100", 100, 20, 40}, Case{"a ruler of 1,000", 1000, 50, 50},
                        Case{"a negative ruler", -100, 0, 0}}) {
    SCOPED_TRACE(c.what);
    // AddScore adds to what is there, so the difference is passed to land on the case's figure:
    // from 100 to 1,000 it adds 900.
    flanders->AddScore(CScoreTriple(0, c.prestige - flanders->GetScore().GetPrestige(), 0));
    EXPECT_FLOAT_EQ(RequestPrestigeScore(courtier, flanders), c.court);
    EXPECT_FLOAT_EQ(RequestPrestigeScoreSwapped(flanders, courtier), c.court);
    EXPECT_FLOAT_EQ(MarriagePrestigeScore(courtier, flanders), c.personal);
  }
  // The duke towards the courtier, with the same reference ruler (the duke himself): the courtier alone.
  EXPECT_FLOAT_EQ(MarriagePrestigeScoreSwapped(courtier, flanders), 10.0f);
  // One country: nothing either way.
  EXPECT_EQ(RequestPrestigeScore(courtier, child), 0.0f);
  EXPECT_EQ(RequestPrestigeScore(king, courtier), 0.0f);
  EXPECT_EQ(RequestPrestigeScore(nullptr, king), 0.0f);
}

TEST_F(Peace, CourtPrestigeScoresAskedOfManyByTheirHomesMatchEachPairsScoreBothWays) {
  // Every pair of a ruler, a vassal ruler, a courtier, a child, the rebel, one of a country without a
  // ruler and one of no country; each of another prestige, one below zero, one far above the cap.
  CCharacter* homeless = Character(realm::NONE);
  CCharacter* stray = Character(0);
  const std::vector<CCharacter*> people{king, duke, count, flanders, courtier, child, rebel, homeless, stray};
  float prestige = -30.0f;
  for (CCharacter* c : people) {
    c->AddScore(CScoreTriple(0, prestige, 0));
    // Signs alternate and sizes grow: -30, 85, -87.5, 171.25 and so on, so both ends of the
    // score's range are reached.
    prestige = prestige * -1.5f + 40.0f;
  }
  std::vector<CCharacter*> askers = people;
  askers.push_back(nullptr);
  for (CCharacter* a : askers) {
    const CRequestPrestige from(a);
    for (CCharacter* b : people) {
      SCOPED_TRACE(testing::Message() << (a ? a->GetId().id : 0) << " with " << b->GetId().id);
      CCountry* home = b->GetCountry();
      // Someone without a country and someone whose country has no ruler both give a null ruler,
      // and the scores must cope with either.
      CCharacter* ruler = home ? home->GetRuler() : nullptr;
      const CRequestPrestige::CHome parts = from.Home(home, ruler);
      // Compared exactly, not nearly: working out the home's part once and adding the person must
      // give the very same number as asking for the pair directly.
      EXPECT_EQ(from.Of(parts, ruler, b), RequestPrestigeScore(a, b));
      // The home's part is worked out without b, so the score in the other direction is the same
      // for everyone of that home.
      EXPECT_EQ(parts.swapped, RequestPrestigeScore(b, a));
    }
  }
}

}  // namespace

}  // namespace peace_terms_test
}  // namespace
