/*
 * Keeps a division's men, morale and leader and carries them through raising, battle days and
 * saving. On a battle day the stored strength is cut into troop blocks, which hand casualties and
 * morale loss back to pending totals; PostPendingLosses turns those totals into a losses event,
 * and the stored strength and morale fall only when HandleEvent takes that event. Combat ratings
 * are not stored but worked out from the known advances at each call. The leader is held as a
 * handle and looked up at each use, while he in turn records the division's id as his command.
 */
#include "military/division.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "character/block_reading.h"
#include "character/character.h"
#include "core/culture.h"
#include "core/keyword_ids.h"
#include "core/logs.h"
#include "core/parser.h"
#include "core/save_node.h"
#include "core/text_database.h"
#include "core/text_format.h"
#include "core/text_helpers.h"
#include "country/country.h"
#include "country/country_hooks.h"
#include "country/country_tag.h"
#include "events/create_division_event.h"
#include "events/event_hooks.h"
#include "events/posting.h"
#include "map/advance.h"
#include "map/advance_combat.h"
#include "map/province.h"
#include "military/combat.h"
#include "military/combat_stats.h"
#include "military/unit.h"

namespace {

constexpr uint32_t kLastProvince = 1003;
// The rename text starts at byte 28 of a 92-byte record, which leaves 64 bytes for it.
constexpr size_t kRenameTextOffset = 28;
constexpr size_t kRenameRecordSize = 92;

// In the storage order of the troop types, because Describe indexes it by type number; another
// order would put names on the wrong counts.
constexpr const char* kTroopKeys[TroopTypeCount] = {"HEAVY_CAV", "LIGHT_CAV", "ARCHERS_CAV", "PIKEMEN",
                                                    "HEAVY_INF", "ARCHERS",   "MILITIA"};

bool IsDivisionTroopType(int32_t type) { return type >= 0 && type < TroopTypeCount; }

// Outside ids become 0: they index the province table.
uint32_t CheckedProvince(uint32_t id) { return id <= kLastProvince ? id : 0; }
// Culture indices run from 0 to CultureCount - 1; anything past that falls back to 0.
uint32_t CheckedCulture(uint32_t culture) { return culture < uint32_t(CultureCount) ? culture : 0; }

// Holds every type to MaxDivisionMen; true when one was past it.
bool HoldToMaxMen(CMilitaryComposition& strength) {
  bool held = false;
  for (int32_t type = 0; type < TroopTypeCount; ++type) {
    // Compares the unrounded value, so 100000.5 men are cut to 100000 and reported as past the
    // limit.
    if (strength.GetValue(type) > float(MaxDivisionMen)) {
      strength.Set(type, MaxDivisionMen);
      held = true;
    }
  }
  return held;
}

}  // namespace

// --- CTroopBlock ---

bool CTroopBlock::IsActive() const { return division_->GetCombatState() == CDivision::InAction; }
// The block's own count stays as it is, and so does the stored strength until the losses event is
// handled.
void CTroopBlock::ApplyCasualties(int32_t n) { division_->AddPendingCasualties(type_, n); }
void CTroopBlock::ApplyMoraleLoss(float x) { division_->AddPendingMoraleLoss(x); }

// --- Life ---

CDivision::~CDivision() {
  // Only the handle: asking for the leader could seat a stand-in or move him to a court mid-teardown,
  // and a leader already given another division keeps that command.
  if (CCharacter* leader = CCharacter::FromObjectId(leader_); leader && leader->GetCommandedUnit() == GetId())
    leader->ClearCommandedUnit();
  ReleaseHomeProvince();
}

// The province lets go only while it still names this division, so one already given to another
// division keeps that one.
void CDivision::ReleaseHomeProvince() {
  CProvince* province = GetProvince(int32_t(home));
  if (province && province->GetDivisionId() == GetId()) province->SetDivisionId(NullObjectId);
}

