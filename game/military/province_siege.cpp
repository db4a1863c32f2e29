// The daily siege of a land province by the hostile armies standing in it.
#include "military/province_siege.h"

#include <algorithm>
#include <cstring>

#include "character/character.h"
#include "country/country.h"
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/posting.h"
#include "events/value_event.h"
#include "map/map_hooks.h"
#include "map/province.h"
#include "military/division.h"
#include "military/unit.h"
#include "platform/random.h"

namespace {

// The five types must stay consecutive and in rising order, because CastleOf turns a type into a
// table row by subtraction.
constexpr int32_t FirstCastle = 39;  // hill_fort .. huge_castle are 39..43

// Defence D, divisor factor X and daily cap Y by the highest castle; the first row stands for none.
struct CastleRow {
  float defence;
  float divisor;
  float cap;
};
constexpr CastleRow Castles[] = {{-1, 1, 10}, {0.2f, 1, 10}, {0.8f, 2, 5}, {1.5f, 4, 2}, {2.5f, 8, 1.5f}, {5, 16, 2}};

// The loop runs on after a hit, so the highest castle wins: with types 39 and 41 both built, row 3
// is returned. Without a castle row 0 remains.
const CastleRow& CastleOf(const CProvince& province) {
  int32_t row = 0;
  for (int32_t type = FirstCastle; type < FirstCastle + 5; ++type)
    if (province.HasImprovement(type)) row = type - FirstCastle + 1;
  return Castles[row];
}

bool HasClaim(const CCharacter* character, const CTitle* county) {
  return character && county && character->HasClaimOn(*county);
}

// The division a character leads, or null.
CDivision* CommandedDivision(const CCharacter* character) {
  return character ? dynamic_cast<CDivision*>(FindDynamicObject(character->GetCommandedUnit())) : nullptr;
}

}  // namespace

// The quotient is in percent points, and the last factor makes it a share of 1. Against row 3
// (1.5, 4, 2) a strength of 3 gives 1.5 / 16 = 0.094 points a day. A strength of 0.5 falls short
// by 1, which is damped to -0.04, so the siege slips back very slowly. Without a castle nothing is
// subtracted, and a strength of 40 reaches the cap of 10 points.
float SiegeProgressPerDay(float strength, const CProvince& province) {
  const CastleRow& castle = CastleOf(province);
  float t = strength;
  if (castle.defence > 0) {
    t = strength - castle.defence;
    if (t < 0) t *= 0.04f;
  }
  return std::min(t / (4.0f * castle.divisor), castle.cap) * 0.01f;
}

void UpdateSiege(CProvince& province) {
  if (IsWaterTerrain(province.GetTerrain())) return;
  CCountry* defender = province.GetController();
  // A province without a controller is defended by the country it is ceded to. The range test
  // guards the array access.
  if (!defender && province.GetCededTo() < CountryTagCount) defender = Countries[province.GetCededTo()];
  // A battle in the province suspends the siege: progress and besieger stay as they are.
  if (!defender || province.HasCombat()) return;
  if (!province.HasUnits()) {
    // With no unit left the siege is over, and its progress is not kept for a later one.
    if (province.GetSiegeProgress() > 0) {
      province.SetBesiegerId(NullObjectId);
      province.SetSiegeProgress(0);
    }
    return;
  }

  CCharacter* previous = CCharacter::FromObjectId(province.GetBesiegerId());
  const CTitle* county = province.GetCountyTitle();
  float strength = 0;
  // Below any score from zero up, so a commander without titles or diplomacy can still be chosen.
  float best = -1;
  CCharacter* leader = nullptr;
  CCountry* besieging = nullptr;
  bool previousFound = false;
  for (auto it = province.GetUnits().Begin(); !it.IsEnd(); it.PostIncrement()) {
    CUnit* unit = it.GetElement();
    CCharacter* commander = unit->GetCommander();
    if (previous && commander == previous) previousFound = true;
    CCountry* owner = unit->GetOwner();
    if (unit->IsRetreating() || unit->IsMoving() || !owner || !defender->IsHostileTo(owner->GetCountryId())) continue;
    for (auto d = unit->GetDivisions().Begin(); !d.IsEnd(); d.PostIncrement()) {
      const CDivision* division = d.GetElement();
      // Before the siege value is applied, 1000 men count 10 with a siege train and 4 without.
      strength += float(division->GetTotalMen()) * (division->siegeTrain ? 0.01f : 0.004f) * division->GetSiegeValue();
    }
    const bool placeholder = commander && commander->IsPlaceholder();
    // The first placeholder commander outside combat only settles which country besieges. Later
    // ones put their country's ruler forward as leader. A unit without a commander adds strength
    // and nothing else.
    if (placeholder && !besieging && !unit->IsInCombat()) {
      besieging = owner;
    } else if (commander) {
      const CAttributes attributes = commander->GetAttributes();
      float score = float(commander->GetTitles().Count()) + 0.5f * float(attributes.GetDiplomacy());
      CCharacter* candidate = placeholder ? owner->GetRuler() : commander;
      // Large enough to outweigh titles and diplomacy: 3 titles and diplomacy 10 score 8, with a
      // claim 100008.
      if (HasClaim(candidate, county)) score += 100000.0f;
      if (candidate && score > best) {
        best = score;
        leader = candidate;
      }
    }
  }
  // Keeps the lead from passing to another commander merely because he scores higher today; a
  // claimant on the county does take it over.
  if (previousFound && leader && !HasClaim(leader, county) && !previous->IsPlaceholder()) leader = previous;

  // Null when the leader commands no division himself, as can happen with a ruler put forward for
  // a placeholder. The siege then goes on in the country's name below.
  CDivision* led = leader && !leader->IsPlaceholder() ? CommandedDivision(leader) : nullptr;
  if (led && led->owner) besieging = led->owner;
  const float perDay = SiegeProgressPerDay(strength, province);
  if (!besieging) {
    province.SetSiegeProgress(0);
    return;
  }
  if (led) {
    province.SetBesiegerId(leader->GetId());
    // While the leader's unit fights he stays the besieger, but the day adds no progress.
    if (!led->unit || !led->unit->IsInCombat()) province.AddSiegeProgress(perDay, besieging, leader);
  } else {
    province.SetBesiegerId(AnonymousSoldierId);
    province.AddSiegeProgress(perDay, besieging, besieging->GetRuler());
  }

  // Tested after the day's progress is added, and rolled on the host alone so that the machines do
  // not each draw their own result.
  if (province.GetSiegeProgress() < 1.0f && EventHooks().IsHostOrSinglePlayer()) {
    const float defence = CastleOf(province).defence;
    // The chance grows with the castle: a defence of 2.5 gives a limit of 7.5, which rolls 0 to 7
    // pass, and no castle gives -1 + 5 = 4, which 0 to 3 pass.
    if (float(GameRandom().Next() % 100) < defence + 5.0f) {
      auto event = std::make_unique<CValueEvent>(_CQZEVT_CHANGE_SIEGE_, CObjectId(ObjectKind::Province, int32_t(province.GetId())));
      const float value = defence * 0.01f;
      // The bits of the float are copied unconverted, so the receiver must read the field back as
      // a float. A defence of 2.5 travels as 0.025.
      std::memcpy(&event->GetData().value, &value, sizeof value);
      BroadcastEvent(std::move(event));
    }
  }
}

void FillSiegeSlots() { MapHooks().siegeStep = [](CProvince& province) { UpdateSiege(province); }; }
