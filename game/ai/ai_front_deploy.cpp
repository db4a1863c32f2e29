// Where a front's armies fight: the deployment against the target provinces and the review of the
// battles running at its targets and in its own provinces.
#include <algorithm>
#include <cmath>
#include <vector>

#include "ai/ai_front.h"
#include "ai/ai_preferences.h"
#include "ai/ai_walks.h"
#include "core/registry.h"
#include "country/country.h"
#include "country/country_tag.h"
#include "events/event_hooks.h"
#include "map/province.h"
#include "map/territory_block.h"
#include "map/terrain.h"
#include "military/combat.h"
#include "military/combat_side.h"
#include "military/division.h"
#include "military/movement_receiver.h"
#include "military/unit.h"

namespace {

template <typename T>
bool Has(const std::vector<T>& items, const T& item) {
  return std::find(items.begin(), items.end(), item) != items.end();
}

int32_t Divisions(const CUnitList& units) {
  int32_t sum = 0;
  for (CUnit* unit : LiveItems(units)) sum += unit->GetDivisionCount();
  return sum;
}

// Without a movement receiver every trip counts as one day, so arrivals planned in Deploy still
// fall on tomorrow.
int32_t TravelDaysTo(CUnit* unit, int32_t province) {
  CMovementReceiver* receiver = GetMovementReceiver();
  return receiver ? receiver->TravelDays(unit, unit->GetLocationId(), uint32_t(province)) : 1;
}

// Looks at the whole path and not just its end, so an army that merely marches through the
// province counts as heading for it.
bool PathContains(const CUnit& unit, int32_t province) {
  const auto& path = unit.GetPath();
  return std::find(path.begin(), path.end(), uint32_t(province)) != path.end();
}

bool IsCoastal(const CProvince& province) {
  for (int32_t i = 0; i < province.GetNeighbourCount(); ++i)
    if (const CProvince* q = GetProvince(int32_t(province.GetNeighbourRecord(i).neighbour)))
      if (q->GetTerrain() == TERRAIN_OCEAN || q->GetTerrain() == TERRAIN_SEA) return true;
  return false;
}

bool IsCapitalOf(const CProvince& province, const CCountry* country) {
  return country && country->capital == province.GetId();
}

// The number of distinct provinces the armies came from (previous province, where set).
int32_t Origins(const CUnitList& units) {
  std::vector<uint32_t> from;
  for (CUnit* unit : LiveItems(units))
    if (unit->GetPreviousProvince() != 0 && !Has(from, unit->GetPreviousProvince())) from.push_back(unit->GetPreviousProvince());
  return int32_t(from.size());
}

// The army's side of its battle is asked to retreat, when the army has somewhere to go.
void GiveUp(CUnit* army) {
  CCombat* combat = army->GetCombat();
  if (!combat || army->ChooseRetreatProvince() == 0) return;
  combat->GetSide(army->IsAttacker()).RequestRetreat(army, 0);
}

}  // namespace

// Fortifications multiply the defence, by 1 + fort / 4 up to level 3 and by 1 + fort / 2 above it.
// Attack 30 against defence 10 gives 3.0 without a fort, about 1.71 at level 3 and 1.0 at level 4.
// The attack is tested first, so zero against zero gives 0.
float CAIFront::StrengthRatio(float attack, float defence, const CProvince* province) {
  if (attack == 0.0f) return 0.0f;
  if (defence == 0.0f) return 1000000.0f;
  const int32_t fort = province ? province->GetFortStrength() : 0;
  if (fort > 3) return attack / ((float(fort) * 0.5f + 1.0f) * defence);
  if (fort >= 1) return attack / ((float(fort) * 0.25f + 1.0f) * defence);
  return attack / defence;
}

// Gives the strongest army standing still in the source, or null when a battle is going on there.
// Armies in ordered or in the target's engaged list are passed over, which lets Deploy call this
// repeatedly and get the next strongest until none is left.
CUnit* CAIFront::PickArmy(CAIFrontProvince& source, CAIFrontProvince& target, const CUnitList& ordered) {
  const CProvince* here = GetProvince(source.province);
  if (!here || here->HasCombat()) return nullptr;
  CUnit* best = nullptr;
  for (CUnit* unit : LiveItems(source.units)) {
    if (unit->IsMoving() || unit->IsRetreating() || unit->GetLocation() != here || unit->IsDeleted() ||
        unit->GetDivisionCount() < 1 || ordered.Contains(unit) || target.engaged.Contains(unit))
      continue;
    if (!best || unit->GetAttackPower() > best->GetAttackPower()) best = unit;
  }
  return best;
}