void CDivision::InitFromPayload(const CCreateDivisionPayload& payload) {
  for (int32_t type = 0; type < TroopTypeCount; ++type) {
    // Taking each count from itself leaves 0, so the payload's number replaces the old strength
    // instead of adding to it.
    strength_.SubtractFromType(type, strength_.GetValue(type));
    strength_.AddToType(type, payload.strength[type]);
  }
  // Done before the capacity is summed below, so men past the limit add nothing to the morale
  // capacity.
  if (HoldToMaxMen(strength_))
    LogDebug("Division %d was raised with more than %d men of a type; it holds that many.\n",
             int(payload.divisionId.id), int(MaxDivisionMen));
  advances = CAdvanceSet();
  // Advance i is bit i % 32 of word i / 32: advance 37 is bit 5 of word 1.
  for (int32_t i = 0; i < AdvanceCount; ++i)
    if ((payload.advanceWords[i / 32] >> (i % 32)) & 1u) advances.Add(i);
  home = CheckedProvince(payload.home);
  leader_ = payload.leader;
  culture = CheckedCulture(payload.culture);
  siegeTrain = payload.siegeTrain;
  winterEquipment = payload.winterEquipment;
  mercenaries = payload.mercenaries;

  // The leader's attributes count double when the capacity is set.
  CCharacter* leader = GetLeaderOrSoldier();
  CAttributes attributes = leader ? leader->GetAttributes() : CAttributes();
  attributes.Scale(2.0f);
  const float martial = float(attributes.GetMartialFactor());
  // Worked out from the advances filled in above, so it cannot move ahead of them.
  const CAdvanceCombatMultiplier combined = GetCombinedMultipliers();
  // Each type adds whole men * base morale * morale multiplier * martial. With 100.7 men, base
  // morale 2, multiplier 1.5 and martial 1, that is 100 * 2 * 1.5 * 1 = 300.
  float capacity = 0.0f;
  for (int32_t type = 0; type < TroopTypeCount; ++type)
    capacity += std::trunc(strength_.GetValue(type)) * GetBaseMorale(type) * combined.GetMorale(type) * martial;
  moraleCapacity_ = capacity;
  // Morale is kept as a share of the capacity, with 1 as full, while morale losses arrive in the
  // capacity's own units.
  morale_ = 1.0f;
  pendingMoraleLoss_ = 0.0f;
  ApplyLeaderRule();
  // Looked up again because the rule may just have replaced the handle.
  if (CCharacter* real = GetLeader()) real->SetCommandedUnit(GetId());
}

// --- Leader ---

CCharacter* CDivision::GetLeader() const { return CCharacter::FromObjectId(leader_); }

// Kept where every machine keeps it alike (reading a block, raising, the daily walk), never by whoever
// asks for the leader: only one side of a network game may ask (a panel, a log, the computer's reasoning).
void CDivision::ApplyLeaderRule() {
  CCharacter* leader = GetLeader();
  // The stored handle itself is replaced, so a character registered later under the old one does
  // not become the leader.
  if (!leader) {
    leader_ = AnonymousSoldierId;
    return;
  }
  // Placeholders are left where they are, and without an owner the leader stays in the pool until
  // the rule runs again with one set.
  if (!leader->IsPlaceholder() && leader->GetCountryIndex() == NoneCountryId && owner) leader->SetCountry(owner);
}

// The fallback is not stored in leader_, so asking on one machine alone cannot make the division
// differ from its copies elsewhere.
CCharacter* CDivision::GetLeaderOrSoldier() {
  if (CCharacter* leader = GetLeader()) return leader;
  return CCharacter::FromObjectId(AnonymousSoldierId);
}

// Stores the handle alone; the commanded unit recorded by the old and the new leader stays as it
// was.
void CDivision::SetLeader(CCharacter* leader) { leader_ = leader ? leader->GetId() : AnonymousSoldierId; }

// --- Strength ---

CMilitaryComposition CDivision::GetStrength() const {
  // A routed division answers an empty composition, which makes its upkeep and attack power 0,
  // while strength_ keeps the men.
  return combatState_ == InAction ? strength_ : CMilitaryComposition();
}

