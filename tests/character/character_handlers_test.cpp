// The commands that change one character, as his event dispatch carries them out, and the price of his
// assassination.

#include <cmath>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include "character/character_hooks.h"
#include "character/claim.h"
#include "character/people_world.h"
#include "character/trait.h"
#include "character/trait_ids.h"
#include "core/title_tier.h"
#include "country/country_tag.h"
#include "events/character_events.h"
#include "events/event_catalogue.h"
#include "events/record_event.h"
#include "support/script_files.h"

namespace {
namespace character_handlers_test {

namespace {

// Serves both as a country id, in Countries[Realm], and as the id of a title, in
// CTitle::Get(Realm).
constexpr uint32_t Realm = 1278;

// Tests hand events straight to HandleEvent on the character and then read the records back. The
// ruler holds Realm and the man is one of its people, so effects on the country show up in
// Countries[Realm].
class Handlers : public PeopleWorld {
protected:
  // The hook keeps the message type and the third text and drops the rest, which is enough to tell
  // which trait a message speaks of.
  Handlers() {
    CharacterHooks().sendMessage2 = [this](uint32_t type, uint32_t, const char*, const char*, const char* third) {
      messages.emplace_back(type, third);
    };
    ruler = Ruler(1, Realm);
    man = Person(2, Realm);
  }
  // The hook table is global and outlives the fixture, while the lambda in it holds this. It is
  // put back to its defaults here, or a later message would write into a destroyed vector.
  // FreeTraits also runs after tests that loaded no traits.
  ~Handlers() override {
    CharacterHooks() = CCharacterHooks();
    FreeTraits();
  }

  // The character's own id goes in on both sides of the value, so no second person is involved in
  // the command.
  static void Value(CCharacter* c, uint32_t type, float v) {
    CCharacterValueEvent e(type, c->GetId(), v, c->GetId());
    c->HandleEvent(e);
  }
  static void Trait(CCharacter* c, uint32_t type, uint32_t trait) {
    CTraitEvent e(type, c->GetId(), trait, c->GetId());
    c->HandleEvent(e);
  }

