/*
 * Runs a battle in a province as a chain of daily events. On the host each phase event fights one
 * day: the phase moves on, both sides fire and settle their losses, and the day ends either in
 * Resolve or in the event for the next day. On the same event a client's copy only steps its phase
 * and refreshes its commanders. Units join and leave by events too; the two sides hold them, while
 * the combat keeps the phase and the flags busy_ and ended_. Resolve judges the winner, ends the
 * battle at once and leaves the deletion to a queued event.
 */
#include "military/combat.h"

#include <cstring>
#include <utility>

#include "app/shell_hooks.h"
#include "character/character.h"
#include "core/logs.h"
#include "core/text_database.h"
#include "core/text_format.h"
#include "country/country.h"
#include "country/country_tag.h"
#include "events/combat_event.h"
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/posting.h"
#include "map/map_hooks.h"
#include "map/province.h"
#include "military/combat_hooks.h"
#include "military/combat_side.h"
#include "military/combat_stats.h"
#include "military/division.h"
#include "military/land_combat.h"
#include "military/receiver_support.h"
#include "military/unit.h"
#include "military/unit_list.h"

namespace {

bool IsHost() { return EventHooks().IsHostOrSinglePlayer(); }

// One attack of a phase: the troop type that fires and the weight of its hits.
struct CAttack {
  TroopType type;
  float factor;
};
constexpr CAttack kAdvance[] = {{TroopMountedArchers, 1.0f}, {TroopArchers, 1.0f}};
constexpr CAttack kSkirmish[] = {
    {TroopLightCavalry, 1.0f}, {TroopMountedArchers, 1.0f}, {TroopArchers, 1.0f}, {TroopMilitia, 1.0f}};
// Bows at half weight once the lines have closed.
constexpr CAttack kMelee[] = {{TroopHeavyCavalry, 1.0f}, {TroopLightCavalry, 1.0f},  {TroopMountedArchers, 0.5f},
                              {TroopPikemen, 1.0f},      {TroopHeavyInfantry, 1.0f}, {TroopArchers, 0.5f},
                              {TroopMilitia, 1.0f}};
constexpr CAttack kPursuit[] = {{TroopLightCavalry, 1.0f}, {TroopMountedArchers, 1.0f}};

// Indexed by phase_, so the order must be that of the phases, and every phase below PhaseOver
// needs an entry here.
constexpr const char* kPhaseKeys[] = {"PHASE_MANEUVER", "PHASE_ADVANCE", "PHASE_SKIRMISH", "PHASE_FRONT",
                                      "PHASE_FLANK",    "PHASE_RETREAT", "PHASE_PURSUE"};

template <size_t N>
void Fire(CCombatSide& side, CCombatSide& target, const CAttack (&attacks)[N]) {
  for (const CAttack& attack : attacks) side.FireStep(target, attack.type, attack.factor);
}

bool HasUnitOf(CCombatSide& side, uint32_t country) {
  bool found = false;
  if (CUnitList* units = side.GetUnits())
    for (auto* node = units->GetHeadNode(); node; node = node->next)
      if (!node->deleted && node->element->GetOwner() && node->element->GetOwner()->GetCountryId() == country)
        found = true;
  return found;
}

}  // namespace

// Made before every other static object, so that their initialisers may fill its slots.
__attribute__((init_priority(101))) CCombatHooks g_combatHooks;

CCombat::CCombat(CProvince* province, const CObjectId& id, std::unique_ptr<CCombatSide> defenders,
                 std::unique_ptr<CCombatSide> attackers)
    : CDynamicObject(id),
      province_(province),
      attackers_(std::move(attackers)),
      defenders_(std::move(defenders)),
      provinceId_(province ? province->GetId() : 0) {
  // Gives for example "Combat 12 in Prov345". HandleEvent writes the name again with GetTypeName()
  // when the battle starts.
  SetName(FormatPattern("%s %d in Prov%d", {"Combat", id.id, provinceId_}).c_str());
  attackers_->SetCombat(this);
  defenders_->SetCombat(this);
}

CCombat::~CCombat() = default;

CCombat* CCombat::Find(const CObjectId& id) { return dynamic_cast<CCombat*>(FindDynamicObject(id)); }

// --- Events ---