int32_t CDivision::GetTotalMen() const {
  if (combatState_ != InAction) return 0;
  float total = 0.0f;
  // Fractions are lost at each step: 10.6 and 5.6 men give 10, then 15.6 cut to 15, where a plain
  // sum of 16.2 would give 16.
  for (int32_t type = 0; type < TroopTypeCount; ++type) total = std::trunc(total + strength_.GetValue(type));
  return int32_t(total);
}

float CDivision::GetUpkeep() const {
  const CMilitaryComposition strength = GetStrength();
  float sum = 0.0f;
  for (int32_t type = 0; type < TroopTypeCount; ++type) sum += strength.GetValue(type) * GetBaseUpkeep(type);
  // Base upkeep is counted per hundred men: 200 men at a base of 3 cost 200 * 3 * 0.01 = 6.
  return sum * 0.01f;
}

void CDivision::RecoverMorale() {
  // A division without a unit recovers nothing, just like one in battle.
  if (!unit || unit->IsInCombat()) return;
  morale_ += unit->IsMoving() ? 0.2f : 0.25f;
  // From 0.9 a standing division would reach 1.15 and is held to 1.
  if (morale_ > 1.0f) morale_ = 1.0f;
}

// --- Combat values ---

const CAdvance* CDivision::GetBestWeaponAdvance(int32_t type) const {
  if (!IsDivisionTroopType(type)) return nullptr;
  const CAdvance* best = nullptr;
  float bestRating = 0.0f;
  ForEachKnownAdvance(advances, [&](const CAdvance& advance) {
    if (!advance.GetWeapon()) return;
    // Weapons are ranked by total attack, but GetBestWeaponValue then reports the winner's
    // GetAttack, so the ranking figure and the reported one are separate.
    const float rating = advance.GetWeapon()->GetTotalAttack(type);
    if (rating > bestRating) {
      bestRating = rating;
      best = &advance;
    }
  });
  return best;
}

float CDivision::GetBestWeaponValue(int32_t type) const {
  const CAdvance* best = GetBestWeaponAdvance(type);
  // Without a rated weapon advance the type fights with its base attack.
  return best ? best->GetWeapon()->GetAttack(type) : GetBaseAttack(type);
}

const char* CDivision::GetBestWeaponName(int32_t type) const {
  const CAdvance* best = GetBestWeaponAdvance(type);
  return best ? best->GetName() : GetBaseWeaponName(type);
}

float CDivision::GetCombatMultiplier(int32_t type, int32_t target) const {
  const CAdvance* best = GetBestWeaponAdvance(type);
  // 1 is neutral: it is the answer when no weapon advance rates above 0 or the target is no troop
  // type.
  return best && IsDivisionTroopType(target) ? best->GetWeapon()->GetAttackMultiplier(type, target) : 1.0f;
}

const CAdvance* CDivision::GetBestArmourAdvance(int32_t type) const {
  if (!IsDivisionTroopType(type)) return nullptr;
  const CAdvance* best = nullptr;
  float bestRating = 0.0f;
  ForEachKnownAdvance(advances, [&](const CAdvance& advance) {
    if (!advance.GetArmor()) return;
    // Unlike weapons, armour is ranked by the very figure that GetBestArmourValue reports.
    const float rating = advance.GetArmor()->GetDefence(type);
    if (rating > bestRating) {
      bestRating = rating;
      best = &advance;
    }
  });
  return best;
}

float CDivision::GetBestArmourValue(int32_t type) const {
  const CAdvance* best = GetBestArmourAdvance(type);
  return best ? best->GetArmor()->GetDefence(type) : GetBaseDefence(type);
}

const char* CDivision::GetBestArmourName(int32_t type) const {
  const CAdvance* best = GetBestArmourAdvance(type);
  return best ? best->GetName() : GetBaseArmourName(type);
}

