/*
 * Runs one side of a battle, from its units joining to their release. FireStep shoots with the
 * troop blocks that PrepareTroopBlocks has built and leaves losses pending on the enemy's
 * divisions; UpdateDivisions and SettleDay then rout or remove what can no longer fight, and ask
 * for a retreat when nothing is left to fight with. A retreat has two stages: retreating_ marks a
 * side that wants to leave, givenUp_ one that has left or run out of units, and the two sides'
 * givenUp_ flags decide who won. The host decides and sends events, while the methods that change
 * the lists carry the result out.
 */
#include "military/combat_side.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>

#include "character/character.h"
#include "core/culture.h"
#include "core/logs.h"
#include "country/country.h"
#include "events/combat_event.h"
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/posting.h"
#include "events/unit_move_add_dest_event.h"
#include "map/province.h"
#include "military/combat.h"
#include "military/combat_hooks.h"
#include "military/unit.h"
#include "military/unit_list.h"
#include "platform/random.h"

namespace {

bool IsHost() { return EventHooks().IsHostOrSinglePlayer(); }

// Knightly orders strike the faithful of the east a quarter harder.
bool IsKnightlyOrder(uint32_t culture) { return culture >= 47 && culture <= 49; }
constexpr uint32_t kMuslimCulture = 34;

const char* OwnerName(const CUnit* unit) { return unit->GetOwner() ? unit->GetOwner()->GetName() : ""; }

// The units still in the list: a walk marks the ones that leave during it and frees them at its end.
template <class Fn>
void ForEachLiveUnit(CUnitList& units, Fn fn) {
  // The next node is read after fn has run, so a caller whose fn can remove units opens a
  // CListWalk first, as SettleDay and RetreatNow do.
  for (auto* node = units.GetHeadNode(); node; node = node->next)
    if (!node->deleted) fn(node->element);
}

}  // namespace

CCombatSide::~CCombatSide() = default;

const char* CCombatSide::CombatName() const { return combat_ ? combat_->GetName() : ""; }

CCombatSide* CCombatSide::OtherSide() const {
  if (!combat_) return nullptr;
  return &combat_->GetSide(!IsAttacker());
}

// Marked nodes are left out, so the count is right in the middle of a walk too; RemoveUnit depends
// on that to notice that a side has emptied. The const_cast only serves the shared helper, and
// nothing is changed.
int32_t CCombatSide::CountUnits() const {
  const CUnitList* units = GetUnits();
  if (!units) return 0;
  int32_t n = 0;
  ForEachLiveUnit(const_cast<CUnitList&>(*units), [&](CUnit*) { ++n; });
  return n;
}

bool CCombatSide::HasUnit(const CUnit* unit) const {
  const CUnitList* units = GetUnits();
  bool found = false;
  if (units) ForEachLiveUnit(const_cast<CUnitList&>(*units), [&](CUnit* u) { found = found || u == unit; });
  return found;
}

// --- Units joining and leaving ---

void CCombatSide::Join(CUnit* unit, bool attacker, CCombatSide* other) {
  // A side whose role differs from the attacker flag takes nobody in, but still refreshes its
  // units and commander against the other side.
  CUnitList* units = GetUnits();
  if (!unit) return;
  if ((attacker ? 1 : 0) == attacker_ && units) {
    DebugTrace("%s: Unit #%d (%s) joined the %s!\n", CombatName(), int32_t(unit->GetId().id), OwnerName(unit),
               IsAttacker() ? "Attackers" : "Defenders");
    if (CCountry* owner = unit->GetOwner(); owner && !countries_.Contains(owner->GetCountryId()))
      countries_.AddTail(owner->GetCountryId());
    // RemoveUnit does not lower this again, so it counts divisions that came in, not those still
    // present.
    divisionsJoined_ += unit->GetDivisionCount();
    units->AddTail(unit);
    unit->CombatStarted(combat_ ? combat_->GetId() : NullObjectId, attacker);
    // A latecomer to a side that is already retreating gets the same target as the rest.
    if (retreating_) unit->EnterRetreatMode(retreatProvince_);
  }
  if (IsHost() && unit->IsDeleted() && units)
    ForEachLiveUnit(*units, [&](CUnit* u) {
      if (u != unit) u->RefreshStrengthBar(0);
    });
  RefreshUnits(other);
  RefreshLeadingCommander();
}