  CCharacter* ruler = nullptr;
  CCharacter* man = nullptr;
  std::vector<std::pair<uint32_t, std::string>> messages;
};

}  // namespace

TEST_F(Handlers, ValuesChangeAttributesScoreAndLoyalty) {
  CAttributes base;
  base.AddMartial(5);
  man->SetBaseAttributes(base);
  man->RecomputeAttributes();
  // The rows build on each other, starting from a base of 5. The fraction is cut off, so 2.9 adds
  // 2 and gives 7, and -1.5 takes 1 and gives 6. Then -8 gives a base of -2, which is kept, while
  // the effective value stops at 0. NaN adds nothing. 3.0e12 is held to 2147483647, and with -2
  // that makes 2147483645.
  const struct {
    float v;
    int32_t base, effective;
  } martial[] = {
      {2.9f, 7, 7}, {-1.5f, 6, 6}, {-8.0f, -2, 0}, {std::nanf(""), -2, 0}, {3.0e12f, 2147483645, 2147483645},  // the step held to 32 bits, the sum stops at the limit
  };
  for (const auto& e : martial) {
    Value(man, _CQZEVT_MARTIAL_, e.v);
    EXPECT_EQ(man->GetBaseAttributes().GetMartial(), e.base) << e.v;
    EXPECT_EQ(man->GetAttributes().GetMartial(), e.effective) << e.v;
  }
  Value(man, _CQZEVT_FERTILITY_, 4.0f);
  EXPECT_EQ(man->GetBaseAttributes().GetFertility(), 4);

  Value(man, _CQZEVT_PRESTIGE_, 3.0f);
  Value(man, _CQZEVT_PIETY_, 2.0f);
  Value(man, _CQZEVT_GOLD_, 1.0f);
  // An infinite amount must be dropped whole: once added, no later payment could bring the gold
  // back to a finite figure.
  Value(man, _CQZEVT_GOLD_, std::numeric_limits<float>::infinity());
  EXPECT_EQ(man->GetScore().GetPrestige(), 3.0f);
  EXPECT_EQ(man->GetScore().GetPiety(), 2.0f);
  EXPECT_EQ(man->GetScore().GetGold(), 1.0f);

  man->SetLoyalty(0.5f);
  Value(man, _CQZEVT_LOYALTY_, 0.25f);
  EXPECT_FLOAT_EQ(man->GetLoyalty(), 0.75f);
  // 0.75 + 2.0 would be 2.75, and loyalty is held at 1.
  Value(man, _CQZEVT_LOYALTY_, 2.0f);
  EXPECT_FLOAT_EQ(man->GetLoyalty(), 1.0f);

  // The country's reputation never falls below 0.
  Countries[Realm]->badboy = 3.0f;
  // The event goes to the man, but what changes is the badboy of the country he belongs to: 3 - 1
  // = 2, then 2 - 5 = -3, held at 0.
  Value(man, 435, -1.0f);
  EXPECT_FLOAT_EQ(Countries[Realm]->badboy, 2.0f);
  Value(man, 435, -5.0f);
  EXPECT_FLOAT_EQ(Countries[Realm]->badboy, 0.0f);
}

TEST_F(Handlers, ATraitDrivesOutItsAntithesesFirst) {
  TempDir dir;
  EnsureKeywordDictionary();
  dir.Write("db/traits.txt", "lustful = { antithesis = { chaste = yes energetic = yes } }\n");
  LoadTraits();
  // Chaste and 2 are named as antitheses in the script and must go. 3 is not, and shows that
  // unrelated traits stay. The cast gives the braced list a single element type.
  for (uint32_t t : {uint32_t(TRAIT_CHASTE), 2u, 3u}) man->GainTrait(t);
  Trait(man, _CQZEVT_ADD_TRAIT_, 1);
  EXPECT_FALSE(man->HasTrait(TRAIT_CHASTE));
  EXPECT_FALSE(man->HasTrait(2));
  EXPECT_TRUE(man->HasTrait(3));
  EXPECT_TRUE(man->HasTrait(1));
  ASSERT_EQ(messages.size(), 2u) << "no message of the gain outside the local player's country";
  // Type 39 reports a lost trait. The two losses come in the order of the trait ids, 0 and then 2.
  EXPECT_EQ(messages[0], std::make_pair(39u, std::string(GetTrait(0)->GetNameText())));
  EXPECT_EQ(messages[1], std::make_pair(39u, std::string(GetTrait(2)->GetNameText())));

  messages.clear();
  // With Realm as the local country a gain would be announced too, so the silence after adding 94
  // shows that nothing was gained. Removing an id far outside the table is ignored as well, which
  // leaves the one message for the loss of trait 1.
  EventHooks().localCountry = [] { return Realm; };
  Trait(man, _CQZEVT_REMOVE_TRAIT_, 1);
  Trait(man, _CQZEVT_ADD_TRAIT_, 94);
  Trait(man, _CQZEVT_REMOVE_TRAIT_, 4000000000u);
  EXPECT_FALSE(man->HasTrait(1));
  EXPECT_EQ(messages, (std::vector<std::pair<uint32_t, std::string>>{{39u, GetTrait(1)->GetNameText()}}));
}

TEST_F(Handlers, ANewReligionDropsTheFaithTraits) {
  const uint32_t faith[] = {TRAIT_SUNNI, TRAIT_SHIITE, TRAIT_HERETIC};
  for (uint32_t t : faith) man->GainTrait(t);
  // Religions 0 and 7 are refused: the man keeps religion 0 and his traits. Religion 3 is taken
  // and all three faith traits go. The refused rows must come first, since the traits are not
  // given back between rows.
  const struct {
    uint32_t religion, after;
    bool traitsKept;
  } cases[] = {{0, 0, true}, {7, 0, true}, {3, 3, false}};
  for (const auto& e : cases) {
    CCharacterReligionEvent event(man->GetId(), e.religion, man->GetId());
    man->HandleEvent(event);
    EXPECT_EQ(man->GetReligion(), e.after) << e.religion;
    for (uint32_t t : faith) EXPECT_EQ(man->HasTrait(t), e.traitsKept) << e.religion << " " << t;
  }
}

TEST_F(Handlers, ClaimsAreMadeOnceAndLostOnlyByTheirClaimant) {
  // The sender of the command picks the handle, so the test can look up by it whether a claim came
  // into being.
  const CObjectId first(ObjectKind::RunTimeBase, 501), second(ObjectKind::RunTimeBase, 502);
  auto create = [&](CCharacter* c, uint32_t title, const CObjectId& handle) {
    CCreateClaimEvent e(c->GetId(), c->GetId(), title, handle);
    c->HandleEvent(e);
  };
  create(man, 77, first);
  ASSERT_NE(CClaim::FromObjectId(first), nullptr);
  EXPECT_TRUE(man->HasClaimOn(*CTitle::Get(77)));
  create(man, 77, second);
  EXPECT_EQ(CClaim::FromObjectId(second), nullptr) << "a second claim on the title is not made";
  EXPECT_EQ(man->GetClaims().Count(), 1u);
  // Titles out of range, and a handle in use, make nothing.
  create(man, 0, second);
  create(man, 1423, second);
  // The handle still names the man's claim on 77, so the ruler gets no claim on 78 under it.
  create(ruler, 78, first);
  EXPECT_EQ(CClaim::FromObjectId(second), nullptr);
  EXPECT_EQ(ruler->GetClaims().Count(), 0u);
  // Nor does a handle of a kind the database does not hold: no lookup would find that claim.
  create(ruler, 78, CObjectId(ObjectKind::Province, 5));
  create(ruler, 78, CObjectId(0x0402, 0));
  EXPECT_EQ(ruler->GetClaims().Count(), 0u);
  // A claim is listed with its claimant and with its title, so a refused one must leave both lists
  // empty.
  EXPECT_EQ(CTitle::Get(78)->GetClaims().Count(), 0u);

  auto lose = [&](CCharacter* c, const CObjectId& handle) {
    CLoseClaimEvent e(c->GetId(), c->GetId(), handle);
    c->HandleEvent(e);
  };
  lose(ruler, first);
  EXPECT_NE(CClaim::FromObjectId(first), nullptr) << "not his claim's title";
  // Losing the claim undoes all three entries: the handle no longer resolves, and both the man's
  // list and the title's list are empty again.
  lose(man, first);
  EXPECT_EQ(CClaim::FromObjectId(first), nullptr);
  EXPECT_EQ(man->GetClaims().Count(), 0u);
  EXPECT_EQ(CTitle::Get(77)->GetClaims().Count(), 0u);
}

TEST_F(Handlers, LeavingCourtEmptiesThePostButNeverTheThrone) {
  // The man's country index becomes NoneCountryId when he leaves, so that country is set up
  // beforehand.
  Country(NoneCountryId);
  man->birthDate = CDate(0, 0, 1070);
  man->SetCourtPosition(Court::Marshal);
  // The post is recorded with the country and with the man. Without this check the later test for
  // an empty post could pass because he never held it.
  ASSERT_EQ(Countries[Realm]->GetCourtPosition(Court::Marshal), man);
  CCharacterIdEvent leave(_CQZEVT_LEAVE_COURT_, man->GetId(), man->GetId());
  man->HandleEvent(leave);
  EXPECT_EQ(Countries[Realm]->GetCourtPosition(Court::Marshal), nullptr);
  EXPECT_EQ(man->GetCourtPosition(), Court::Courtier);
  EXPECT_EQ(man->GetCountryIndex(), NoneCountryId);
  EXPECT_FALSE(Countries[Realm]->GetCourt().Contains(man));

  // The same command sent to a ruler is ignored: he stays in his country and on its throne.
  CCharacterIdEvent abdicate(_CQZEVT_LEAVE_COURT_, ruler->GetId(), ruler->GetId());
  ruler->HandleEvent(abdicate);
  EXPECT_EQ(ruler->GetCountryIndex(), Realm);
  EXPECT_EQ(Countries[Realm]->GetRuler(), ruler);
}

TEST_F(Handlers, IndependenceCutsEveryLiegeTitle) {
  CCharacter* duke = Ruler(3, 1100);
  CTitle::Get(55)->SetHolder(duke);
  Vassal(1100, Realm);
  // The second title is tied to the liege by hand. GetLiege alone would not reveal a title left
  // behind under the old liege, so the test ends by asking title 55 itself.
  CTitle::Get(55)->SetLiegeTitle(CTitle::Get(Realm));
  ASSERT_EQ(duke->GetLiege(), ruler);
  CCharacterIdEvent e(_CQZEVT_INDEPENDENCE_, duke->GetId(), duke->GetId());
  duke->HandleEvent(e);
  EXPECT_EQ(duke->GetLiege(), nullptr);
  EXPECT_EQ(CTitle::Get(55)->GetLiegeTitleId(), 0u);
}

TEST_F(Handlers, AssassinationCost) {
  // An unlanded courtier without a ruling father, of a county realm, martial 0.
  Countries[Realm]->SetTier(GetCountyTier());
  man->birthDate = CDate(0, 0, 1070);
  EXPECT_EQ(man->GetAssassinationCost(false).GetGold(), 10.0f);
  EXPECT_EQ(man->GetAssassinationCost(true).GetPrestige(), 100.0f);
  EXPECT_EQ(man->GetAssassinationCost(true).GetPiety(), 100.0f);

  // A king of a kingdom realm with three titles, martial 5, not a courtier.
  CCharacter* king = Ruler(10, 1300);
  Countries[1300]->SetTier(GetKingdomTier());
  CTitle::Get(1301)->SetHolder(king);
  CTitle::Get(60)->SetHolder(king);
  CAttributes a;
  a.AddMartial(5);
  king->SetBaseAttributes(a);
  king->RecomputeAttributes();
  // The field is written directly, so this sets the king's own record without going through
  // SetCourtPosition.
  king->courtPosition = Court::None;
  // The title that came with Ruler, plus 1301 and 60. The price depends on this count, so it is
  // settled before the sum, 661 in all, is compared.
  ASSERT_EQ(king->GetTitles().Count(), 3u);
  EXPECT_EQ(king->GetAssassinationCost(false).GetGold(), 10.0f + 500 + 6 + 25 + 100 + 20);

  // His son at court: the father's rule, and the wife's title counts for an unlanded husband.
  CCharacter* son = Person(11, 1300);
  son->father = king->GetId();
  EXPECT_EQ(son->GetAssassinationCost(false).GetGold(), 10.0f + 50);
  CCharacter* countess = Person(12, 0, true);
  CTitle::Get(61)->SetHolder(countess);
  son->AddRelation(*countess, RelationKind::Marriage);
  // The countess's one title lifts the first part of the price from 10 to 15, and the 50 for the
  // father stays as it was.
  EXPECT_EQ(son->GetAssassinationCost(false).GetGold(), 15.0f + 50);
}

TEST_F(Handlers, CutShortCommandsChangeNothing) {
  man->birthDate = CDate(0, 0, 1070);
  man->SetCourtPosition(Court::Steward);
  const std::string before = std::to_string(man->GetScore().GetGold()) + man->FormatTitlesText();
  // What a short record lacks reads as zeros: no amount, no title, no claim, no other party.
  for (uint32_t type : {92u, 377u, 428u, 434u, 437u, 439u, 442u, 443u, 488u, 489u, 504u}) {
    // With 0 the record ends right after the 20 bytes of the header, and with 2 it ends inside the
    // first field. A field that is only partly there must count as missing too.
    for (size_t keep : {size_t(0), size_t(2)}) {
      CCharacterValueEvent full(type, man->GetId(), 5.0f, man->GetId());
      // The header and only the first bytes of what follows.
      std::vector<uint8_t> bytes(full.GetPayload(), full.GetPayload() + 20 + keep);
      // The bytes sit in a buffer of exactly the cut length, declared before the event so that it
      // outlives it.
      CRecordEvent cut(CReceivedRecord{bytes.data(), uint16_t(bytes.size())});
      man->HandleEvent(cut);
    }
  }
  // The checks come after the loop, so a failure here says that some type changed the man but not
  // which. Run a single type to find it.
  EXPECT_EQ(std::to_string(man->GetScore().GetGold()) + man->FormatTitlesText(), before);
  EXPECT_EQ(man->GetBaseAttributes().GetMartial(), 0);
  EXPECT_EQ(man->GetReligion(), 0u);
  EXPECT_EQ(man->GetClaims().Count(), 0u);
  EXPECT_EQ(man->GetCourtPosition(), Court::Steward);
  EXPECT_FLOAT_EQ(man->GetLoyalty(), 1.0f);
}

}  // namespace character_handlers_test
}  // namespace