float CDivision::GetAttackPower() const {
  const CMilitaryComposition strength = GetStrength();
  float sum = 0.0f;
  for (int32_t type = 0; type < TroopTypeCount; ++type) sum += strength.GetValue(type) * GetBestWeaponValue(type);
  // 300 men with a weapon value of 2 at morale 0.5 give 0.5 * 600 = 300.
  return morale_ * sum;
}

// Advances stack here: every known one that carries a multiplier is multiplied in, whereas weapons
// and armour take only the best.
CAdvanceCombatMultiplier CDivision::GetCombinedMultipliers() const {
  CAdvanceCombatMultiplier combined;
  ForEachKnownAdvance(advances, [&](const CAdvance& advance) {
    if (advance.GetCombatMultiplier()) combined.MultiplyBy(*advance.GetCombatMultiplier());
  });
  return combined;
}

float CDivision::GetShockValue(int32_t type) {
  if (!IsDivisionTroopType(type)) return 0.0f;
  CCharacter* leader = GetLeaderOrSoldier();
  // 0.5 is used only when neither the leader nor the anonymous soldier exists.
  const float martial = leader ? float(leader->GetAttributes().GetMartialFactor()) : 0.5f;
  return GetBaseShock(type) * GetCombinedMultipliers().GetShock(type) * martial;
}

float CDivision::GetSiegeValue() const {
  // The least siege value a division has; an advance rated 0.4 does not lower it, and of better
  // ones only the highest counts.
  float best = 0.5f;
  ForEachKnownAdvance(advances, [&](const CAdvance& advance) {
    if (advance.GetSiege() > best) best = advance.GetSiege();
  });
  return best;
}

// --- Battle days ---

void CDivision::MakeTroopBlocks(CTroopBlockList& list) const {
  // A routed division appends nothing and leaves the blocks already in the list alone.
  if (combatState_ != InAction) return;
  for (int32_t type = 0; type < TroopTypeCount; ++type) {
    // Past the most a division holds, a count would only be an allocation for whoever wrote it.
    int32_t n = std::min(strength_.Get(type), MaxDivisionMen);
    // A size below 1 would never finish the type.
    const int32_t size = std::max(1, GetTroopBlockSize(type));
    // 250 men at a block size of 100 become blocks of 100, 100 and 50.
    while (n > 0) {
      const int32_t taken = std::min(n, size);
      // Cutting changes nothing in the division, but the block later adds casualties to it and so
      // needs a non-const pointer. That pointer is not owned, so the division must outlive its
      // blocks.
      list.push_back(std::make_unique<CTroopBlock>(TroopType(type), taken, const_cast<CDivision*>(this)));
      n -= taken;
    }
  }
}

void CDivision::AddPendingCasualties(int32_t type, int32_t n) {
  // Casualties for a number that is no troop type are dropped.
  if (IsDivisionTroopType(type)) pendingLosses_.AddToType(type, float(n));
}

namespace {

CMilitaryComposition LossesOf(const CDivisionLossesPayload& data) {
  CMilitaryComposition losses;
  for (int32_t type = 0; type < TroopTypeCount; ++type) losses.AddToType(type, data.losses[type]);
  return losses;
}

// Every machine counts a battle's losses from the records the host reports, as it reports them: the host
// when it sends one, the others when it arrives, into the battle the division's army fights then.
void CountBattleLosses(const CDivision& division, const CDivisionLossesPayload& data) {
  const CUnit* unit = division.unit;
  // A division without a unit, or whose unit is in no battle, counts nothing.
  if (unit && unit->GetCombat()) unit->GetCombat()->CountReportedLosses(unit->IsAttacker(), LossesOf(data));
}

}  // namespace

