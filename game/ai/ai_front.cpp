// The front agent: its records, the assessment of the threat, merging and splitting armies, and the
// King's operations on it.
#include "ai/ai_front.h"
#include "ai/ai_preferences.h"
#include "ai/ai_walks.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "ai/ai_king.h"
#include "ai/ai_log.h"
#include "core/logs.h"
#include "core/registry.h"
#include "core/switches.h"
#include "country/country.h"
#include "country/country_tag.h"
#include "map/province.h"
#include "map/terrain.h"
#include "military/division.h"
#include "military/unit.h"
#include "platform/random.h"

// --- CAIFrontProvince ---

void CAIFrontProvince::Reset() {
  // The province id is the one field left alone, so AssessThreat and OnProvinceLost can reset a
  // record in place and refill it without losing which province it stands for.
  units.RemoveAll();
  neighbours.RemoveAll();
  engaged.RemoveAll();
  strength = adjacentHostileStrength = battleRatio = 0.0f;
  score = travelDays = 0;
  satisfied = false;
}

float CAIFrontProvince::GetUnitStrength() const {
  float sum = 0.0f;
  for (CUnit* unit : LiveItems(units))
    if (!unit->IsRetreating()) sum += unit->GetAttackPower();
  return sum;
}

float CAIFrontProvince::GetEngagedStrength() const {
  const CProvince* here = GetProvince(province);
  float sum = 0.0f;
  for (CUnit* unit : LiveItems(engaged)) {
    uint32_t from = unit->GetLocationId();
    // An army already standing in the province is judged by the province it came from, since its
    // present location says nothing about a river crossing. With an attack power of 10 it adds 6
    // if that border is a river, else 10.
    if (from == uint32_t(province) && unit->GetPreviousProvince() != 0) from = unit->GetPreviousProvince();
    const bool acrossRiver = here && here->IsRiverNeighbour(int32_t(from));
    sum += unit->GetAttackPower() * (acrossRiver ? 0.6f : 1.0f);
  }
  return sum;
}

// --- CAIFront ---

CAIFront::CAIFront(CAIAgent* king) : CAIPlan(king) {}

CAIFront::~CAIFront() {
  // A front deleted without Deactivate (its King went with the country) leaves no province naming it.
  ClearRecords();
  ClearTargets();
  for (CUnit* unit : LiveItems(armies))
    if (unit->GetAgent() == this) unit->SetAgent(nullptr);
  armies.RemoveAll();
}

void CAIFront::ClearRecords() {
  for (CAIFrontProvince* record : LiveItems<CAIFrontProvince*>(*this)) {
    // The province may already name another front, and clearing its pointer unconditionally would
    // wipe out that front's claim.
    if (CProvince* p = GetProvince(record->province); p && p->GetAIFront() == this) p->SetAIFront(nullptr);
    Remove(record);
    delete record;
  }
}

void CAIFront::ClearTargets() {
  for (CAIFrontProvince* target : LiveItems(targets)) delete target;
  targets.RemoveAll();
}

bool CAIFront::AtWarWithUs(const CCountry* owner) const {
  if (!owner || !country_) return false;
  // Rebels count as at war with everybody, whatever the war table says. The modulo keeps the index
  // below CountryTagCount.
  return owner->GetCountryId() == RebelCountryId || owner->atWarWith[GetCountryId() % CountryTagCount];
}

bool CAIFront::HostileToUs(const CCountry* country) const {
  return country && country_ && country_->IsHostileTo(country->GetCountryId());
}

bool CAIFront::InRealm(const CCountry* country) const {
  // Two countries share a realm when their top lieges are the same, so a vassal, its liege and a
  // fellow vassal all pass.
  return country && country_ && const_cast<CCountry*>(country)->GetTopLiege() == country_->GetTopLiege();
}

// Linear search that skips nodes marked deleted. Null means the province is not part of this
// front, which callers use as their membership test.
CAIFrontProvince* CAIFront::FindRecord(int32_t provinceId) const {
  for (auto it = Begin(); !it.IsEnd(); it.PostIncrement())
    if (!it.GetNode()->deleted && it.GetElement() && it.GetElement()->province == provinceId) return it.GetElement();
  return nullptr;
}