void CCombatSide::RefreshUnits(CCombatSide* other) {
  if (CUnitList* units = GetUnits()) ForEachLiveUnit(*units, [&](CUnit* u) { OnUnit(u, other); });
}

// False means that the unit is not on this side, which is an ordinary answer: a removal is
// announced to every combat of the province. Marked nodes are skipped, so a unit taken out during
// a walk is not found a second time.
bool CCombatSide::RemoveUnit(CUnit* unit) {
  CUnitList* units = GetUnits();
  if (!units || !unit) return false;
  auto* node = units->GetHeadNode();
  while (node && (node->deleted || node->element != unit)) node = node->next;
  if (!node) return false;
  units->RemoveNode(CListIterator<CUnit*>(node));
  DebugTrace("%s: Found unit #%d (%s)! Removed it.\n", CombatName(), int32_t(unit->GetId().id), OwnerName(unit));
  unit->CombatEnded(combat_ ? combat_->GetId() : NullObjectId);
  // The last unit's leaving counts as giving up. With two units the first removal leaves a count
  // of 1 and the side fights on; the second leaves 0 and sets the flag.
  if (CountUnits() == 0) givenUp_ = 1;
  return true;
}

// The owner's country does the deletion by handle. A null or ownerless unit is passed over, and
// the answer is true all the same.
bool CCombatSide::DeleteUnit(CUnit* unit) {
  if (unit && unit->GetOwner()) unit->GetOwner()->DeleteUnit(unit->GetId());
  return true;
}

void CCombatSide::RemoveAndDeleteUnit(CUnit* unit) {
  if (!combat_ || !unit) return;
  // The unit leaves the battle before it is deleted, so that the side's list does not keep a
  // pointer to a dead unit.
  RemoveUnitFromCombat(combat_, unit, IsAttacker());
  ExecuteEventNow(
      std::make_unique<CCombatUnitEvent>(_CQZEVT_COMBAT_DELETE_UNIT_, combat_->GetId(), unit->GetId(), IsAttacker()));
}

void CCombatSide::RemoveAllUnits() {
  CUnitList* units = GetUnits();
  if (!IsHost() || !units) return;
  // The head is fetched afresh each round because the events change the list underneath the loop.
  while (!units->IsEmpty()) {
    CUnit* first = units->GetHeadNode()->element;
    RemoveAndDeleteUnit(first);
    // A unit that stays would be asked forever.
    if (!units->IsEmpty() && units->GetHeadNode()->element == first) return;
  }
}

void CCombatSide::ReleaseUnits() {
  CUnitList* units = GetUnits();
  if (!units) return;
  const CCombatSide* other = OtherSide();
  // Worked out before anyone leaves. If both sides have given up, neither has won.
  const bool won = !givenUp_ && other && other->givenUp_;
  const CObjectId combat = combat_ ? combat_->GetId() : NullObjectId;
  // The battle may end while a retreat walks this list: then the nodes are only marked here.
  std::vector<CUnit*> leaving;
  ForEachLiveUnit(*units, [&](CUnit* u) { leaving.push_back(u); });
  for (CUnit* unit : leaving) {
    // Taken straight from the list and not through RemoveUnit, which would mark an emptied winner
    // as having given up.
    units->Remove(unit);
    unit->CombatEnded(combat);
    // Only the host sends a winner on, and only after CombatEnded has released it from the battle.
    if (won && IsHost() && unit->GetInterruptedProvince() != 0 && CombatHooks().resumeUnitMove)
      CombatHooks().resumeUnitMove(unit);
  }
  // An open walk still has to step along these nodes, so the list is cleared only when no walk is
  // on it.
  if (!units->IsIterating()) units->Reset();
}

void CCombatSide::OnVictory(CCombatSide*) {
  // Join adds countries but RemoveUnit drops none. If A and B joined and B's units have all left,
  // the rebuilt list holds only A.
  if (IsHost()) RebuildCountries();
}

void CCombatSide::RebuildCountries() {
  countries_.RemoveAll();
  if (CUnitList* units = GetUnits())
    ForEachLiveUnit(*units, [&](CUnit* u) {
      if (CCountry* owner = u->GetOwner(); owner && !countries_.Contains(owner->GetCountryId()))
        countries_.AddTail(owner->GetCountryId());
    });
}