int CCombat::HandleEvent(CQZEvent& event) {
  switch (event.GetType()) {
    case _CQZEVT_COMBAT_ADD_UNIT_:
    case _CQZEVT_COMBAT_DELETE_UNIT_:
    case _CQZEVT_COMBAT_REMOVE_UNIT_: {
      if (event.GetSize() < sizeof(CCombatUnitPayload)) return 0;
      CCombatUnitPayload data;
      std::memcpy(&data, event.GetPayload(), sizeof data);
      CUnit* unit = FindUnit(data.unit);
      if (!unit) return 0;
      if (event.GetType() == _CQZEVT_COMBAT_ADD_UNIT_)
        AddUnit(unit, data.attacker != 0);
      else if (event.GetType() == _CQZEVT_COMBAT_DELETE_UNIT_)
        DeleteUnit(unit, data.attacker != 0);
      else
        RemoveUnit(unit);
      return 0;
    }
    case _CQZEVT_COMBAT_PHASE_:
      // A phase event already scheduled can still arrive after the battle has ended; it must not
      // fight another day.
      if (ended_) return 0;
      if (!IsHost()) {
        // The host's battle day reaches a client's copy as its phase step only: the fighting and its
        // losses arrive as the host's own events.
        AdvancePhase();
        // The host's battle day found each side's commander: the copy keeps the same men.
        attackers_->RefreshLeadingCommander();
        defenders_->RefreshLeadingCommander();
        return 0;
      }
      // While busy_ is set, RemoveUnit does not call Resolve. Units may leave in the middle of the
      // day, and FightDay itself looks at IsOver once the day is settled; without the flag the
      // battle could be resolved twice.
      busy_ = 1;
      FightDay();
      busy_ = 0;
      return 0;
    case _CQZEVT_COMBAT_STARTED_:
      SetName(FormatPattern("%s %d in Prov%d", {GetTypeName(), GetId().id, provinceId_}).c_str());
      busy_ = 1;
      Start();
      busy_ = 0;
      return 0;
    case _CQZEVT_COMBAT_ENDED_:
      End();
      return 0;
    case _CQZEVT_COMBAT_RETREAT_: {
      if (event.GetSize() < sizeof(CCombatRetreatPayload)) return 0;
      CCombatRetreatPayload data;
      std::memcpy(&data, event.GetPayload(), sizeof data);
      CUnit* unit = nullptr;
      // A null id is allowed and passes on a null unit; an id that is given but not found drops
      // the event.
      if (!data.unit.IsNull() && !(unit = FindUnit(data.unit))) return 0;
      Retreat(unit, data.province, data.attacker != 0);
      return 0;
    }
    default:
      return 0;
  }
}

// --- Units ---

void CCombat::AddUnit(CUnit* unit, bool attacker) {
  attackers_->Join(unit, attacker, defenders_.get());
  defenders_->Join(unit, attacker, attackers_.get());
  // The minimap marks a land battle a human player's army attacks in.
  const auto& human = MapHooks().isHumanPlayed;
  if (attacker && kind_ == CLandCombat::Kind && province_ && unit && human && human(unit->GetOwner()))
    province_->SetAttacked(true);
}

void CCombat::AddAttacker(CUnit* unit) {
  if (unit && !unit->IsDeleted())
    ExecuteEventNow(std::make_unique<CCombatUnitEvent>(_CQZEVT_COMBAT_ADD_UNIT_, GetId(), unit->GetId(), true));
}

void CCombat::AddDefender(CUnit* unit) {
  if (unit && !unit->IsDeleted())
    ExecuteEventNow(std::make_unique<CCombatUnitEvent>(_CQZEVT_COMBAT_ADD_UNIT_, GetId(), unit->GetId(), false));
}

bool CCombat::TryJoin(CUnit* unit) {
  if (!unit || attackers_->HasUnit(unit) || defenders_->HasUnit(unit)) return false;
  CUnitList* attackers = attackers_->GetUnits();
  CUnitList* defenders = defenders_->GetUnits();
  // Here a means that the unit can fight all attackers, and d all defenders. The count comes first
  // so that a side without units never counts as one to fight.
  const bool a = attackers && attackers_->CountUnits() > 0 && attackers->AllCanFight(unit, this);
  const bool d = defenders && defenders_->CountUnits() > 0 && defenders->AllCanFight(unit, this);
  if (d && !a) {
    AddAttacker(unit);
    return true;
  }
  if (a && !d) {
    AddDefender(unit);
    return true;
  }
  // Able to fight both sides or neither, the unit has no side to take and stays out.
  return false;
}

bool CCombat::RemoveUnit(CUnit* unit) {
  // Both sides are asked before the test, as a removal does not say which side the unit was on.
  const bool fromAttackers = attackers_->RemoveUnit(unit);
  const bool fromDefenders = defenders_->RemoveUnit(unit);
  if (!fromAttackers && !fromDefenders) return false;
  // A unit's leaving can end the battle between two days. Only the host decides that, and not
  // while busy_ says that a day or a start is under way.
  if (IsHost() && !busy_ && IsOver()) Resolve();
  return true;
}

