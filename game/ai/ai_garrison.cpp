// The garrison agent: the armies at no front, and the expeditions it sends out at war.
#include "ai/ai_garrison.h"

#include <algorithm>
#include <vector>

#include "ai/ai_king.h"
#include "character/character.h"
#include "character/trait.h"
#include "core/culture.h"
#include "core/keyword_ids.h"
#include "core/logs.h"
#include "core/switches.h"
#include "country/country.h"
#include "map/province.h"
#include "map/province_table.h"
#include "military/division.h"
#include "military/unit.h"
#include "military/war.h"
#include "platform/random.h"

namespace {

// Copies the live elements, so callers can hand units to other agents or change the list itself
// while they walk.
std::vector<CUnit*> Listed(const CUnitList& units) {
  std::vector<CUnit*> found;
  for (auto it = units.Begin(); !it.IsEnd(); it.PostIncrement())
    if (!it.GetNode()->deleted && it.GetElement()) found.push_back(it.GetElement());
  return found;
}

CUnit* UnitOf(const CObjectId& id) { return dynamic_cast<CUnit*>(FindDynamicObject(id)); }

float Distance(int32_t a, int32_t b) { return CCountry::ProvinceDistance(uint32_t(a), uint32_t(b)); }

int32_t LocationId(const CUnit& unit) {
  const CProvince* at = unit.GetLocation();
  return at ? int32_t(at->GetId()) : 0;
}

// Tells just that the army is not marching. One that is fighting passes too, so callers that care
// test for combat themselves.
bool IsIdle(const CUnit& unit) { return !unit.IsMoving(); }

bool HasTraitOf(const CCountry* country, uint32_t keyword) {
  const CCharacter* ruler = country ? country->GetRuler() : nullptr;
  return ruler && ruler->HasTrait(TraitFromKeyword(keyword));
}

}  // namespace

CAIGarrison::~CAIGarrison() {
  // An army that another agent has taken in the meantime keeps that agent.
  for (CUnit* unit : Listed(units_))
    if (unit->GetAgent() == this) unit->SetAgent(nullptr);
  units_.RemoveAll();
  strikeForce_.RemoveAll();
}

void CAIGarrison::Start() {
  CAIPlan::Start();
  priority_ = 100.0f;
  Schedule(1 + GameRandom().Next() % 3, 0);
}

void CAIGarrison::Think(uint32_t) {
  if (DebugSwitch()) LogDebug(" - ai_garrison\n");
  if (IsStarted()) Expedition();
  Schedule(4 + GameRandom().Next() % 3, 0);
}

bool CAIGarrison::AssignUnit(CUnit* unit) {
  if (!unit) return false;
  if (!units_.Contains(unit)) TakeUnit(unit);
  return units_.Contains(unit);
}

void CAIGarrison::ReleaseUnit(CUnit* unit) {
  units_.Remove(unit);
  // The strike force keeps ids and not pointers, so an army that is gone shows up as an id that
  // finds nothing.
  if (unit) strikeForce_.Remove(unit->GetId());
}

bool CAIGarrison::HostileToUs(const CCountry* country) const {
  return country && country->IsHostileTo(GetCountryId());
}

void CAIGarrison::EndExpedition() {
  strikeForce_.RemoveAll();
  gatherProvince_ = 0;
  targetProvince_ = 0;
}

// The gathering and target provinces stay set here; Expedition clears them on its next run, when
// it finds the strike force empty.
void CAIGarrison::ReturnUnits(bool keepCapitalGuard) {
  strikeForce_.RemoveAll();
  CAIAgent* king = GetKing();
  if (!keepCapitalGuard) {
    OfferUnits(king, &units_);
    return;
  }
  const uint32_t capital = country_ ? country_->capital : 0;
  for (CUnit* unit : Listed(units_))
    if (uint32_t(LocationId(*unit)) != capital && king) king->AssignUnit(unit);
}