// No check is made for an existing record, so callers must not add a province twice. The front
// owns the record and frees it in ClearRecords.
CAIFrontProvince* CAIFront::AddProvince(CProvince* province) {
  auto* record = new CAIFrontProvince;
  record->province = int32_t(province->GetId());
  AddTail(record);
  province->SetAIFront(this);
  return record;
}

CTerritoryBlock* CAIFront::GetBlock() const {
  for (CAIFrontProvince* record : LiveItems<CAIFrontProvince*>(*this))
    if (const CProvince* p = GetProvince(record->province); p && p->GetTerritoryBlock()) return p->GetTerritoryBlock();
  return nullptr;
}

std::string CAIFront::GetNameText() const {
  std::string text;
  for (CAIFrontProvince* record : LiveItems<CAIFrontProvince*>(*this)) {
    const CProvince* p = GetProvince(record->province);
    if (!text.empty()) text += ", ";
    text += p ? p->GetName() : "";
  }
  return text;
}

void CAIFront::Start() {
  CAIPlan::Start();
  priority_ = 1000.0f;
  // Deactivate unregisters from the same list number, so the two must be changed together.
  RegisterInList(4, IsPlan());
  Schedule(1, 0);
}

void CAIFront::Deactivate() {
  if (auto* king = dynamic_cast<CAIKing*>(GetKing())) {
    // The front leaves the King's list before its armies are offered, so it no longer counts among
    // his fronts while they are being handed out. A King that is not started gets no offer.
    king->GetFronts().Remove(this);
    if (king->IsStarted()) OfferUnits(king, &armies);
  }
  UnregisterFromList(4);
  ClearRecords();
  ClearTargets();
  CAIPlan::Deactivate();
}

void CAIFront::ReleaseUnit(CUnit* unit) {
  armies.Remove(unit);
  // A moving army can be listed under its destination instead of the province it stands in, so
  // every record is searched and not just the one at its location.
  for (CAIFrontProvince* record : LiveItems<CAIFrontProvince*>(*this)) record->units.Remove(unit);
}

void CAIFront::Think(uint32_t) {
  if (DebugSwitch()) LogDebug(" - ai_front\n");
  busy = true;
  int32_t delay = 1 + int32_t(GameRandom().Next() % 2);
  // This reads the flag left by the previous assessment, as AssessThreat has not run yet. The
  // delay chosen here stands only when deployment is held; otherwise the answer of Deploy replaces
  // it.
  if (facesHumanEnemy) delay = 1;
  if (IsStarted() && !IsCanceled() && !IsEmpty()) {
    ++thinkCount;
    AssessThreat();
    // AssessThreat clears busy when it finishes, so it is raised again for the review and the
    // deployment.
    busy = true;
    ReviewBattles();
    if (!holdDeployment)
      delay = Deploy(0);
    else
      ++idleCount;
  }
  Schedule(delay, 0);
  busy = false;
}

void CAIFront::OnUnitArrived(CUnit* unit) {
  if (!unit || unit->GetOwner() != country_) return;
  CAIFrontProvince* record = FindRecord(int32_t(unit->GetLocationId()));
  if (!record) return;
  AssignUnit(unit);
  // The army may already be listed here from when it was on its way, and a second entry would
  // count its power twice in GetUnitStrength.
  if (!record->units.Contains(unit)) record->units.AddTail(unit);
  AILog("%s: Deploys an army (#%u) in %s.", country_->GetName(), unit->GetId().id, GetProvince(record->province)->GetName());
}

void CAIFront::OnProvinceLost(int32_t provinceId) {
  if (!IsStarted()) return;
  busy = true;
  if (const CProvince* lost = GetProvince(provinceId)) {
    for (CProvince* q : MovementNeighbours(*lost)) {
      CAIFrontProvince* record = FindRecord(int32_t(q->GetId()));
      if (!record) continue;
      // Only records bordering the lost province are rebuilt, and just their unit lists: strength
      // and adjacentHostileStrength stay zero until the next AssessThreat. All of the country's
      // units there are listed, whether or not they belong to this front.
      record->Reset();
      for (CUnit* unit : LiveItems(q->GetUnits()))
        if (unit->GetOwner() == country_) record->units.AddTail(unit);
    }
  }
  Deploy(provinceId);
  busy = false;
}