bool CCombat::DeleteUnit(CUnit* unit, bool attacker) { return unit && GetSide(attacker).DeleteUnit(unit); }

void CCombat::Retreat(CUnit* unit, uint32_t province, bool attacker) {
  CCombatSide& retreating = GetSide(attacker);
  CCombatSide& pursuer = GetSide(!attacker);
  // Read before StartRetreat, which would otherwise hide whether the side was already retreating.
  const bool already = retreating.IsRetreating();
  retreating.StartRetreat(unit, province);
  if (!IsHost()) return;
  if (already) {
    DebugTrace("%s: No extra retreat stuff to do...\n", GetName());
    return;
  }
  if (pursuer.IsRetreating()) {
    DebugTrace("%s: A bug? The pursuer was also retreating! Do nothing then...\n", GetName());
    return;
  }
  retreating.RetreatNow(unit);
}

bool CCombat::IsValid() {
  if (attackers_->GetCountries().IsEmpty() || defenders_->GetCountries().IsEmpty()) return false;
  CUnitList* attackers = attackers_->GetUnits();
  CUnitList* defenders = defenders_->GetUnits();
  if (!attackers || !defenders) return false;
  // Each unit must have an enemy on the other side and none on its own. An attacker that is no
  // longer hostile to any defender makes the battle invalid.
  for (auto it = attackers->Begin(); !it.IsEnd(); it.PostIncrement())
    if (attackers->AnyHostileTo(it.GetElement()) || !defenders->AnyHostileTo(it.GetElement())) return false;
  for (auto it = defenders->Begin(); !it.IsEnd(); it.PostIncrement())
    if (!attackers->AnyHostileTo(it.GetElement()) || defenders->AnyHostileTo(it.GetElement())) return false;
  return true;
}

bool CCombat::IsOver() const { return attackers_->HasGivenUp() || defenders_->HasGivenUp() || phase_ == PhaseOver; }

// --- The battle's life ---

void CCombat::PrepareStart() { RefreshSides(); }

void CCombat::RefreshSides() {
  attackers_->RefreshUnits(defenders_.get());
  defenders_->RefreshUnits(attackers_.get());
}

void CCombat::Start() {
  DebugTrace("%s: CombatStarted!\n", GetName());
  PrepareStart();
  if (IsHost()) {
    // A side may have given up before the first day; then no phase event is scheduled and the
    // battle ends here.
    if (IsOver())
      Resolve();
    else
      ScheduleNextPhase();
  }
  // Outside the host's branch, so every machine of a session can tell its own player.
  if (EventHooks().IsGameRunning() && AskFlag(EventHooks().gameStarted)) SendStartMessages();
}

void CCombat::SendStartMessages() {
  if (!EventHooks().localCountry) return;
  const uint32_t local = EventHooks().localCountry();
  const char* provinceName = province_ ? province_->GetName() : "";
  const CCombatHooks& hooks = CombatHooks();
  if (HasUnitOf(*defenders_, local) && !HasUnitOf(*attackers_, RebelCountryId)) {
    // The attackers' country: their commander's, or for the anonymous soldier the first unit's owner.
    CCountry* country = nullptr;
    CCharacter* commander = attackers_->GetStoredCommander();
    if (commander && commander->GetId() != AnonymousSoldierId)
      country = Countries[commander->GetCountryIndex()];
    else if (CUnitList* units = attackers_->GetUnits(); units && !units->IsEmpty())
      country = units->GetHeadNode()->element->GetOwner();
    if (!country) country = Countries[RebelCountryId];
    const uint32_t id = country ? country->GetCountryId() : RebelCountryId;
    if (hooks.send2Goto) hooks.send2Goto(23, id, "", provinceName, country ? country->GetName() : "", provinceId_);
  } else if (HasUnitOf(*attackers_, local) && !HasUnitOf(*defenders_, RebelCountryId)) {
    if (hooks.send1Goto) hooks.send1Goto(22, local, "", provinceName, provinceId_);
  }
}

void CCombat::ScheduleNextPhase() {
  const CDate today = EventHooks().Today();
  // The event carries today's date but falls due tomorrow, so the battle fights one day at a time.
  CDate due = today;
  due.AddDays(1);
  ScheduleLocalEvent(std::make_unique<CCombatEvent>(_CQZEVT_COMBAT_PHASE_, GetId(), kind_, GetId(), today), due);
}

