// A character's day: the steps of pregnancy, country, fosterage, birthday growth, claims and, one day in
// 53, the court placement. The steps that draw run on the deciding side only and change nothing but
// through the events they post; the others draw nothing and run alike on every machine.

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>

#include "character/character.h"
#include "character/character_birth.h"
#include "character/claim.h"
#include "character/court_placement.h"
#include "character/title.h"
#include "character/trait_ids.h"
#include "country/country.h"
#include "country/country_tag.h"
#include "events/character_events.h"
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/posting.h"
#include "platform/random.h"

namespace {

constexpr uint32_t WeeklyPeriod = 7;
constexpr uint32_t PlacementPeriod = 53;
constexpr int32_t GrowthCap = 12;

void PostValue(const CCharacter& character, uint32_t type, float amount) {
  SendEvent(std::make_unique<CCharacterValueEvent>(type, CharacterReceiverId, amount, character.GetId()));
}

// On the birthday of a child of 15 or less born in the game (or flagged so): one attribute grows by 1 or
// 2 while below 12, or all four grow by 1.
void GrowOnBirthday(CCharacter& character, const CDate& today) {
  const CDate& birth = character.GetBirthDate();
  // The date first: his age is asked on his birthday only.
  if (today.month != birth.month || today.day != birth.day || !character.status || character.GetAge() > 15) return;
  const uint32_t r = uint32_t(GameRandom().Next()) % 10;
  if (r >= 4) {
    const float amount = r == 9 ? 2.0f : 1.0f;
    static constexpr struct {
      uint32_t type;
      int attribute;
    } Picks[4] = {{_CQZEVT_MARTIAL_, CAttributes::Martial},
                  {_CQZEVT_INTRIGUE_, CAttributes::Intrigue},
                  {_CQZEVT_DIPLOMACY_, CAttributes::Diplomacy},
                  {_CQZEVT_STEWARDSHIP_, CAttributes::Stewardship}};
    const auto& pick = Picks[uint32_t(GameRandom().Next()) % 4];
    if (character.GetBaseAttributes().Get(pick.attribute) < GrowthCap) PostValue(character, pick.type, amount);
    return;
  }
  for (uint32_t type : {_CQZEVT_STEWARDSHIP_, _CQZEVT_DIPLOMACY_, _CQZEVT_INTRIGUE_, _CQZEVT_MARTIAL_})
    PostValue(character, type, 1.0f);
}

// Claims on a title he now holds leave his list; on his weekly day so does a claim when another claim of
// his names the same title. Each removal unlinks at once, so of several claims on one title the last
// stays.
void CleanUpClaims(CCharacter& character, bool weekly) {
  CList<CObjectId>& claims = character.claims;
  for (auto it = claims.Begin(); !it.IsEnd();) {
    const auto examined = it;
    it.PostIncrement();
    const CClaim* claim = CClaim::FromObjectId(examined.GetElement());
    if (!claim) continue;
    const CTitle* title = claim->GetTitle();
    if (title && title->GetCurrentHolder() == &character) {
      claims.RemoveNode(examined);
      continue;
    }
    if (!weekly) continue;
    for (auto other = claims.Begin(); !other.IsEnd(); other.PostIncrement()) {
      const CClaim* rival = CClaim::FromObjectId(other.GetElement());
      if (rival && rival != claim && rival->GetTitleId() == claim->GetTitleId()) {
        claims.RemoveNode(examined);
        break;
      }
    }
  }
}

}  // namespace

int CCharacter::OnTimerDay(CQZEvent&) {
  const CEventHooks& hooks = EventHooks();
  const CDate today = hooks.Today();
  const int32_t todayNumber = today.ToDayNumber();
  const bool deciding = hooks.IsHostOrSinglePlayer();
  // 1.
  if (deciding) {
    if (deathDate.ToDayNumber() > todayNumber) deathDate = CDate();
    if (!deathPending && deathDate.IsZero()) {
      RollConception(*this, today);
      AdvancePregnancy(*this, today);
    }
  }
  // 2. (GetCountry's lookup, read here without the call.)
  if (!Countries[countryIndex])
    if (CCountry* none = Countries[NoneCountryId]) SetCountry(none);
  // 3.
  if (traits.Has(TRAIT_FOSTERLING)) {
    const CCharacter* dad = FromObjectId(father);
    const CCountry* own = GetCountry();
    if ((dad && own && dad->GetCountry() == own) || !titles.IsEmpty()) traits.Remove(TRAIT_FOSTERLING);
  }
  // 4.
  if (deciding) GrowOnBirthday(*this, today);
  // 5. - 6.
  const uint32_t stagger = uint32_t(todayNumber) + GetId().id;
  if (!claims.IsEmpty()) CleanUpClaims(*this, stagger % WeeklyPeriod == 0);
  if (stagger % PlacementPeriod == 0) PlaceAtCourt(*this);
  return 0;
}

int32_t CCharacter::QuietUntil(int32_t today) const {
  const int32_t tomorrow = today + 1;
  // 1. A death date still to come is dropped; a pregnancy is advanced by daily draws, and a married
  // woman of 16 to 45 rolls for conception each day (one who has never married has no spouse).
  if (deathDate.ToDayNumber() > today) return tomorrow;
  const int32_t birth = birthDate.ToDayNumber();
  const int32_t age = AgeBetween(birth, today);
  int32_t until = std::numeric_limits<int32_t>::max();
  if (female) {
    if (IsPregnant()) return tomorrow;
    if (marriageListed_ && age <= 45) {
      if (age > 15) return tomorrow;
      until = birth + 16 * CDate::DaysPerYear;  // her sixteenth birthday
    }
  }
  // 2. - 3. and 5.
  if (!Countries[countryIndex] || traits.Has(TRAIT_FOSTERLING) || !claims.IsEmpty()) return tomorrow;
  // 4. His next birthday, while he is 15 or less on it.
  if (age + 1 <= 15) until = std::min(until, birth + (age + 1) * CDate::DaysPerYear);
  // 6. The next day of court placement, unless his stagger wraps around before it.
  const uint32_t stagger = uint32_t(tomorrow) + GetId().id;
  if (stagger > std::numeric_limits<uint32_t>::max() - 2 * PlacementPeriod) return tomorrow;
  until = std::min(until, tomorrow + int32_t((PlacementPeriod - stagger % PlacementPeriod) % PlacementPeriod));
  return std::max(until, tomorrow);
}