void CDivision::PostPendingLosses() {
  // On a client the pending totals are neither sent nor cleared here.
  if (!EventHooks().IsHostOrSinglePlayer()) return;
  // Built by a lambda because sending gives the event away and a session needs a second one for
  // the local queue. Both must be filled before the pending totals are cleared below.
  auto lossesEvent = [&] {
    auto event = std::make_unique<CDivisionLossesEvent>(GetId());
    CDivisionLossesPayload& data = event->GetData();
    for (int32_t type = 0; type < TroopTypeCount; ++type) data.losses[type] = pendingLosses_.GetValue(type);
    data.moraleLoss = pendingMoraleLoss_;
    return event;
  };
  std::unique_ptr<CDivisionLossesEvent> event = lossesEvent();
  // Must come before the sending, which moves the event away.
  CountBattleLosses(*this, event->GetData());
  if (EventHooks().IsSessionActive()) {
    // The other machines get the losses at once, ahead of the kills and retreats the rest of the battle day
    // sends at once, so their copy of the battle still holds the unit when it counts them; here they land
    // through the queue as in single play.
    SendEventOnly(std::move(event));
    std::unique_ptr<CDivisionLossesEvent> local = lossesEvent();
    // The copy is executed on this machine and not sent again, since the other machines already
    // have the first event.
    local->sendFlag = 0;
    local->executeFlag = 1;
    QueueEvent(std::move(local));
  } else {
    BroadcastEvent(std::move(event));
  }
  // Cleared at posting, not when the event is handled, so the next battle day starts from 0 and no
  // loss is posted twice.
  pendingLosses_ = CMilitaryComposition();
  pendingMoraleLoss_ = 0.0f;
}

// --- Events ---

int CDivision::HandleEvent(CQZEvent& event) {
  switch (event.GetType()) {
    case 56: {
      // A shorter record is turned away before its text is touched, as the read below may run to
      // byte 92.
      if (event.GetSize() < kRenameRecordSize) return HandlerAnswer::NotHandled;
      const char* text = reinterpret_cast<const char*>(event.GetPayload() + kRenameTextOffset);
      // The text may fill its 64 bytes without a terminator, so the length is bounded before the
      // string is made.
      SetName(std::string(text, strnlen(text, kRenameRecordSize - kRenameTextOffset)).c_str());
      return HandlerAnswer::NotHandled;
    }
    case 98:
      // The home field keeps its number; only the province's link to the division goes.
      ReleaseHomeProvince();
      mercenaries = 1;
      return HandlerAnswer::NotHandled;
    case CDivisionLossesEvent::Type: {
      if (event.GetSize() < sizeof(CDivisionLossesPayload)) return HandlerAnswer::NotHandled;
      CDivisionLossesPayload data;
      // Copied out instead of cast, so the payload bytes need no particular alignment.
      std::memcpy(&data, event.GetPayload(), sizeof data);
      const CMilitaryComposition losses = LossesOf(data);
      // A client's copy of the battle counts them as the host counted them when it sent them (attrition
      // never touches a unit in battle, so these are battle losses). The men fall where the host's own
      // copy took them, through the queue behind the kills of the battle day: a division killed meanwhile
      // takes home to its province the men the host's did.
      if (!EventHooks().IsHostOrSinglePlayer() && event.copyFlag && unit && unit->GetCombat()) {
        CountBattleLosses(*this, data);
        auto local = std::make_unique<CDivisionLossesEvent>(GetId());
        local->GetData() = data;
        local->sendFlag = 0;
        local->executeFlag = 1;
        QueueEvent(std::move(local));
        return HandlerAnswer::Handled;
      }
      strength_ -= losses;
      // The subtraction has already stopped each type at 0; this drops part men, so 100 less 0.3
      // leaves 99, not 99.7.
      strength_.Floor();
      // The loss is turned into a share of the capacity: 50 out of 200 takes 0.25 off morale. A
      // capacity near 0 cannot be divided by, so morale drops straight to 0.
      if (moraleCapacity_ >= 0.001f)
        morale_ -= data.moraleLoss / moraleCapacity_;
      else
        morale_ = 0.0f;
      if (morale_ < 0.0f) morale_ = 0.0f;
      return HandlerAnswer::Handled;
    }
    default:
      return HandlerAnswer::NotHandled;
  }
}