void CCombat::AdvancePhase() {
  if (++phaseCounter_ >= DaysPerPhase) {
    phaseCounter_ = 0;
    // After the flank phase the battle goes back to skirmish, not on to the phases behind it, so
    // skirmish, front and flank repeat until the battle is over.
    phase_ = phase_ == PhaseFlank ? uint32_t(PhaseSkirmish) : phase_ + 1;
  }
}

void CCombat::CountReportedLosses(bool attacker, const CMilitaryComposition& losses) {
  CMilitaryComposition& counted = GetLosses(attacker);
  for (int32_t type = 0; type < TroopTypeCount; ++type) counted.AddToType(type, losses.GetValue(type));
}

void CCombat::FightDay() {
  RefreshSides();
  AdvancePhase();
  // The other machines of a session step their copies with it, on the same game day.
  if (EventHooks().IsSessionActive())
    SendEventOnly(std::make_unique<CCombatEvent>(_CQZEVT_COMBAT_PHASE_, GetId(), kind_, GetId(), EventHooks().Today()));
  CCharacter* attackingCommander = attackers_->RefreshLeadingCommander();
  CCharacter* defendingCommander = defenders_->RefreshLeadingCommander();
  // A side without a commander ends the battle before anyone fires. Resolve still goes by
  // HasGivenUp, so this can be a draw.
  if (!attackingCommander || !defendingCommander) {
    Resolve();
    return;
  }
  FireAttacks();
  // Every division reports the day's losses before anyone can leave or end the battle: an army that
  // routs takes them along, counted here, and the result counts the winners' last day too.
  for (CCombatSide* side : {attackers_.get(), defenders_.get()})
    for (CDivision* d : side->GetAllDivisions()) d->PostPendingLosses();
  // Each step is done for both sides before the next one, so neither side settles its day while
  // the other's divisions are still to be updated.
  attackers_->UpdateDivisions();
  defenders_->UpdateDivisions();
  attackers_->SettleDay();
  defenders_->SettleDay();
  CheckAIRetreat();
  // Exactly one of the two has to happen: without Resolve or a new event the battle would fight no
  // more days.
  if (IsOver())
    Resolve();
  else
    ScheduleNextPhase();
}

void CCombat::FireAttacks() {
  // Both sides are prepared before the first attack, as the side that fires second is a target
  // first.
  attackers_->PrepareTroopBlocks();
  defenders_->PrepareTroopBlocks();
  switch (phase_) {
    case PhaseAdvance:
      Fire(*attackers_, *defenders_, kAdvance);
      Fire(*defenders_, *attackers_, kAdvance);
      break;
    case PhaseSkirmish:
      Fire(*attackers_, *defenders_, kSkirmish);
      Fire(*defenders_, *attackers_, kSkirmish);
      break;
    case PhaseFront:
    case PhaseFlank:
      Fire(*attackers_, *defenders_, kMelee);
      Fire(*defenders_, *attackers_, kMelee);
      break;
    case PhasePursue:
      // Only a side still in the battle pursues one that has given up; if both or neither have,
      // nobody fires.
      if (!attackers_->HasGivenUp() && defenders_->HasGivenUp())
        Fire(*attackers_, *defenders_, kPursuit);
      else if (!defenders_->HasGivenUp() && attackers_->HasGivenUp())
        Fire(*defenders_, *attackers_, kPursuit);
      break;
    default:
      break;
  }
}

void CCombat::CheckAIRetreat() {
  if (!IsHost() || attackers_->HasGivenUp() || defenders_->HasGivenUp()) return;
  const CCombatHooks& hooks = CombatHooks();
  if (!hooks.agentAsksWithdraw) return;
  // One unit's agent is enough to pull out the whole side; units without an agent are not asked.
  auto wantsOut = [&](CCombatSide& side) {
    bool out = false;
    if (CUnitList* units = side.GetUnits())
      for (auto* node = units->GetHeadNode(); node && !out; node = node->next)
        if (!node->deleted && node->element->GetAgent())
          out = hooks.agentAsksWithdraw(node->element->GetAgent(), node->element, this);
    return out;
  };
  // The attackers are asked first, and if they want out the defenders are not asked that day.
  if (wantsOut(*attackers_))
    attackers_->RequestRetreat(nullptr, provinceId_);
  else if (wantsOut(*defenders_))
    defenders_->RequestRetreat(nullptr, provinceId_);
}

