// A character's day: death dates, pregnancy, the country fallback, fosterage, birthday growth, claims.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "character/birth_world.h"
#include "character/claim.h"
#include "character/title.h"
#include "character/trait_ids.h"
#include "country/country_tag.h"
#include "events/character_events.h"
#include "events/character_receiver.h"
#include "events/event_catalogue.h"
#include "support/raw_event.h"

namespace {
namespace character_days_test {

namespace {

constexpr uint32_t FRAN = 1278, NORM = 1149, GERM = 1280;

class Days : public BirthWorld {
protected:
  Days() { today = CDate(10, 4, 1100); }

  void Day(CCharacter& c) {
    RawEvent day(_CQZEVT_TIMER_DAY_, 20);
    c.HandleEvent(day);
  }
  // A claim of the character on the title under a handle of its own, in his list.
  CClaim* Claim(CCharacter& c, uint32_t titleId, uint32_t handle) {
    auto* claim = new CClaim(titleId, c.GetId(), today);
    claim->Register(CObjectId(ObjectKind::RunTimeBase, handle));
    CTitle::Get(titleId)->AddClaim(claim);
    c.claims.AddTail(claim->GetId());
    return claim;
  }
  // An id whose day today is the weekly one (or not), and not the 53-day one.
  uint32_t IdFor(bool weekly) const {
    for (uint32_t id = 100;; ++id) {
      const uint32_t s = uint32_t(today.ToDayNumber()) + id;
      if ((s % 7 == 0) == weekly && s % 53 != 0) return id;
    }
  }
};

TEST_F(Days, AFutureDeathDateIsDroppedOnTheDecidingSide) {
  CCharacter* c = Person(1, FRAN);
  c->deathDate = CDate(0, 0, 1200);
  Day(*c);
  EXPECT_TRUE(c->GetDeathDate().IsZero());
  EXPECT_TRUE(c->IsAlive());
}

TEST_F(Days, OnlyTheDecidingSideDrawsForAPregnancy) {
  CCharacter* husband = Person(1, FRAN);
  CCharacter* wife = Person(2, FRAN, true);
  Marry(*wife, *husband);
  wife->impregnationDate = today.Difference(CDate(0, 3, 0));
  wife->childsFather = husband->GetId();
  GameRandom().Seed(5);
  Day(*wife);
  EXPECT_EQ(GameRandom().State(), lcg::Step(lcg::Step(5))) << "r1 and r2";
  // A dead woman's pregnancy is not advanced; nor on a client.
  wife->deathPending = 1;
  GameRandom().Seed(5);
  Day(*wife);
  EXPECT_EQ(GameRandom().State(), 5u);
  wife->deathPending = 0;
  BeClient();
  Day(*wife);
  EXPECT_EQ(GameRandom().State(), 5u);
  EXPECT_TRUE(Posted().empty());
}

TEST_F(Days, ACharacterOfAVanishedCountryGoesToNone) {
  Country(NoneCountryId);
  CCharacter* c = Person(1, 0);
  c->SetCountryIndex(1100);  // dissolved
  BeClient();                // on every machine
  Day(*c);
  EXPECT_EQ(c->GetCountryIndex(), NoneCountryId);
}

TEST_F(Days, AFosterlingStopsBeingOneWithHisFatherOrATitle) {
  CCharacter* father = Ruler(1, GERM);
  CCharacter* fosterling = Person(2, FRAN);
  fosterling->father = father->GetId();
  fosterling->traits.Add(TRAIT_FOSTERLING);
  BeClient();
  Day(*fosterling);
  EXPECT_TRUE(fosterling->HasTrait(TRAIT_FOSTERLING)) << "abroad, landless";

  CTitle::Get(114)->SetHolder(fosterling);
  Day(*fosterling);
  EXPECT_FALSE(fosterling->HasTrait(TRAIT_FOSTERLING)) << "titled, even at the foster court";

  CCharacter* other = Person(3, GERM);
  other->father = father->GetId();
  other->traits.Add(TRAIT_FOSTERLING);
  Day(*other);
  EXPECT_FALSE(other->HasTrait(TRAIT_FOSTERLING)) << "back in his father's country";
}

TEST_F(Days, AChildGrowsOnItsBirthdaysUpToFifteen) {
  // r picks the case (9: one attribute +2; 4..8: +1; 0..3: all four +1), k the attribute.
  const struct {
    const char* what;
    int age;
    bool birthday, status;
    int r;
    int32_t base;
    std::vector<std::pair<uint32_t, float>> posts;  // filled below for the single-attribute cases
    bool single;
  } cases[] = {
      {"all four at 15", 15, true, true, 2, 12, {}, false},
      {"one by 2", 10, true, true, 9, 11, {}, true},
      {"one by 1", 10, true, true, 6, 11, {}, true},
      {"one at 12 gains nothing", 10, true, true, 6, 12, {}, true},
      {"16th birthday", 16, true, true, 2, 5, {}, false},
      {"not the birthday", 10, false, true, 2, 5, {}, false},
      {"no status flag", 10, true, false, 2, 5, {}, false},
  };
  static constexpr uint32_t ByK[4] = {_CQZEVT_MARTIAL_, _CQZEVT_INTRIGUE_, _CQZEVT_DIPLOMACY_, _CQZEVT_STEWARDSHIP_};
  CCharacter* child = Person(IdFor(false), FRAN);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    child->birthDate = today.Difference(CDate(0, 0, int16_t(c.age)));
    if (!c.birthday) child->birthDate.AddDays(-1);
    child->status = c.status ? 1 : 0;
    child->baseAttributes = CAttributes(c.base, c.base, c.base, c.base, 5, 5);
    posted.clear();
    const uint32_t seed = lcg::SeedDrawing(c.r);
    GameRandom().Seed(seed);
    Day(*child);
    std::vector<std::pair<uint32_t, float>> expected;
    const bool grows = c.age <= 15 && c.birthday && c.status;
    if (grows && c.single) {
      const int k = lcg::Next(seed, 2)[1] % 4;
      if (c.base < 12) expected.push_back({ByK[k], c.r == 9 ? 2.0f : 1.0f});
    } else if (grows) {
      for (uint32_t type : {_CQZEVT_STEWARDSHIP_, _CQZEVT_DIPLOMACY_, _CQZEVT_INTRIGUE_, _CQZEVT_MARTIAL_})
        expected.push_back({type, 1.0f});
    }
    std::vector<std::pair<uint32_t, float>> got;
    for (const auto& bytes : Posted()) {
      const CCharacterValuePayload v = As<CCharacterValuePayload>(bytes);
      EXPECT_EQ(v.object, child->GetId());
      got.push_back({v.header.type, v.amount});
    }
    EXPECT_EQ(got, expected);
  }
}

TEST_F(Days, OfTwoClaimsOnOneTitleTheFirstLeavesOnTheWeeklyDay) {
  for (const bool weekly : {false, true}) {
    SCOPED_TRACE(weekly);
    CCharacter* c = Person(IdFor(weekly), FRAN);
    const CClaim* first = Claim(*c, NORM, 10 * c->GetId().id + 1);
    const CClaim* second = Claim(*c, NORM, 10 * c->GetId().id + 2);
    const CClaim* other = Claim(*c, GERM, 10 * c->GetId().id + 3);
    BeClient();
    Day(*c);
    if (weekly)
      EXPECT_EQ(Elements(c->GetClaims()), (std::vector<CObjectId>{second->GetId(), other->GetId()}));
    else
      EXPECT_EQ(Elements(c->GetClaims()), (std::vector<CObjectId>{first->GetId(), second->GetId(), other->GetId()}));
    EXPECT_NE(CClaim::FromObjectId(first->GetId()), nullptr) << "the record stays";
  }
}

TEST_F(Days, AClaimOnAHeldTitleLeavesOnAnyDay) {
  CCharacter* c = Person(IdFor(false), FRAN);
  const CClaim* held = Claim(*c, 114, 901);
  const CClaim* kept = Claim(*c, NORM, 902);
  c->claims.AddHead(CObjectId(ObjectKind::RunTimeBase, 999));  // resolves to nothing: passed over
  CTitle::Get(114)->SetHolder(c);
  c->claims.AddTail(held->GetId());  // the holder's own list may still name it
  Day(*c);
  EXPECT_EQ(Elements(c->GetClaims()), (std::vector<CObjectId>{CObjectId(ObjectKind::RunTimeBase, 999), kept->GetId()}));
}

// The walk of the living passes by those whose day had nothing to do; a change to what told so, or the
// day it named coming, brings them back into it. Each case walks a day, changes one thing (or nothing)
// and walks the next: what that day must do shows in the draws or in the record.
class QuietDayWalk : public Days {
protected:
  QuietDayWalk() {
    EventHooks().livingCharacters = [this]() -> const std::vector<CCharacter*>& { return living; };
  }
  // One day's walk, then the clock moves on to the next.
  void Walk() {
    RawEvent day(_CQZEVT_TIMER_DAY_, 20);
    DeliverDayToCharacters(day);
    today.AddDays(1);
  }
  // A character in the table, of the given age in years and days, fertile, whose day is no court
  // placement day today or tomorrow.
  CCharacter* Member(uint32_t countryId, bool woman, int years, int days = 100) {
    const uint32_t day = uint32_t(today.ToDayNumber());
    uint32_t id = nextId++;
    while ((day + id) % 53 == 0 || (day + id + 1) % 53 == 0) id = nextId++;
    CCharacter* c = Person(id, countryId, woman);
    c->birthDate = today.Difference(CDate(0, 0, int16_t(years)));
    c->birthDate.AddDays(-days);
    c->baseAttributes = CAttributes(5, 5, 5, 5, 5, 5);
    c->RecomputeAttributes();
    living.push_back(c);
    return c;
  }