// The lowest score wins. A capital army 30 away scores 40 and another country's army 25 away
// scores 45, so the capital's is chosen although it stands farther off. Armies in a province with
// siege progress are not considered.
CUnit* CAIGarrison::FindUnitFor(int32_t provinceId) {
  CUnit* best = nullptr;
  float bestScore = 100000.0f;
  const int32_t capital = country_ ? int32_t(country_->capital) : 0;
  for (CUnit* unit : Listed(units_)) {
    const CProvince* at = unit->GetLocation();
    if (!IsIdle(*unit) || unit->IsInCombat() || unit->IsRetreating() || !at || at->GetSiegeProgress() > 0.0f) continue;
    float d = Distance(provinceId, int32_t(at->GetId()));
    if (int32_t(at->GetId()) == capital) {
      // Counts the armies standing still in the capital whoever commands them, so one from outside
      // units_ can serve as the guard.
      int32_t idle = 0;
      for (CUnit* there : Listed(at->GetUnits()))
        if (IsIdle(*there)) ++idle;
      if (idle <= 1) continue;  // the last army guards the capital
      d += 10.0f;
    }
    if (unit->GetOwner() != country_) d += 20.0f;
    if (!best || d < bestScore) {
      best = unit;
      bestScore = d;
    }
  }
  return best;
}

// The two provinces hold the state: both set means the force is gathering, the target alone means
// it is marching, neither means a new plan is due. The checks at the top first bring them and the
// strike force into line. One run can pass from gathering to marching, and from an ended march
// straight to Plan.
void CAIGarrison::Expedition() {
  if (!country_ || !country_->atWar) {
    EndExpedition();
    return;
  }
  if (strikeForce_.IsEmpty()) gatherProvince_ = targetProvince_ = 0;
  if (targetProvince_ != 0) {
    const CProvince* target = GetProvince(targetProvince_);
    if (!target || !HostileToUs(target->GetController())) gatherProvince_ = targetProvince_ = 0;
  }
  if (gatherProvince_ == 0 && targetProvince_ == 0) strikeForce_.RemoveAll();
  for (auto it = strikeForce_.Begin(); !it.IsEnd();) {
    // The iterator moves on before the node it stood on is removed.
    const auto at = it.PostIncrement();
    if (!UnitOf(at.GetElement())) strikeForce_.RemoveNode(at);
  }
  std::vector<CUnit*> force;
  for (auto it = strikeForce_.Begin(); !it.IsEnd(); it.PostIncrement())
    if (CUnit* unit = UnitOf(it.GetElement())) force.push_back(unit);

  if (gatherProvince_ > 0 && targetProvince_ > 0) {
    // Idle armies are ordered to the gathering point again on each run, which catches those
    // stopped on the way. An army that another agent commands by now gets no order, yet the march
    // still waits for it.
    bool gathered = true;
    for (CUnit* unit : force) {
      if (LocationId(*unit) != gatherProvince_) gathered = false;
      if (IsIdle(*unit) && !unit->IsRetreating() && unit->GetAgent() == this)
        MoveUnitTo(unit, GetProvince(gatherProvince_), 0);
    }
    if (!gathered) return;
    // The gathering point and the target can be the same province, and then there is no march to
    // order. Clearing gatherProvince_ afterwards marks the march as begun.
    if (targetProvince_ != gatherProvince_)
      for (CUnit* unit : force) MoveUnitTo(unit, GetProvince(targetProvince_), 0);
    gatherProvince_ = 0;
  }
  if (targetProvince_ > 0 && gatherProvince_ == 0) {
    // One army is enough to end the march: at the target, in a province held by an enemy, or under
    // a front's command. It also ends when nobody moves, which covers a force with no army left,
    // since the loops then run over nothing.
    bool moving = false, arrived = false;
    for (CUnit* unit : force) {
      if (unit->IsMoving()) moving = true;
      const CProvince* at = unit->GetLocation();
      if (LocationId(*unit) == targetProvince_ || (unit->GetAgent() && unit->GetAgent()->IsFront()) ||
          (at && HostileToUs(at->GetController())))
        arrived = true;
    }
    if (!arrived && moving) return;
    strikeForce_.RemoveAll();
    targetProvince_ = 0;
  }
  Plan();
}