CCharacter* CCombatSide::GetLeadingCommander() const {
  const CUnitList* units = GetUnits();
  if (units && CountUnits() > 0)
    if (CCharacter* best = units->GetBestCommander()) return best;
  // With no live unit to supply a commander, the last one remembered is returned, so the losses
  // text can still name the leader of an emptied side. For the same reason RefreshLeadingCommander
  // does not replace a known leader with null.
  return leadingCommander_;
}

CCharacter* CCombatSide::RefreshLeadingCommander() {
  leadingCommander_ = GetLeadingCommander();
  return leadingCommander_;
}

// --- Divisions and troop blocks ---

const std::vector<CDivision*>& CCombatSide::GetAllDivisions() {
  allDivisions_.clear();
  if (CUnitList* units = GetUnits())
    ForEachLiveUnit(*units, [&](CUnit* u) {
      for (auto it = u->GetDivisions().Begin(); !it.IsEnd(); it.PostIncrement())
        allDivisions_.push_back(it.GetElement());
    });
  return allDivisions_;
}

// Refills the buffer of GetAllDivisions as well, so it must not be called from a loop over that
// one.
const std::vector<CDivision*>& CCombatSide::GetActiveDivisions() {
  activeDivisions_.clear();
  for (CDivision* d : GetAllDivisions())
    if (d->GetCombatState() == CDivision::InAction) activeDivisions_.push_back(d);
  return activeDivisions_;
}

// Destroys the previous blocks, so a reference to a block is good only until the next call. Routed
// divisions supply none.
CTroopBlockList& CCombatSide::PrepareTroopBlocks() {
  troopBlocks_.clear();
  for (CDivision* d : GetActiveDivisions()) d->MakeTroopBlocks(troopBlocks_);
  return troopBlocks_;
}

// Each active block of the given type fires once at a random enemy block. The side's own blocks
// must have been prepared beforehand. The target must be the other side, because its blocks are
// rebuilt inside the loop and rebuilding our own would destroy the ones being walked.
void CCombatSide::FireStep(CCombatSide& target, int32_t type, float factor) {
  CRandom& random = GameRandom();
  CCombatSide* self = this;
  for (const std::unique_ptr<CTroopBlock>& block : troopBlocks_) {
    if (block->GetType() != type || !block->IsActive()) continue;
    CDivision* shooter = block->GetDivision();
    CTroopBlockList& targets = target.PrepareTroopBlocks();
    // Also keeps the modulo below from dividing by zero.
    if (targets.empty()) continue;
    const int32_t n = int32_t(targets.size());
    // Each block is as likely to be hit as the next, whatever its number of men.
    const CTroopBlock& hit = **std::next(targets.begin(), random.Next() % n);
    CDivision* victim = hit.GetDivision();
    const int32_t u = hit.GetType();

    const float c = IsKnightlyOrder(shooter->culture) && victim->culture == kMuslimCulture ? 1.25f : 1.0f;
    const float attack = shooter->GetBestWeaponValue(type) * shooter->GetCombatMultiplier(type, u) * c;
    // A missing or zero defence would divide by zero.
    const float armour = std::max(1.0f, victim->GetBestArmourValue(u));
    CCharacter* commander = self->RefreshLeadingCommander();
    // A side without a commander fights with a martial factor of one half.
    const float martial = commander ? float(commander->GetAttributes().GetMartialFactor()) : 0.5f;
    // The division's own leader is inside the shock value already: his martial counts twice.
    const float shock = shooter->GetShockValue(type) * martial;
    // One roll, from 0 to 792 in steps of 8, drives both the morale loss and the hits, so a shot
    // that frightens more also kills more. A draw of 0 does neither.
    const int32_t r = (random.Next() % 100) * 8;
    const float moraleLoss = 2.0f * (float(r) * shock * 0.01f);
    const int32_t hits = int32_t(float(r) * attack * factor);
    // Example: a draw of 50 gives r = 400; with attack 2.5 and factor 1 that makes 1000 hits.
    // Against armour 4, k is 250 and two men die, the fraction being dropped. Against armour 20, k
    // is 50, which would round down to none, so one man dies with a chance of 50 in 100.
    const float k = float(hits) / armour;
    int32_t kills = int32_t(k * 0.01f);
    if (k < 100.0f) kills = float(random.Next() % 100) < k ? 1 : 0;
    // A block cannot lose more men than it has.
    kills = std::clamp(kills, 0, hit.GetCount());

    victim->AddPendingMoraleLoss(moraleLoss);
    // Counted when the division reports them, as the other machines count them.
    victim->AddPendingCasualties(u, kills);
  }
}