// Rebuilds the picture from nothing: fills each front record, makes one target per hostile
// neighbour, merges armies, then decides on panic, the capital, strays and holding. The order
// matters, because the later decisions read the strengths, targets and counts gathered in the loop
// over the records.
void CAIFront::AssessThreat() {
  busy = true;
  holdDeployment = facesHumanEnemy = false;
  hostileDivisions = 0;
  ownStrength = hostileStrength = 0.0f;
  if (IsEmpty()) return;

  std::vector<CUnit*> mine;
  for (CUnit* unit : LiveItems(armies))
    if (unit->GetOwner() == country_ && IsUsableArmy(*unit)) mine.push_back(unit);
  ClearTargets();
  // Shared by all front provinces, so a hostile province bordering several of them becomes one
  // target and its divisions are counted once.
  std::vector<int32_t> seenTargets;

  for (CAIFrontProvince* r : LiveItems<CAIFrontProvince*>(*this)) {
    CProvince* p = GetProvince(r->province);
    r->Reset();
    if (!p) continue;
    for (CUnit* unit : LiveItems(p->GetUnits())) {
      if (unit->GetAgent() == this && unit->GetOwner() == country_) {
        // A moving army still adds its power to the province it is leaving, while its list entry
        // goes to the destination if that is a front province.
        r->strength += unit->GetAttackPower();
        if (unit->IsMoving()) {
          if (CAIFrontProvince* d = FindRecord(int32_t(unit->GetDestination()))) d->units.AddTail(unit);
        } else {
          r->units.AddTail(unit);
        }
      } else if (AtWarWithUs(unit->GetOwner())) {
        hostileDivisions += unit->GetDivisionCount();
      }
    }
    ownStrength += r->strength;

    std::vector<int32_t> seenHere;
    for (CProvince* q : MovementNeighbours(*p)) {
      CCountry* controller = q->GetController();
      if (!controller || !IsLandProvince(*q)) continue;
      const int32_t qid = int32_t(q->GetId());
      // A province held by our own realm becomes a target once a siege there has made progress, so
      // that the besiegers can be attacked.
      const bool besieged = InRealm(controller) && q->GetSiegeProgress() > 0.0f;
      const bool hostile = HostileToUs(controller) || besieged;
      if (!hostile) {
        if (InRealm(controller))
          if (CAIFrontProvince* n = FindRecord(qid); n && !r->neighbours.Contains(n)) r->neighbours.AddTail(n);
        continue;
      }
      // Keeps a neighbour that turns up twice for the same front province from adding its power
      // twice.
      if (std::find(seenHere.begin(), seenHere.end(), qid) != seenHere.end()) continue;
      seenHere.push_back(qid);
      const bool fresh = std::find(seenTargets.begin(), seenTargets.end(), qid) == seenTargets.end();
      CAIFrontProvince* target = nullptr;
      if (fresh) {
        seenTargets.push_back(qid);
        target = new CAIFrontProvince;
        target->province = qid;
      }
      int32_t divisions = 0;
      float power = 0.0f;
      for (CUnit* unit : LiveItems(q->GetUnits())) {
        if (!HostileToUs(unit->GetOwner())) continue;
        r->adjacentHostileStrength += unit->GetAttackPower();
        if (target) target->units.AddTail(unit);
        divisions += unit->GetDivisionCount();
        power += unit->GetAttackPower();
      }
      // Unlike hostileDivisions, this is added per border: a hostile province of power 10 touching
      // two front provinces adds 20 in all.
      hostileStrength += power;
      if (target) {
        target->strength = power;
        targets.AddTail(target);
        hostileDivisions += divisions;
        // A besieged province of our own realm is left out, since its controller is a friend even
        // when played by a human.
        if (!controller->IsComputerPlayed() && !InRealm(controller)) facesHumanEnemy = true;
      }
    }
    // Needs the unit list of this record, so it comes after the record has been filled.
    MergeArmies(*r);
  }

  // Panic: outnumbered, ask the King for more.
  int32_t divisions = 0;
  for (CUnit* unit : LiveItems(armies))
    if (IsUsableArmy(*unit)) divisions += unit->GetDivisionCount();
  const int32_t provinces = int32_t(Count());
  if (thinkCount > 4 && (assessed || facesHumanEnemy)) {
    const CAIFrontPrefs& prefs = country_->GetAiPreferences().front;
    const float threshold = facesHumanEnemy ? prefs.frontPanicRatioHuman : prefs.frontPanicRatio;
    // Testing divisions first avoids a division by zero and makes a front without any divisions
    // panic. With 12 hostile divisions against 10 of ours the ratio is 1.2, which is calm under a
    // threshold of 1.5 and panic under 1.0.
    if (divisions > 0 && float(hostileDivisions) / float(divisions) < threshold) {
      panicCount = 0;
    } else {
      int32_t want = int32_t(std::nearbyint(float(divisions) * 0.25f));
      if (want < 2) want = 2;
      // The request covers at least one division per province. With 3 divisions on 10 provinces, a
      // quarter rounds to 1, the minimum lifts it to 2, and as 5 is still below 10 the request
      // becomes 7.
      if (divisions + want < provinces) want = provinces - divisions;
      // Against computer players the first panic is only noted, and a second one without a calm
      // assessment in between reaches the King. A human enemy skips this wait.
      if (panicCount < 1 && !facesHumanEnemy) {
        ++panicCount;
      } else {
        CAIFrontProvince* destination = nullptr;
        for (CAIFrontProvince* r : LiveItems<CAIFrontProvince*>(*this))
          if (!destination || r->GetPriorityValue() > destination->GetPriorityValue()) destination = r;
        if (AILogWrites)
          AILog("%s: Front %s, with %d divisions, panics and requests more divisions!", country_->GetName(),
                GetNameText().c_str(), divisions);
        if (auto* king = dynamic_cast<CAIKing*>(GetKing()); king && destination)
          king->GiveDivisionsToFront(want, this, destination->province);
        panicCount = 0;
      }
    }
  }

  mine.clear();
  // Counts only the country's own armies, whereas divisions above also includes usable armies of
  // other owners under this front.
  int32_t mineDivisions = 0;
  for (CUnit* unit : LiveItems(armies))
    if (unit->GetOwner() == country_ && IsUsableArmy(*unit)) {
      mine.push_back(unit);
      mineDivisions += unit->GetDivisionCount();
    }
  const auto safeSpot = [this](const CUnit& unit) {
    const CProvince* at = unit.GetLocation();
    if (!at || unit.IsRetreating() || unit.IsMoving() || unit.IsInCombat()) return false;
    for (CUnit* other : LiveItems(at->GetUnits()))
      if (AtWarWithUs(other->GetOwner())) return false;
    return !at->GetController() || !HostileToUs(at->GetController());
  };

  // Capital guard.
  const int32_t capital = int32_t(country_->capital);
  // The capital is guarded here only if it is a front province with no army listed and there are
  // fewer divisions than provinces, for instance 8 for 10.
  if (CAIFrontProvince* home = FindRecord(capital); home && home->units.IsEmpty() && mineDivisions < provinces) {
    for (CUnit* unit : mine)
      if (safeSpot(*unit)) {
        MoveUnitTo(unit, GetProvince(capital), 0);
        break;
      }
  }

  // Stray armies come back to the front province most in need.
  for (CUnit* unit : mine) {
    // The lambda must be tested first: it rejects an army without a location, and the calls after
    // it dereference that location.
    if (!safeSpot(*unit) || unit->GetLocation()->HasCombat() || IsFrontProvince(int32_t(unit->GetLocationId())))
      continue;
    const CProvince* at = unit->GetLocation();
    std::vector<CAIFrontProvince*> near;
    for (CAIFrontProvince* r : LiveItems<CAIFrontProvince*>(*this))
      if (at->IsAdjacent(r->province)) near.push_back(r);
    if (near.empty()) near = LiveItems<CAIFrontProvince*>(*this);
    CAIFrontProvince* best = near.front();
    float bestNeed = -100000.0f;
    // The largest gap between hostile and own power wins, and ties keep the earlier province: 30
    // against 10 gives 20 and beats 15 against 0. Strength is not raised for an army just sent, so
    // several strays can choose the same province.
    for (CAIFrontProvince* r : near)
      if (const float need = r->adjacentHostileStrength - r->strength; need > bestNeed) {
        bestNeed = need;
        best = r;
      }
    MoveUnitTo(unit, GetProvince(best->province), 0);
  }

  // Hold while too much is still on the move towards several targets.
  if (mineDivisions > 0) {
    int32_t moving = 0;
    for (CUnit* unit : mine)
      if (unit->IsMoving()) ++moving;
    const CCountry* enemy = nullptr;
    if (!targets.IsEmpty()) {
      const CProvince* first = GetProvince(targets.Begin().GetElement()->province);
      enemy = first ? first->GetController() : nullptr;
      // When the first target is a besieged province of our realm, its controller is not the
      // enemy, so the owner of a hostile army there is used instead.
      if (enemy && InRealm(enemy)) {
        enemy = nullptr;
        for (CUnit* unit : LiveItems(first->GetUnits()))
          if (HostileToUs(unit->GetOwner())) enemy = unit->GetOwner();
      }
    }
    // The ratio sets moving armies against divisions: 3 armies on the move with 10 divisions give
    // 0.3 and hold. Rebels, a single target or a frontMode of 2 and above never hold. Think skips
    // Deploy while the flag is set.
    if (country_->GetAiPreferences().front.frontMode < 2 && !(enemy && enemy->GetCountryId() == RebelCountryId) &&
        targets.Count() >= 2 && !holdDeployment && float(moving) / float(mineDivisions) > 0.25f)
      holdDeployment = true;
  }
  assessed = true;
  busy = false;
}