  std::vector<CCharacter*> living;
  uint32_t nextId = 100;
};

TEST_F(QuietDayWalk, AChangeOrTheKeptDayBringsAPassedCharacterBack) {
  Country(NoneCountryId);
  const struct {
    const char* what;
    // Makes the characters and answers the one watched; `change` runs between the two days.
    std::function<CCharacter*()> make;
    std::function<void(CCharacter&)> change;
    // The draws of the second day, and what it must have done to the watched one.
    int draws;
    std::function<bool(const CCharacter&)> done;
  } cases[] = {
      {"a wedding: she rolls for a child", [&] { return Member(FRAN, true, 20); },
       [&](CCharacter& c) { Marry(c, *Member(FRAN, false, 30)); }, 1, nullptr},
      {"with child past 45: the pregnancy is drawn for",
       [&] {
         CCharacter* wife = Member(FRAN, true, 50);
         Marry(*wife, *Member(FRAN, false, 50));
         return wife;
       },
       [&](CCharacter& c) {
         CImpregnationEvent conceived(CharacterReceiverId, c.GetId(), c.GetSpouseId(), today);
         c.HandleEvent(conceived);
       },
       2, nullptr},
      {"a claim on a title he then takes leaves", [&] { return Member(FRAN, false, 30); },
       [&](CCharacter& c) {
         auto* claim = new CClaim(114, c.GetId(), today);
         claim->Register(CObjectId(ObjectKind::RunTimeBase, 901));
         claim->Attach();
         CTitle::Get(114)->SetHolder(&c);
       },
       0, [](const CCharacter& c) { return c.GetClaims().IsEmpty(); }},
      {"a fosterling at his father's court stops being one",
       [&] {
         CCharacter* boy = Member(FRAN, false, 10);
         boy->father = Member(FRAN, false, 40)->GetId();
         return boy;
       },
       [](CCharacter& c) { c.GainTrait(TRAIT_FOSTERLING); }, 0,
       [](const CCharacter& c) { return !c.HasTrait(TRAIT_FOSTERLING); }},
      {"a move to a dissolved country ends in NONE", [&] { return Member(FRAN, false, 30); },
       [](CCharacter& c) { c.SetCountryIndex(1100); }, 0,
       [](const CCharacter& c) { return c.GetCountryIndex() == NoneCountryId; }},
      {"his country dissolved ends him in NONE", [&] { return Member(GERM, false, 30); },
       [](CCharacter&) { Countries.Set(GERM, nullptr); }, 0,
       [](const CCharacter& c) { return c.GetCountryIndex() == NoneCountryId; }},
      {"a child's birthday: it grows (all four, by the first draw from the seed)",
       [&] {
         CCharacter* child = Member(FRAN, false, 10, 359);
         child->status = 1;
         return child;
       },
       nullptr, 1, nullptr},
      {"a wife's sixteenth birthday: she rolls for a child",
       [&] {
         CCharacter* wife = Member(FRAN, true, 15, 359);
         Marry(*wife, *Member(FRAN, false, 30));
         return wife;
       },
       nullptr, 1, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    living.clear();
    CCharacter* watched = c.make();
    Walk();
    if (c.change) c.change(*watched);
    const uint32_t seed = 77;
    GameRandom().Seed(seed);
    Walk();
    uint32_t expected = seed;
    for (int i = 0; i < c.draws; ++i) expected = lcg::Step(expected);
    EXPECT_EQ(GameRandom().State(), expected);
    if (c.done) {
      EXPECT_TRUE(c.done(*watched));
    }
    GetScheduler().Clear();
  }
}

}  // namespace

}  // namespace character_days_test
}  // namespace