// Ranks the targets, gathers armies for each from the front's adjacent provinces, and orders the
// march if the gathered ratio is enough. A nonzero provinceId replaces the ranking with that one
// province and asks just for the minimum ratio. Returns 6 for an empty front, 2 when some army
// arrives a day or more from now, and 1 otherwise.
int32_t CAIFront::Deploy(int32_t provinceId) {
  if (IsEmpty()) return 6;
  const CAIFrontPrefs& prefs = country_->GetAiPreferences().front;
  const CDate today = EventHooks().Today();
  CDate latest = today;
  bool orderedAny = false;
  const bool single = provinceId != 0;

  // The ranked targets.
  std::vector<CAIFrontProvince*> ranked;
  CAIFrontProvince* temporary = nullptr;
  // The single target gets a record of its own, filled here with the armies at war with us. It is
  // not in targets, so Deploy deletes it before returning.
  if (single) {
    temporary = new CAIFrontProvince;
    temporary->province = provinceId;
    if (const CProvince* p = GetProvince(provinceId))
      for (CUnit* unit : LiveItems(p->GetUnits()))
        if (AtWarWithUs(unit->GetOwner())) {
          temporary->units.AddTail(unit);
          temporary->strength += unit->GetAttackPower();
        }
    ranked.push_back(temporary);
  } else {
    for (CAIFrontProvince* t : LiveItems(targets)) {
      const CProvince* p = GetProvince(t->province);
      if (!p) continue;
      CCountry* controller = p->GetController();
      if (controller && controller->GetCountryId() == RebelCountryId) {
        CCountry* owner = p->GetOwner();
        const bool ours = owner && owner->GetTopLiege() == country_->GetTopLiege();
        if (!ours && !(owner && country_->atWarWith[owner->GetCountryId() % CountryTagCount])) continue;
      }
      // ReviewBattles stores battleRatio, so a battle going well enough draws no further armies:
      // with 2.0 wanted, the target drops out from 1.6. The division count has to be read before
      // the next line empties engaged.
      if (!(t->battleRatio < 0.8f * prefs.frontWantedRatio) || Divisions(t->engaged) > 30) continue;
      t->engaged.RemoveAll();
      // The controller's armies on the way count as defenders when they arrive in fewer than
      // frontReinforcementDays, so the attack is measured against what it will meet.
      if (controller && controller != country_)
        for (CUnit* unit : LiveItems(controller->GetUnits()))
          if (unit->IsMoving() && PathContains(*unit, t->province) &&
              TravelDaysTo(unit, t->province) < prefs.frontReinforcementDays) {
            t->units.AddTail(unit);
            t->strength += unit->GetAttackPower();
          }
      // Each adjoining land province held by our realm adds 100, the controller's capital 100100:
      // a target with three such neighbours scores 300, a capital with one 100200.
      t->score = 0;
      for (int32_t i = 0; i < p->GetMovementNeighbourCount(); ++i) {
        const CProvince* q = GetProvince(int32_t(p->GetNeighbourRecord(i).neighbour));
        if (!q || !IsLandProvince(*q)) continue;
        if (q->GetController() && q->GetController()->GetTopLiege() == country_->GetTopLiege()) t->score += 100;
      }
      if (controller && IsCapitalOf(*p, controller)) t->score += 100100;
      auto at = std::find_if(ranked.begin(), ranked.end(), [t](CAIFrontProvince* r) { return r->score < t->score; });
      ranked.insert(at, t);
    }
  }

  std::vector<CAIFrontProvince*> covered;
  CUnitList ordered;
  const std::vector<CAIFrontProvince*> records = LiveItems<CAIFrontProvince*>(*this);
  for (CAIFrontProvince* t : ranked) {
    CProvince* pt = GetProvince(t->province);
    if (!pt) continue;
    // Each pass in a row without an order lowers the demand by 0.15, down to the minimum. With 2.0
    // wanted and a minimum of 1.2, three idle passes ask for 1.55 and six for 1.2, since 1.1 is
    // below the floor.
    float need = single ? prefs.frontMinimumRatio : prefs.frontWantedRatio - 0.15f * float(idleCount);
    need = std::max(need, prefs.frontMinimumRatio);
    std::vector<CAIFrontProvince*> sourcesNear;
    for (CAIFrontProvince* r : records)
      if (pt->IsAdjacent(r->province)) sourcesNear.push_back(r);

    std::vector<uint32_t> from;
    for (CUnit* unit : LiveItems(armies))
      if (unit->IsMoving() && !unit->IsRetreating() && PathContains(*unit, t->province) &&
          unit->GetLocationId() != uint32_t(t->province)) {
        t->engaged.AddTail(unit);
        if (!Has(from, unit->GetLocationId())) from.push_back(unit->GetLocationId());
      }
    if (!t->engaged.IsEmpty()) {
      const int32_t k = int32_t(from.size());
      const float ratio =
          StrengthRatio(t->GetEngagedStrength(), t->GetUnitStrength() * float(1 - (k - 1) / 10), pt) + t->battleRatio;
      if (ratio >= std::min(need, prefs.frontRatioCap)) {
        if (!Has(covered, t)) covered.push_back(t);
        continue;
      }
      // The armies under way are too weak, so the target is planned afresh. PickArmy refuses
      // moving armies and those in engaged, so both the halt and the emptied list are needed
      // before these can be chosen again.
      for (CUnit* unit : LiveItems(t->engaged)) HaltUnit(unit);
      t->engaged.RemoveAll();
    }

    int32_t sources = -1;
    float ratio = 0.0f;
    const auto ratioNow = [&] {
      return StrengthRatio(t->GetEngagedStrength(), t->GetUnitStrength() * float(1 - sources / 10), pt) + t->battleRatio;
    };
    for (CAIFrontProvince* s : sourcesNear) {
      if (t->satisfied) break;
      CUnit* army = PickArmy(*s, *t, ordered);
      if (!army) continue;
      ++sources;
      CProvince* ps = GetProvince(s->province);
      std::vector<CUnit*> chosen;
      while (army) {
        // adj counts the other targets this source borders, threat the divisions in those not yet
        // covered. A target covered earlier in the ranking therefore no longer ties armies down
        // here.
        int32_t adj = 0, threat = 0;
        for (CAIFrontProvince* other : ranked)
          if (other != t && ps->IsAdjacent(other->province)) {
            ++adj;
            if (!Has(covered, other)) threat += Divisions(other->units);
          }
        // A free army leaves without regard to a garrison. The order of the tests matters: the
        // last one, for a coastal province that forms a block of its own beside another target,
        // takes back what the earlier ones granted.
        bool free = false;
        const CTerritoryBlock* targetBlock = pt->GetTerritoryBlock();
        if (!ps->HasCombat()) {
          if (adj == 0 || (targetBlock && targetBlock->GetMemberCount() <= 2) || threat == 0) free = true;
          if (prefs.frontMode > 0 && (IsCapitalOf(*pt, country_) || IsCapitalOf(*pt, pt->GetController()))) free = true;
        }
        CCountry* controller = pt->GetController();
        if (controller && controller->GetCountryId() == RebelCountryId) free = true;
        if (controller == country_ && !IsCapitalOf(*ps, country_)) free = true;
        const CTerritoryBlock* sourceBlock = ps->GetTerritoryBlock();
        if (sourceBlock && sourceBlock->GetMemberCount() == 1 && IsCoastal(*ps) && adj > 0) free = false;

        bool send = prefs.frontMode == 3 || free;
        if (!send) {
          // Half the threat stays behind, at most 5 divisions and at least 1 against any threat:
          // threat 1 rounds to 0 and is raised to 1, 6 gives 3, and 20 is cut from 10 to 5.
          int32_t garrison = std::min(int32_t(std::nearbyint(float(threat) * 0.5f)), 5);
          if (garrison == 0 && threat > 0) garrison = 1;
          int32_t stayCount = 0, stayDivs = 0;
          for (CUnit* unit : LiveItems(s->units))
            if (!unit->IsMoving() && !unit->IsRetreating() && unit->GetLocation() == ps && !Has(chosen, unit) &&
                !ordered.Contains(unit)) {
              ++stayCount;
              stayDivs += unit->GetDivisionCount();
            }
          if (garrison >= stayDivs) break;
          // An army whose departure would leave too few divisions is split. With a garrison of 3
          // and a lone army of 8, a new army is created under an id reserved beforehand, three
          // divisions pass to it one at a time, and five march.
          if (army->GetDivisionCount() > 1 && army->GetOwner() == country_ &&
              stayDivs - army->GetDivisionCount() < garrison) {
            stayDivs -= army->GetDivisionCount();
            CObjectId id;
            NewDynamicId(id);
            country_->IssueCreateArmy(ps->GetId(), id);
            if (auto* left = dynamic_cast<CUnit*>(FindDynamicObject(id)))
              while (army->GetDivisionCount() > 1 && left->GetDivisionCount() + stayDivs < garrison)
                country_->IssueAddDivisionTo(*left, *army->GetDivisions().Begin().GetElement());
            send = true;
          } else if (stayCount <= 1) {
            // The last army standing there stays, and the search moves on to the next source.
            break;
          } else {
            send = true;
          }
        }
        t->engaged.AddTail(army);
        chosen.push_back(army);
        ratio = ratioNow();
        if (ratio >= prefs.frontSatisfiedRatio) t->satisfied = true;
        army = PickArmy(*s, *t, ordered);
        if (t->satisfied) break;
      }
    }
    // No march has been ordered for the gathered armies yet, so emptying the list calls the attack
    // off. They stay available to the next target because they never entered ordered.
    if (!t->satisfied && ratioNow() < need) {
      t->engaged.RemoveAll();
      continue;
    }
    if (t->engaged.IsEmpty()) continue;
    if (!Has(covered, t)) covered.push_back(t);
    // The slowest army sets the date for the rest: with trips of 3 and 7 days, both are told to
    // arrive in 7.
    int32_t days = 0;
    for (CUnit* unit : LiveItems(t->engaged)) days = std::max(days, TravelDaysTo(unit, t->province));
    CDate arrival = today;
    arrival.AddDays(days);
    t->travelDays = days;
    if (arrival.ToDayNumber() > latest.ToDayNumber()) latest = arrival;
    for (CUnit* unit : LiveItems(t->engaged)) {
      ordered.AddTail(unit);
      MoveUnitToArriveBy(unit, pt, arrival);
      orderedAny = true;
    }
  }
  if (orderedAny)
    idleCount = 0;
  else
    ++idleCount;
  delete temporary;
  return latest.ToDayNumber() >= today.ToDayNumber() + 1 ? 2 : 1;
}