// Creates an empty army under a fresh id, looks it up by that id, then moves divisions over from
// the head of the old one. The old army keeps at least one division, so fewer than requested may
// move. Null means that no army was made.
CUnit* CAIFront::SplitOff(CUnit* army, int32_t divisions) {
  CCountry* owner = army->GetOwner();
  if (!owner || divisions <= 0) return nullptr;
  CObjectId id;
  NewDynamicId(id);
  owner->IssueCreateArmy(army->GetLocationId(), id);
  auto* made = dynamic_cast<CUnit*>(FindDynamicObject(id));
  if (!made) return nullptr;
  for (int32_t i = 0; i < divisions && army->GetDivisionCount() > 1; ++i)
    owner->IssueAddDivisionTo(*made, *army->GetDivisions().Begin().GetElement());
  return made;
}

// Small armies are joined while there are more armies than front provinces; big ones are levelled
// out or split. Nothing is done while an enemy army stands in the province.
bool CAIFront::MergeArmies(CAIFrontProvince& r) {
  const CProvince* p = GetProvince(r.province);
  if (!p) return false;
  for (CUnit* unit : LiveItems(p->GetUnits()))
    if (AtWarWithUs(unit->GetOwner())) return false;
  int32_t armyCount = 0;
  for (CUnit* unit : LiveItems(armies))
    if (IsUsableArmy(*unit)) ++armyCount;
  const int32_t provinces = int32_t(Count());
  const auto still = [](const CUnit& unit) { return IsUsableArmy(unit) && !unit.IsInCombat() && !unit.IsMoving(); };

  // Armies absorbed during this call, so that none is used again as a host or a partner.
  std::vector<CUnit*> merged;
  for (CUnit* u : LiveItems(r.units)) {
    if (!still(*u) || u->IsRetreating() || std::find(merged.begin(), merged.end(), u) != merged.end()) continue;
    int32_t room = 5 - u->GetDivisionCount();
    // Only hosts of at most 2 divisions qualify, and the result never exceeds 5: a host of 2 has
    // room for 3 and can take partners of 2 and 1.
    if (room >= 3 && armyCount > provinces) {
      CUnitList mergeList;
      for (CUnit* w : LiveItems(r.units)) {
        if (room <= 0) break;
        if (w == u || !still(*w) || w->GetOwner() != u->GetOwner() || w->GetDivisionCount() > room ||
            std::find(merged.begin(), merged.end(), w) != merged.end())
          continue;
        room -= w->GetDivisionCount();
        --armyCount;
        merged.push_back(w);
        mergeList.AddTail(w);
        AILog("%s merges a size %d army (#%u) into a size %d army (#%u) in %s.", country_->GetName(),
              w->GetDivisionCount(), w->GetId().id, u->GetDivisionCount(), u->GetId().id, p->GetName());
      }
      if (!mergeList.IsEmpty()) {
        AILog("\tMerge list contains %d units.", int32_t(mergeList.Count()));
        MergeUnitsInto(u, &mergeList);
      }
      continue;
    }
    // Rebalance: one pass topping up the partners from the big army's head.
    if (u->GetDivisionCount() >= 6 && u->GetOwner()) {
      for (CUnit* w : LiveItems(r.units)) {
        if (w == u || !still(*w) || w->GetOwner() != u->GetOwner()) continue;
        // The loop ends only because each issued transfer changes both counts at once. With 8
        // divisions against 3, two move over, leaving 6 and 5.
        while (w->GetDivisionCount() < 5 && u->GetDivisionCount() > 1)
          u->GetOwner()->IssueAddDivisionTo(*w, *u->GetDivisions().Begin().GetElement());
        if (u->GetDivisionCount() < 6) break;
      }
    }
    // At most one division is split off here per call, so a very large army shrinks over several
    // assessments.
    if (u->GetDivisionCount() >= 6 && SplitOff(u, 1)) ++armyCount;
    // With fewer armies than provinces, one more is split off so that more provinces can be
    // covered.
    if (armyCount < provinces && u->GetDivisionCount() > 1 && SplitOff(u, 1)) ++armyCount;
  }
  return true;
}