// --- Texts ---

std::string CDivision::Describe() {
  CCharacter* leader = GetLeaderOrSoldier();
  std::string text = leader ? leader->GetName() : "";
  text += "\n";
  for (int32_t type = 0; type < TroopTypeCount; ++type) {
    // Reads the stored strength, so a routed division still lists its men.
    const float count = strength_.GetValue(type);
    if (count == 0.0f) continue;
    text += FormatPattern("%s: %.0f\n", {Text(kTroopKeys[type]), double(count)});
  }
  if (siegeTrain) text += std::string(Text("SIEGE_TRAIN")) + "\n";
  if (winterEquipment) text += std::string(Text("WINTER_EQUIPMENT")) + "\n";
  return text;
}

const char* GetInfantryName() { return Text("SNAME_INFANTRY"); }

// These slots let the country code ask about divisions through the base object type; the cast
// gives null for an object of another class, which then answers 0.
void FillDivisionSlots() {
  CCountryHooks& hooks = CountryHooks();
  hooks.divisionHomeProvince = [](CDynamicObject* object) {
    const auto* division = dynamic_cast<CDivision*>(object);
    return division ? division->home : 0u;
  };
  hooks.divisionUpkeep = [](CDynamicObject* object) {
    const auto* division = dynamic_cast<CDivision*>(object);
    return division ? division->GetUpkeep() : 0.0f;
  };
  // The realm's military strength: each type's men by its best armour and weapon.
  hooks.divisionStrength = [](CDynamicObject* object) {
    const auto* division = dynamic_cast<CDivision*>(object);
    // 100 men with armour 2 and weapon 3 add 100 * 2 * 3 = 600. Stored strength is used, so a
    // routed division counts here although its upkeep is 0.
    float strength = 0.0f;
    if (division)
      for (int32_t type = 0; type < TroopTypeCount; ++type)
        strength += float(division->GetStoredStrength().Get(type)) * division->GetBestArmourValue(type) *
                    division->GetBestWeaponValue(type);
    return strength;
  };
}

// --- Block ---

CSaveNode* CDivision::Write() const {
  // Morale capacity, combat state and pending losses are not part of the block, so reading one
  // does not bring them back.
  auto* block = new CSaveBlockNode();
  auto add = [&](uint32_t key, CSaveNode* value) { block->AddChild(new CSavePairNode(key, value)); };
  add(KW_ID, MakeObjectIdNode(GetId()));
  add(KW_NAME, new CSaveStringNode(GetName()));
  // A location of 0 and an unset date are left out, which on reading leaves those fields as they
  // were.
  if (location > 0) add(KW_LOCATION, new CSaveIntNode(int32_t(location)));
  if (date.ToDayNumber() > 0) add(KW_DATE, date.Write());
  add(KW_LEADER, MakeObjectIdNode(leader_));
  add(KW_CULTURE, new CSaveKeywordNode(CultureName(int32_t(culture))));
  add(KW_HOME, new CSaveIntNode(int32_t(home)));
  add(KW_STRENGTH, strength_.Write());
  add(KW_MORALE, new CSaveFloatNode(morale_));
  add(KW_SIEGE_TRAIN, new CSaveBoolNode(siegeTrain != 0));
  add(KW_WINTER_EQUIPMENT, new CSaveBoolNode(winterEquipment != 0));
  add(KW_MERCENARIES, new CSaveBoolNode(mercenaries != 0));
  add(KW_ADVANCES, advances.Write());
  return block;
}