// Collects candidates and targets, draws a force meant to beat the worst threat, then picks the
// target and the realm province to gather in. A return for want of a target can leave armies in
// the strike force; Expedition empties it on its next run.
void CAIGarrison::Plan() {
  strikeForce_.RemoveAll();
  CCountry* us = country_;
  CCountry* top = us->GetTopLiege();
  const CProvince* topCapital = top && top->capital != 0 ? top->GetCapitalProvince() : nullptr;
  const bool plagued = HasTraitOf(us, KW_PLAGUEINFESTED);
  const bool suspicious = HasTraitOf(us, KW_SUSPICIOUS);

  // a. The candidates.
  std::vector<CUnit*> candidates;
  for (CUnit* unit : Listed(units_)) {
    CProvince* at = unit->GetLocation();
    if (!IsIdle(*unit) || unit->IsInCombat() || unit->IsRetreating() || !at) continue;
    if (CCountry* controller = at->GetController(); controller && controller->GetTopLiege() != top) continue;
    if (plagued && at == topCapital) continue;
    candidates.push_back(unit);
  }

  // b. The realm's provinces: the top liege's, then each vassal's followed by its own vassals'.
  std::vector<int32_t> realm;
  const auto addControlled = [&realm](const CCountry* country) {
    if (!country) return;
    for (auto it = country->controlledProvinces.Begin(); !it.IsEnd(); it.PostIncrement())
      realm.push_back(int32_t(it.GetElement()));
  };
  if (top) {
    addControlled(top);
    for (auto v = top->GetVassals().Begin(); !v.IsEnd(); v.PostIncrement()) {
      CCountry* vassal = Countries[v.GetElement() % CountryTagCount];
      addControlled(vassal);
      if (!vassal) continue;
      for (auto w = vassal->GetVassals().Begin(); !w.IsEnd(); w.PostIncrement())
        addControlled(Countries[w.GetElement() % CountryTagCount]);
    }
  }

  // c. The targets and the enemy's strength.
  std::vector<int32_t> targets;
  // The small start value keeps the ratio below from dividing by zero when the enemies have no
  // armies; the clamp then cuts a huge result to 10.
  float enemyStrength = 0.001f;
  const CCharacter* ruler = us->GetRuler();
  for (CWar* war : us->GetWars()) {
    if (!war) continue;
    const CCharacter* enemy = war->GetAttacker() == ruler ? war->GetDefender() : war->GetAttacker();
    const CCountry* enemyCountry = enemy ? enemy->GetCountry() : nullptr;
    if (!enemyCountry) continue;
    for (auto it = enemyCountry->controlledProvinces.Begin(); !it.IsEnd(); it.PostIncrement())
      targets.push_back(int32_t(it.GetElement()));
    for (CUnit* army : Listed(enemyCountry->GetUnits())) enemyStrength += army->GetAttackPower();
  }
  for (auto it = us->controlledProvinces.Begin(); !it.IsEnd(); it.PostIncrement())
    if (const CProvince* p = GetProvince(int32_t(it.GetElement())); p && p->GetSiegeProgress() > 0.0f)
      targets.push_back(int32_t(p->GetId()));

  // d. Nothing to fight for: the armies go home.
  if (targets.empty()) {
    for (CUnit* unit : candidates) {
      if (unit->GetDivisions().IsEmpty()) continue;
      const CDivision* first = unit->GetDivisions().Begin().GetElement();
      if (first && first->home != 0 && int32_t(first->home) != LocationId(*unit))
        MoveUnitTo(unit, GetProvince(int32_t(first->home)), 0);
    }
    return;
  }

  // e. and f. Our strength against theirs; the greatest hostile strength in a target.
  float ours = 0.0f;
  for (CUnit* army : Listed(us->GetUnits())) ours += army->GetAttackPower();
  const float ratio = std::clamp(ours / enemyStrength, 0.1f, 10.0f);
  const auto hostilePowerIn = [this](int32_t provinceId, bool idleOnly) {
    float power = 0.0f;
    if (const CProvince* p = GetProvince(provinceId))
      for (CUnit* army : Listed(p->GetUnits()))
        if (HostileToUs(army->GetOwner()) && (!idleOnly || IsIdle(*army))) power += army->GetAttackPower();
    return power;
  };
  float maxThreat = 0.0f;
  for (int32_t target : targets) maxThreat = std::max(maxThreat, hostilePowerIn(target, false));

  // g. The knightly orders' rescue of the catholic holder of the fortress.
  bool rescue = false;
  // A rescue raises the chance that each army joins the force. The target is still chosen by the
  // scores further down.
  const uint32_t ownId = us->GetCountryId();
  if (ownId == Hospitallers || ownId == Templars)
    if (const CProvince* fortress = GetProvince(int32_t(RescueProvince)))
      if (CCountry* owner = fortress->GetOwner()) {
        CCountry* ownerTop = owner->GetTopLiege();
        const CCharacter* topRuler = ownerTop ? ownerTop->GetRuler() : nullptr;
        if (topRuler && topRuler->GetReligion() == RELIGION_CATHOLIC)
          for (CUnit* army : Listed(fortress->GetUnits())) {
            const CCountry* armyOwner = army->GetOwner();
            const CCharacter* armyRuler = armyOwner ? armyOwner->GetRuler() : nullptr;
            if (armyOwner && armyOwner->IsHostileTo(owner->GetCountryId()) && armyRuler &&
                armyRuler->GetReligion() == RELIGION_MUSLIM)
              rescue = true;
          }
      }

  // h. The strike force.
  float chance = 80.0f;
  if (suspicious) chance = 100.0f;
  if (plagued) chance = 50.0f;
  if (ruler && ruler->GetReligion() == RELIGION_PAGAN && !us->IsMongol()) chance = 10.0f;
  if (rescue) chance = 100.0f;
  // The force should exceed the strongest hostile presence by half. With a threat of 20 the need
  // is 30; two armies of 15 make exactly 30, which is not more than the need, so a third is still
  // drawn for. With no threat, the first army of any strength is enough.
  const float need = maxThreat * 1.5f;
  float total = 0.0f;
  std::vector<CUnit*> force;
  for (CUnit* unit : candidates) {
    if (total > need) break;
    if (int32_t(GameRandom().Next() % 100) < int32_t(chance + 0.5f)) {
      strikeForce_.AddTail(unit->GetId());
      force.push_back(unit);
      total += unit->GetAttackPower();
    }
  }
  if (force.empty()) return;

  // Divides by the size of the force, so it relies on the return above having ruled out an empty
  // one.
  const auto meanDistance = [&force](int32_t province, float weight) {
    float sum = 0.0f;
    for (CUnit* unit : force) sum += weight * Distance(province, LocationId(*unit));
    return sum / float(force.size());
  };

  // j. The target.
  targetProvince_ = 0;
  float best = 100000000.0f;
  // At a ratio of 0.33 or less, such as 30 against 100, these targets are passed over unless the
  // ruler is suspicious. The realm's provinces below are considered either way.
  if (ratio > 0.33f || suspicious)
    for (int32_t target : targets) {
      if (hostilePowerIn(target, false) > total) continue;
      // The random 0 to 2 varies the choice between targets about equally far. A province we
      // control counts as 15% nearer, 17 instead of 20.
      float score = meanDistance(target, 1.0f) + float(GameRandom().Next() % 3);
      const CProvince* p = GetProvince(target);
      if (p && p->GetController() == us) score *= 0.85f;
      if (score < best) {
        best = score;
        targetProvince_ = target;
      }
    }
  // best carries over from the loop above, so both kinds of target compete. Just half the distance
  // counts here: a realm province 30 away beats an enemy one 20 away, the random part aside.
  for (int32_t province : realm) {
    const CProvince* p = GetProvince(province);
    const bool besieged = p && p->GetSiegeProgress() > 0.0f;
    float divisor = 1.0f;
    if (besieged) {
      total *= 1.1f;
      divisor = 0.85f;
    }
    const float h = hostilePowerIn(province, true);
    // Without a siege, there must be hostile armies standing in the province, but no stronger than
    // 80% of the force.
    if (besieged || (h > 0.0f && h <= 0.8f * total)) {
      const float score = (meanDistance(province, 0.5f) + float(GameRandom().Next() % 3)) / divisor;
      if (score < best) {
        best = score;
        targetProvince_ = province;
      }
    }
  }
  if (targetProvince_ == 0) return;

  // l. and m. The gathering point, and the march there.
  gatherProvince_ = 0;
  best = 10000.0f;
  const float toTarget = meanDistance(targetProvince_, 1.0f);
  for (int32_t province : realm) {
    const float score = 0.25f * Distance(province, targetProvince_) + 0.75f * toTarget;
    if (score < best) {
      best = score;
      gatherProvince_ = province;
    }
  }
  if (gatherProvince_ == 0) return;
  for (CUnit* unit : force) MoveUnitTo(unit, GetProvince(gatherProvince_), 0);
}

void FillGarrisonSlots() {
  // The garrison is created and started before the offer, so the armies reach an agent that is
  // already running.
  AIKingHooks().startGarrison = [](CAIKing& king) {
    auto* garrison = new CAIGarrison(&king);
    king.SetGarrison(garrison);
    garrison->Create(&king);
    king.AddChild(garrison);
    garrison->Start();
    if (king.GetCountry() && !king.GetCountry()->atWar) CAIAgent::OfferUnits(garrison, king.GetCommandedUnits());
  };
}