// The lowest score is given up first. An army off the front starts at -1000, ahead of ordinary
// front scores, and another owner's army gets 500 less still.
CUnit* CAIFront::PickSpareUnit() {
  CUnit* best = nullptr;
  float bestScore = 0.0f;
  for (CUnit* unit : LiveItems(armies)) {
    if (!IsUsableArmy(*unit) || unit->IsRetreating()) continue;
    const CProvince* at = unit->GetLocation();
    bool threatened = false;
    if (at)
      for (CUnit* other : LiveItems(at->GetUnits()))
        if (AtWarWithUs(other->GetOwner())) threatened = true;
    if (threatened) continue;
    float score = -1000.0f;
    if (CAIFrontProvince* r = at ? FindRecord(int32_t(at->GetId())) : nullptr) {
      int32_t standing = 0;
      for (CUnit* other : LiveItems(at->GetUnits()))
        if (other->GetAgent() == this && !other->IsMoving() && !other->IsRetreating() && IsUsableArmy(*other)) ++standing;
      // The last army standing in a front province is not given away.
      if (standing <= 1) continue;
      // Low threat and a strong army both lower the score: hostile 10, own 30 and an army of 8
      // give -28, which is picked before hostile 25, own 20 and the same army at -3.
      score = (r->adjacentHostileStrength - r->strength) - unit->GetAttackPower();
    }
    if (unit->GetOwner() != country_) score -= 500.0f;
    if (!best || score < bestScore) {
      best = unit;
      bestScore = score;
    }
  }
  return best;
}

void CAIFront::AbsorbFront(CAIFront* other) {
  if (!other || other == this || other->GetCountry() != country_) return;
  // Provinces and armies move over before the other front is cancelled, so it no longer holds them
  // at that point. The new records are blank until the next assessment fills them.
  for (CAIFrontProvince* record : LiveItems<CAIFrontProvince*>(*other)) {
    const int32_t id = record->province;
    other->Remove(record);
    delete record;
    if (CProvince* p = GetProvince(id)) AddProvince(p);
  }
  for (CUnit* unit : LiveItems(other->armies)) AssignUnit(unit);
  other->Cancel();
  if (!IsEmpty())
    if (const CProvince* first = GetProvince(Begin().GetElement()->province)) territoryBlock = first->GetTerritoryBlock();
  AILog("%s joins two fronts.", country_->GetName());
}