// At the targets the attackers' strength decides whether the battle goes on, and a ratio above
// frontBattleHoldRatio is stored for Deploy to read. In our own provinces the view is reversed:
// the defenders give way once the attackers have twice their strength, fortifications included.
void CAIFront::ReviewBattles() {
  if (!country_ || country_->IsMongol()) return;
  const CAIFrontPrefs& prefs = country_->GetAiPreferences().front;
  const auto attackersIn = [](const CProvince& p, bool computerOnly, CUnitList& into) {
    CCountry* controller = p.GetController();
    for (CUnit* unit : LiveItems(p.GetUnits())) {
      if (unit->IsRetreating() || !unit->IsInCombat() || unit->IsDeleted()) continue;
      if (controller && !(unit->GetOwner() && unit->GetOwner()->IsHostileTo(controller->GetCountryId()))) continue;
      if (computerOnly && !(unit->GetOwner() && unit->GetOwner()->IsComputerPlayed())) continue;
      into.AddTail(unit);
    }
  };
  for (CAIFrontProvince* t : LiveItems(targets)) {
    const CProvince* p = GetProvince(t->province);
    if (!p || !p->HasCombat()) continue;
    attackersIn(*p, true, t->engaged);
    const int32_t k = Origins(t->engaged);
    const float ratio = StrengthRatio(t->GetEngagedStrength(), t->GetUnitStrength() * float(1 - (k - 1) / 10), p);
    if (ratio > prefs.frontBattleHoldRatio) {
      if (!t->engaged.IsEmpty()) t->battleRatio = ratio;
      continue;
    }
    for (CUnit* unit : LiveItems(t->engaged))
      if (unit->IsInCombat()) {
        GiveUp(unit);
        break;
      }
    t->engaged.RemoveAll();
  }
  for (CAIFrontProvince* r : LiveItems<CAIFrontProvince*>(*this)) {
    const CProvince* p = GetProvince(r->province);
    // Our capital and provinces with fortifications above 3 are held whatever the ratio.
    if (!p || p->GetId() == country_->capital || p->GetFortStrength() > 3 || !p->HasCombat()) continue;
    attackersIn(*p, false, r->engaged);
    const int32_t k = Origins(r->engaged);
    const float ratio = StrengthRatio(r->GetEngagedStrength(), r->GetUnitStrength() * float(1 - (k - 1) / 10), p);
    // Attack 60 against 25 gives 2.4 in the open and our armies leave; a fort of 2 makes it 1.6
    // and they stay.
    if (ratio >= 2.0f)
      for (CUnit* unit : LiveItems(r->units))
        if (unit->IsInCombat()) {
          GiveUp(unit);
          break;
        }
    r->engaged.RemoveAll();
  }
}