// --- The end of a battle day ---

void CCombatSide::UpdateDivisions() {
  bool anyFighting = false;
  for (CDivision* d : GetAllDivisions()) {
    if (d->GetCombatState() != CDivision::InAction) continue;
    if (!d->HasMorale())
      d->SetRouted();
    else
      anyFighting = true;
  }
  // A side with no division in action, an empty one included, asks to retreat as a whole. The
  // battle's own province is given as the target; RetreatNow picks another for a unit that cannot
  // go there.
  if (!anyFighting && combat_) RequestRetreat(nullptr, combat_->GetProvinceId());
}

void CCombatSide::SettleDay() {
  CUnitList* units = GetUnits();
  if (!units || !combat_) return;
  {
    // Emptied units leave the list inside this loop. The walk keeps their nodes until the scope
    // ends, before the recheck below.
    CListWalk walk(*units);
    ForEachLiveUnit(*units, [&](CUnit* unit) {
      // Copied first, because killing a division may change the unit's own list.
      std::vector<CDivision*> divisions;
      for (auto it = unit->GetDivisions().Begin(); !it.IsEnd(); it.PostIncrement())
        divisions.push_back(it.GetElement());
      for (CDivision* d : divisions) {
        // The day's losses went out after the fire (CCombat::FightDay). Counted before they arrive: an
        // emptied division dies a battle day later.
        if (d->GetTotalMen() < 1 && unit->GetOwner()) unit->GetOwner()->IssueKillDivision(*d, 0, 0);
      }
      if (unit->GetDivisionCount() == 0) RemoveAndDeleteUnit(unit);
    });
  }
  bool anyDivision = false;
  ForEachLiveUnit(*units, [&](CUnit* u) { anyDivision = anyDivision || u->GetDivisionCount() > 0; });
  const CCombatSide* other = OtherSide();
  // A side whose enemy has already given up is not told to retreat, even when it has no division
  // left.
  const bool winning = !givenUp_ && other && other->givenUp_;
  if (!anyDivision && !winning) RequestRetreat(nullptr, combat_->GetProvinceId());
}

// --- Retreat ---

void CCombatSide::RequestRetreat(CUnit* unit, uint32_t province) {
  if (!IsHost() || !combat_) return;
  ExecuteEventNow(std::make_unique<CCombatRetreatEvent>(combat_->GetId(), unit ? unit->GetId() : NullObjectId, province,
                                                        IsAttacker()));
}

void CCombatSide::StartRetreat(CUnit* unit, uint32_t province) {
  if (unit) {
    // The target is stored for the whole side because RetreatNow reads it from there, but
    // retreating_ stays as it was, so one unit's retreat does not pull out the rest.
    retreatProvince_ = province;
    unit->EnterRetreatMode(province);
    return;
  }
  const char* side = IsAttacker() ? "Attacker" : "Defender";
  DebugTrace("%s: %s retreats to Prov %d!\n", CombatName(), side, int32_t(province));
  if (retreating_) {
    DebugTrace("%s: Got a retreat request to Prov %d, but we're already retreating to %d!\n", CombatName(),
               int32_t(province), int32_t(retreatProvince_));
    DebugTrace("%s: I'll just change to the new one!\n", CombatName());
  }
  retreating_ = 1;
  retreatProvince_ = province;
  if (CUnitList* units = GetUnits())
    ForEachLiveUnit(*units, [&](CUnit* u) {
      // Such units do not enter the mode again, yet a changed target still reaches them, since
      // RetreatNow goes by retreatProvince_.
      if (u->IsRetreating()) {
        DebugTrace("%s: Unit #%d (%s) was already in retreat mode!!\n", CombatName(), int32_t(u->GetId().id),
                   OwnerName(u));
        return;
      }
      DebugTrace("%s: Unit #%d (%s) goes into retreat mode!\n", CombatName(), int32_t(u->GetId().id), OwnerName(u));
      u->EnterRetreatMode(province);
    });
}