int CDivision::ReadItem(CParser& parser) {
  const char* text = parser.rhs.text;
  const uint32_t key = parser.lhs.id;
  // The keys whose value is itself a braced block; for the others an opening brace is out of
  // place.
  const bool blockKey = key == KW_STRENGTH || key == KW_DATE || key == KW_LEADER || key == KW_ADVANCES || key == KW_ID;
  // A block where a single value belongs is passed over whole, so its "}" does not end the division.
  if (!blockKey && OpensBlock(parser)) {
    // Known keys are skipped silently and others reported, but either way the value is passed over
    // and reading goes on.
    if (key != KW_STRENGTH && key != KW_MAXSPEED && key != KW_NAME && key != KW_LOCATION && key != KW_HOME &&
        key != KW_MERCENARIES && key != KW_WINTER_EQUIPMENT && key != KW_SIEGE_TRAIN && key != KW_MORALE &&
        key != KW_CULTURE)
      parser.ReportError("Unknown ");
    return SkipValue(parser);
  }
  switch (key) {
    case KW_STRENGTH: {
      if (!OpensBlock(parser)) return 0;
      const int answer = FinishBlock(parser, strength_.Read(parser));
      if (HoldToMaxMen(strength_)) parser.ReportError("more men than a division holds");
      return answer;
    }
    case KW_MAXSPEED:
      maxSpeed_ = float(StringToDouble(text));
      return 0;
    case KW_NAME:
      // A bare number is not taken as a name, and the present name stays.
      if (parser.rhs.id != TOKEN_NUMBER) SetName(text);
      return 0;
    case KW_LOCATION:
    case KW_HOME: {
      const int32_t province = StringToInt(text);
      uint32_t value = 0;
      // The sign is tested before the cast, since -1 as unsigned would be a huge id. A bad id is
      // reported and stored as 0.
      if (province >= 0 && uint32_t(province) <= kLastProvince)
        value = uint32_t(province);
      else
        parser.ReportError("illegal province id (division)");
      (parser.lhs.id == KW_HOME ? home : location) = value;
      return 0;
    }
    case KW_DATE:
      return ReadDateValue(parser, date);
    case KW_LEADER: {
      const int answer = ReadHandleValue(parser, leader_);
      // If the id statement has not come yet, GetId() below is not the final one; leaderRead_
      // tells Read to set the command again at the end.
      leaderRead_ = true;
      ApplyLeaderRule();
      if (CCharacter* leader = GetLeader()) leader->SetCommandedUnit(GetId());
      return answer;
    }
    case KW_MERCENARIES:
      // Anything but "yes" counts as no, here and for the two flags below.
      mercenaries = parser.rhs.id == KW_YES;
      return 0;
    case KW_WINTER_EQUIPMENT:
      winterEquipment = parser.rhs.id == KW_YES;
      return 0;
    case KW_SIEGE_TRAIN:
      siegeTrain = parser.rhs.id == KW_YES;
      return 0;
    case KW_MORALE:
      // A negative morale becomes 0; no upper limit is set at this point.
      morale_ = std::max(0.0f, float(StringToDouble(text)));
      return 0;
    case KW_CULTURE:
      culture = uint32_t(CultureIndexByName(text));
      return 0;
    case KW_ADVANCES:
      // Only -1, the end of input, is passed up; any other answer becomes 0 so that the division's
      // next statement is still read.
      return OpensBlock(parser) ? (advances.Read(parser) == -1 ? -1 : 0) : 0;
    case KW_ID: {
      if (!OpensBlock(parser)) return 0;
      CObjectId id;
      const int answer = ReadHandleValue(parser, id);
      Register(id);
      return answer;
    }
    default:
      parser.ReportError("Unknown ");
      return SkipValue(parser);
  }
}

int CDivision::Read(CParser& parser) {
  // Cleared first, so a leader from an earlier read of the same object does not count for this
  // one.
  leaderRead_ = false;
  const int answer = ReadStatements(parser, [&] { return ReadItem(parser); });
  // A block without an id still needs a handle, and it must have one before the leader is given
  // his command below.
  if (GetId().IsNull()) RegisterNew();
  // The handle may have come after the leader, or not at all: the leader commands the final one.
  if (leaderRead_)
    if (CCharacter* leader = GetLeader()) leader->SetCommandedUnit(GetId());
  return answer;
}
