/*
 * Keeps a war's two parties and its battles and works out the score and state from them. Battles
 * travel as events: PostBattleResult broadcasts one, and HandleEvent appends it to the owned
 * result list that the score, the fighting test and the staleness test read. Parties are stored as
 * handles and resolved on each use, so either may turn out null. Score and fighting also climb to
 * the wars of a party's liege against the same enemy, and a path of the wars being visited stops
 * them from going round in circles.
 */
#include "military/war.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "character/character.h"
#include "core/logs.h"
#include "country/country.h"
#include "country/country_tag.h"
#include "events/battle_result_event.h"
#include "events/event_hooks.h"
#include "events/posting.h"
#include "map/province.h"
#include "military/battle_result.h"
#include "military/military_hooks.h"
#include "military/war_list.h"

namespace {

bool OnPath(const std::vector<const CWar*>& path, const CWar* war) {
  return std::find(path.begin(), path.end(), war) != path.end();
}

// The party rules one of the listed countries that exist.
bool RulesAny(const CObjectId& party, const CList<uint32_t>& countries) {
  // Entries are indices into Countries; an empty slot or a country without a ruler is passed over.
  for (auto it = countries.Begin(); !it.IsEnd(); it.PostIncrement()) {
    const CCountry* country = Countries[it.GetElement()];
    if (country && country->GetRuler() && country->GetRuler()->GetId() == party) return true;
  }
  return false;
}

// The wars of the other character in which the party opposite him is the given enemy.
void AddWarsAgainst(const CCharacter& other, const CCharacter* enemy, std::vector<CObjectId>& found) {
  // Opponents are compared as resolved pointers, so a null enemy matches wars whose opposite party
  // resolves to nobody.
  for (CWar* war : other.GetWars())
    if (war && war->GetOpponent(&other) == enemy) found.push_back(war->GetId());
}

}  // namespace

CWar::CWar() = default;

CWar::CWar(const CObjectId& attacker_, const CObjectId& defender_)
    : startDate(EventHooks().Today()), attacker(attacker_), defender(defender_) {}

CWar::~CWar() { DeleteAll(results_); }

CWar* CWar::FromId(const CObjectId& id) { return dynamic_cast<CWar*>(ResolveObjectId(id)); }

// --- The parties ---

CCharacter* CWar::GetAttacker() const { return CCharacter::FromObjectId(attacker); }
CCharacter* CWar::GetDefender() const { return CCharacter::FromObjectId(defender); }

CCharacter* CWar::GetOpponent(const CCharacter* character) const {
  if (character && character->GetId() == defender) return GetAttacker();
  if (character && character->GetId() == attacker) return GetDefender();
  // A stranger to the war also gets the attacker, so a non-null answer does not prove that the
  // character takes part.
  return GetAttacker();
}

void CWar::ReplaceParty(const CCharacter* oldParty, const CCharacter* newParty) {
  if (!oldParty) return;
  const CObjectId replacement = newParty ? newParty->GetId() : NullObjectId;
  if (oldParty->GetId() == defender)
    defender = replacement;
  else if (oldParty->GetId() == attacker)
    attacker = replacement;
}

void CWar::SwapParties() {
  std::swap(attacker, defender);
  // The flag in each result is relative to the parties, so it must turn with them to go on naming
  // the same side.
  for (auto it = results_.Begin(); !it.IsEnd(); it.PostIncrement()) it.GetElement()->ToggleAggressor();
}

void CWar::Merge(CWar& other) {
  if (&other == this) return;
  // On equal dates this war counts as the earlier one, so its results stay in front.
  CWar* earlier = other.startDate.IsNotBefore(startDate) ? this : &other;
  CWar* later = earlier == this ? &other : this;
  // Only the attackers are compared: the caller must make sure that both wars are between the same
  // two rulers.
  if (!(later->attacker == earlier->attacker)) later->SwapParties();
  for (auto it = later->results_.Begin(); !it.IsEnd(); it.PostIncrement()) earlier->results_.AddTail(it.GetElement());
  // The results now belong to the earlier war. Were they left here too, the later war's destructor
  // would delete them under it.
  later->results_.RemoveAll();
  // May destroy this war: nothing of it is touched afterwards.
  GetWarList().Destroy(later);
}

bool CWar::AttackerRulesAny(const CList<uint32_t>& countries) const { return RulesAny(attacker, countries); }
bool CWar::DefenderRulesAny(const CList<uint32_t>& countries) const { return RulesAny(defender, countries); }

std::vector<CObjectId> CWar::GetVassalWars(const CCharacter& character) const {
  std::vector<CObjectId> found;
  const CCharacter* enemy = GetOpponent(&character);
  const CList<CObjectId>& vassals = character.GetVassals();
  for (auto it = vassals.Begin(); !it.IsEnd(); it.PostIncrement())
    if (const CCharacter* vassal = CCharacter::FromObjectId(it.GetElement())) AddWarsAgainst(*vassal, enemy, found);
  return found;
}