void CCombatSide::BeginPursuit() {
  DebugTrace("%s: %s begins the pursuit!\n", CombatName(), IsAttacker() ? "Attacker" : "Defender");
}

// Sends one unit, or with null the whole side, out of the battle. Each unit tries the side's
// target, then a province of its own choosing, and is deleted when neither will do.
void CCombatSide::RetreatNow(CUnit* unit) {
  CUnitList* units = GetUnits();
  if (!IsHost() || !combat_ || !units) return;
  auto leave = [&](CUnit* u) {
    const int32_t number = int32_t(u->GetId().id);
    uint32_t d = retreatProvince_;
    if (!u->CanRetreatTo(d)) {
      const uint32_t a = u->ChooseRetreatProvince();
      DebugTrace("%s: Unit #%d (%s) couldn't retreat to Prov %d! Trying Prov %d instead!\n", CombatName(), number,
                 OwnerName(u), int32_t(d), int32_t(a));
      d = a;
    }
    // Checks the replacement too: the unit's own choice may be 0 or out of reach.
    if (d == 0 || !u->CanRetreatTo(d)) {
      DebugTrace("%s: Unit #%d (%s) can't retreat anywhere! Die!\n", CombatName(), number, OwnerName(u));
      RemoveUnitFromCombat(combat_, u, IsAttacker());
      ExecuteEventNow(
          std::make_unique<CCombatUnitEvent>(_CQZEVT_COMBAT_DELETE_UNIT_, combat_->GetId(), u->GetId(), IsAttacker()));
      return;
    }
    // The unit is released from the battle before it gets its marching order.
    RemoveUnitFromCombat(combat_, u, IsAttacker());
    DebugTrace("%s: Unit #%d (%s) retreats NOW to %d!\n", CombatName(), number, OwnerName(u), int32_t(d));
    RunEvent(std::make_unique<CUnitMoveAddDestEvent>(u->GetId(), uint16_t(d), 1, CDate()));
  };
  if (unit) {
    leave(unit);
    if (CountUnits() == 0) givenUp_ = 1;
    return;
  }
  {
    CListWalk walk(*units);
    ForEachLiveUnit(*units, leave);
  }
  // Set whatever became of the units, whereas a single unit's retreat gives up the side only if it
  // was the last.
  givenUp_ = 1;
}

// --- The battle panel ---

CMilitaryComposition CCombatSide::GetTotalComposition() const {
  CMilitaryComposition total;
  if (const CUnitList* units = GetUnits())
    ForEachLiveUnit(const_cast<CUnitList&>(*units), [&](CUnit* u) { total += u->GetStrength(); });
  return total;
}

// Each division weighs the same, however many men it has, and routed ones count: morale 80 with
// 1000 men and morale 20 with 100 men average 50.
float CCombatSide::GetAverageMorale() {
  const std::vector<CDivision*>& all = GetAllDivisions();
  if (all.empty()) return 0.0f;
  float sum = 0.0f;
  for (CDivision* d : all) sum += d->GetMorale();
  return sum / float(all.size());
}

// Unlike the average morale, this leaves out divisions that are no longer in action.
float CCombatSide::GetActiveMen() {
  float men = 0.0f;
  for (CDivision* d : GetAllDivisions())
    if (d->GetCombatState() == CDivision::InAction) men += float(d->GetTotalMen());
  return men;
}

// --- The combats of a province ---

void RemoveUnitFromCombat(CCombat* combat, CUnit* unit, bool attacker) {
  if (!combat || !unit) return;
  CProvince* province = combat->GetProvince();
  const CList<CCombat*>* combats = province ? province->GetCombats() : nullptr;
  if (!combats) return;
  // The handles first: a combat may end while it hears of the unit.
  std::vector<CObjectId> ids;
  for (auto it = combats->Begin(); !it.IsEnd(); it.PostIncrement()) ids.push_back(it.GetElement()->GetId());
  for (const CObjectId& id : ids)
    ExecuteEventNow(std::make_unique<CCombatUnitEvent>(_CQZEVT_COMBAT_REMOVE_UNIT_, id, unit->GetId(), attacker));
}