void CCombat::PostEnded(const CObjectId& target, bool now) {
  auto event = std::make_unique<CCombatEvent>(_CQZEVT_COMBAT_ENDED_, target, kind_, GetId(), EventHooks().Today());
  if (now)
    ExecuteEventNow(std::move(event));
  else
    QueueEvent(std::move(event));
}

void CCombat::Resolve() {
  if (!attackers_->HasGivenUp() && defenders_->HasGivenUp()) {
    DebugTrace("%s: Attacker won!\n", GetName());
    attackers_->OnVictory(defenders_.get());
    // Has to come before PostEnded: End releases the units, and the judgement counts the divisions
    // still held.
    JudgeDecisive(*attackers_, *defenders_);
  } else if (!defenders_->HasGivenUp() && attackers_->HasGivenUp()) {
    DebugTrace("%s: Defender won!\n", GetName());
    defenders_->OnVictory(attackers_.get());
    JudgeDecisive(*defenders_, *attackers_);
  } else {
    DebugTrace("%s: The battle ended in a draw!\n", GetName());
  }
  const CObjectId id = GetId();
  // With true, End has run by the time this returns. The result is recorded after that, while the
  // combat still exists, since its deletion waits in the queue.
  PostEnded(id, true);
  RecordResult();
  // The combat receiver deletes the combat through its province once this is taken from the queue.
  PostEnded(CombatReceiverId, false);
}

void CCombat::RecordResult() {
  if (CombatHooks().recordResult) CombatHooks().recordResult(*this);
}

void CCombat::End() {
  if (ended_) return;
  // Set before the units are released, so a second ended event does nothing.
  ended_ = 1;
  if (province_) province_->SetAttacked(false);
  attackers_->ReleaseUnits();
  defenders_->ReleaseUnits();
}

void CCombat::JudgeDecisive(CCombatSide& winner, CCombatSide& loser) {
  auto held = [](CCombatSide& side) {
    CUnitList* units = side.GetUnits();
    return units ? units->CountDivisions() : 0;
  };
  const int32_t winnerJoined = winner.GetDivisionsJoined();
  const int32_t loserJoined = loser.GetDivisionsJoined();
  // Loss is what joined less what is still held: 12000 joined and 5000 held give 7000. A side
  // without a unit list holds 0 and so counts as having lost all.
  const int32_t winnerLoss = winnerJoined - held(winner);
  const int32_t loserLoss = loserJoined - held(loser);
  // Half the loser's loss is cut to a whole number: with 7001 lost, 3500.5 becomes 3500, and the
  // winner may have lost at most 3499.
  decisive_ = winnerJoined >= 10000 && loserJoined >= 10000 && winnerLoss < int32_t(double(loserLoss) * 0.5) &&
                      loserLoss >= int32_t(double(loserJoined) * 0.666)
                  ? 1
                  : 0;
}

// --- Texts and countries ---

const char* CCombat::GetPhaseName() const {
  // PhaseOver has no key, so the test also keeps the index inside the table.
  return phase_ < PhaseOver ? TextDatabase().GetText(kPhaseKeys[phase_]) : "";
}

std::string CCombat::GetBattleName() const {
  return std::string(TextDatabase().GetText("BATTLE_OF")) + " " + (province_ ? province_->GetName() : "");
}

void CCombat::RebuildCountryLists() {
  attackers_->RebuildCountries();
  defenders_->RebuildCountries();
}

void CCombat::ReplaceCountry(uint32_t oldId, uint32_t newId) {
  for (CCombatSide* side : {attackers_.get(), defenders_.get()})
    if (side->GetCountries().Remove(oldId)) side->GetCountries().AddTail(newId);
}

// --- Land combat ---

CLandCombat::CLandCombat(CProvince* province, const CObjectId& id)
    : CCombat(province, id, std::make_unique<CLandCombatSide>(false), std::make_unique<CLandCombatSide>(true)) {
  // Set here because the base constructor is not told the kind; AddUnit compares it and the
  // combat's events carry it.
  kind_ = Kind;
}

// Gives the map its ways to create, find and delete combats, so it has to run before the map asks
// for one. createLandCombat hands out a plain pointer, which deleteCombat must free in the end.
void FillCombatSlots() {
  CMapHooks& map = MapHooks();
  map.createLandCombat = [](CProvince* province, const CDate& date, const CObjectId& id) -> CCombat* {
    auto* combat = new CLandCombat(province, id);
    combat->SetStartDate(date);
    return combat;
  };
  map.findCombat = [](const CObjectId& id) { return CCombat::Find(id); };
  map.deleteCombat = [](CCombat* combat) { delete combat; };
  FillCombatStatsSlots();
}