std::vector<CObjectId> CWar::GetLiegeWars(const CCharacter& character) const {
  std::vector<CObjectId> found;
  if (const CCharacter* liege = character.GetLiege()) AddWarsAgainst(*liege, GetOpponent(&character), found);
  return found;
}

// --- Score ---

float CWar::GetScore() const {
  // Each outside call starts with an empty path; the recursion goes through ScoreOn, which carries
  // the path along.
  Path path;
  return ScoreOn(path);
}

float CWar::ScoreOn(Path& path) const {
  path.push_back(this);
  float score = 0.0f;
  // 1. Battles.
  for (auto it = results_.Begin(); !it.IsEnd(); it.PostIncrement()) score += it.GetElement()->GetWarScore();

  // 2.-5. Land. Without both countries there is no land to weigh: an unowned province's owner is null.
  const CCharacter* attackerRecord = GetAttacker();
  const CCharacter* defenderRecord = GetDefender();
  const CCountry* a = attackerRecord ? attackerRecord->GetCountry() : nullptr;
  const CCountry* d = defenderRecord ? defenderRecord->GetCountry() : nullptr;
  // Land held by force counts at its value. If the attacker's country controls enemy provinces
  // worth 3 and 2 and the defender's controls one worth 4, the score gains 3 + 2 - 4 = 1.
  // Provinces a side still holds of its own add nothing but set its KeepsOwn flag for the total
  // victory test.
  if (a && d && a != d) {
    bool aOccupies = false, aKeepsOwn = false, dOccupies = false, dKeepsOwn = false;
    for (auto it = a->controlledProvinces.Begin(); !it.IsEnd(); it.PostIncrement()) {
      CProvince* p = GetProvince(int32_t(it.GetElement()));
      const CCountry* owner = p ? p->GetOwner() : nullptr;
      // Both countries are non-null here, so a match with either also proves that p is not null.
      if (owner == d) {
        score += p->GetValue();
        aOccupies = true;
      } else if (owner == a) {
        aKeepsOwn = true;
      }
    }
    for (auto it = d->controlledProvinces.Begin(); !it.IsEnd(); it.PostIncrement()) {
      CProvince* p = GetProvince(int32_t(it.GetElement()));
      const CCountry* owner = p ? p->GetOwner() : nullptr;
      if (owner == a) {
        score -= p->GetValue();
        dOccupies = true;
      } else if (owner == d) {
        dKeepsOwn = true;
      }
    }
    // 4.-5. Total victory: both build the terms from the attacker's side.
    const auto& terms = MilitaryHooks().totalVictoryValue;
    // A side is beaten outright when it controls none of its own provinces while the enemy
    // occupies at least one. Without the hook the term is 0.
    if (!aKeepsOwn && dOccupies) score -= terms ? terms(*this) : 0.0f;
    if (!dKeepsOwn && aOccupies) score += terms ? terms(*this) : 0.0f;
  }

  // 6.-7. The lieges' wars against the same enemy, each weighed by the vassal's loyalty.
  const auto liegeShare = [&](const CCharacter* party, float sign) {
    if (!party) return;
    const CCharacter* liege = party->GetLiege();
    for (const CObjectId& id : GetLiegeWars(*party)) {
      const CWar* war = FromId(id);
      // A war already on the path is being scored further up; entering it again would never end.
      if (!war || OnPath(path, war)) continue;
      // With loyalty 0.6 and a liege's war scored at 50, f is 0.6 * 0.5 * 50 = 15. For this war's
      // attacker that adds 15 if his liege attacks there and takes off 15 if the liege defends;
      // for the defender the signs are reversed.
      const float f = party->GetLoyalty() * 0.5f * war->ScoreOn(path);
      if (liege && liege->GetId() == war->attacker)
        score += sign * f;
      else if (liege && liege->GetId() == war->defender)
        score -= sign * f;
    }
  };
  liegeShare(attackerRecord, 1.0f);
  liegeShare(defenderRecord, -1.0f);
  // Only wars above the current one are barred, so a war can still count again through another
  // branch.
  path.pop_back();
  return score;
}

uint32_t CWar::GetDurationDays() const {
  const CDate today = EventHooks().Today();
  // From day 20 of month 11 to day 5 of month 2 in the next year: (12 - 11 + 2) * 30 - 20 + 5 = 75
  // days.
  const int32_t days = ((int32_t(today.year) - startDate.year) * CDate::MonthsPerYear - startDate.month + today.month) *
                           CDate::DaysPerMonth -
                       startDate.day + today.day;
  return days > 0 ? uint32_t(days) : 0u;
}

bool CWar::HasOccupations() const {
  const CCharacter* attackerRecord = GetAttacker();
  const CCharacter* defenderRecord = GetDefender();
  const CCountry* a = attackerRecord ? attackerRecord->GetCountry() : nullptr;
  const CCountry* d = defenderRecord ? defenderRecord->GetCountry() : nullptr;
  // With both countries present and different, a null owner below can match neither of them.
  if (!a || !d || a == d) return false;
  const auto anyOf = [](const CCountry* controller, const CCountry* enemy) {
    for (auto it = controller->controlledProvinces.Begin(); !it.IsEnd(); it.PostIncrement()) {
      const CProvince* p = GetProvince(int32_t(it.GetElement()));
      const CCountry* owner = p ? p->GetOwner() : nullptr;
      if (owner == enemy) return true;
      // The owner still controls this province, so only the siege progress shows that it is being
      // fought over.
      if (owner == controller && p->GetSiegeProgress() > 0.0f) return true;
    }
    return false;
  };
  return anyOf(a, d) || anyOf(d, a);
}

bool CWar::HasFighting(const CCharacter& character) const {
  Path path;
  return HasFightingOn(character, path);
}

bool CWar::HasFightingOn(const CCharacter& character, Path& path) const {
  // The war's own state is tested first; the liege's wars are searched only when it shows no
  // fighting.
  if (HasOccupations() || !results_.IsEmpty()) return true;
  const CCharacter* liege = character.GetLiege();
  if (!liege) return false;
  path.push_back(this);
  bool found = false;
  for (const CObjectId& id : GetLiegeWars(character)) {
    const CWar* war = FromId(id);
    // The liege is a party to the war found, so the search goes on from him and can climb to his
    // own liege.
    if (war && !OnPath(path, war) && war->HasFightingOn(*liege, path)) {
      found = true;
      // Leaving the loop instead of returning lets the pop below run, which keeps the caller's
      // path balanced.
      break;
    }
  }
  path.pop_back();
  return found;
}

bool CWar::IsStale() const {
  // Results are appended as battles end, so the tail is taken as the latest battle.
  const CBattleResult* last = results_.IsEmpty() ? nullptr : results_.GetTailNode()->element;
  const CDate since = last ? last->GetEndDate() : startDate;
  // The comparison is strict: after exactly 360 quiet days the war is not yet stale, after 361 it
  // is.
  return EventHooks().Today().ToDayNumber() - since.ToDayNumber() > CDate::DaysPerYear && !HasOccupations();
}

bool CWar::IsValid() const {
  const CCharacter* d = GetDefender();
  const CCharacter* a = GetAttacker();
  // A party that resolves to nobody, or has no country, makes the war invalid before anything else
  // is asked of him.
  if (!d || !d->GetCountry() || d->GetCountryIndex() == NoneCountryId) return false;
  if (!a || !a->GetCountry() || a->GetCountryIndex() == NoneCountryId) return false;
  if (a == d) return false;
  if (a->GetCountry() == d->GetCountry()) return false;
  if (!a->IsRuler()) return false;
  return d->IsRuler();
}

// --- Battles ---

void CWar::PostBattleResult(const CBattleResult& result) {
  auto event = std::make_unique<CBattleResultEvent>(GetId());
  CBattleResultPayload& data = event->GetData();
  data.province = result.province;
  data.startDate = result.startDate;
  data.endDate = result.endDate;
  for (int32_t type = 0; type < TroopTypeCount; ++type) {
    data.attackerLosses[type] = result.attackerLosses.GetValue(type);
    data.defenderLosses[type] = result.defenderLosses.GetValue(type);
  }
  data.aggressorIsAttacker = result.aggressorIsAttacker;
  data.attackerWon = result.attackerWon;
  data.attackerCount = uint32_t(result.attackerCount);
  data.defenderCount = uint32_t(result.defenderCount);
  BroadcastEvent(std::move(event));
}

int CWar::HandleEvent(CQZEvent& event) {
  // The size is checked before the copy, so a short payload is ignored; bytes beyond the structure
  // are not read.
  if (event.GetType() != CBattleResultEvent::Type || event.GetSize() < sizeof(CBattleResultPayload)) return 0;
  // Battles are judged on the host; a client's result never gets this far (AcceptFromSender).
  CBattleResultPayload data;
  std::memcpy(&data, event.GetPayload(), sizeof data);
  if (data.province > CBattleResult::LastProvince) {
    LogDebug("Battle result from player %u dropped: province %u\n", event.senderPlayer, data.province);
    return 0;
  }
  // Losses travel as plain numbers per troop type and are built up again into compositions, which
  // start out fresh for each event.
  CMilitaryComposition attackerLosses, defenderLosses;
  for (int32_t type = 0; type < TroopTypeCount; ++type) {
    attackerLosses.AddToType(type, data.attackerLosses[type]);
    defenderLosses.AddToType(type, data.defenderLosses[type]);
  }
  // The list owns the new result, and the war's destructor deletes it.
  results_.AddTail(new CBattleResult(data.province, data.startDate, data.endDate, attackerLosses, defenderLosses,
                                     data.aggressorIsAttacker ? 1 : 0, data.attackerWon ? 1 : 0,
                                     int32_t(data.attackerCount), int32_t(data.defenderCount)));
  return 0;
}
