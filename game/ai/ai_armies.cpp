// How many divisions a computer-played country keeps raised, and when it offers peace.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "ai/ai_country.h"
#include "ai/ai_log.h"
#include "ai/ai_walks.h"
#include "character/character.h"
#include "core/id_scratch.h"
#include "map/province.h"
#include "military/division.h"
#include "military/military_composition.h"
#include "military/unit.h"
#include "military/war.h"

namespace {

// Divisions beyond any count a realm can raise: every raisable levy is wanted.
constexpr int64_t Everything = 9999;

// The units standing in the province whose owner is hostile to the country.
int64_t HostileUnitsIn(const CProvince& province, const CCountry& country) {
  int64_t count = 0;
  for (auto it = province.GetUnits().Begin(); !it.IsEnd(); it.PostIncrement()) {
    const CUnit* unit = it.GetElement();
    const CCountry* owner = unit && !it.GetNode()->deleted ? unit->GetOwner() : nullptr;
    if (owner && country.IsHostileTo(owner->GetCountryId())) ++count;
  }
  return count;
}

// Whether HostileUnitsIn may count a unit for the country anywhere: a unit stands in the list of its
// owner, and those hostile to the country are the rebels and the countries it is at war with. Told from
// lines already read, before the unit list of each province is.
bool MayMeetHostileUnits(const CCountry& country) {
  const CCountry* rebels = Countries[RebelCountryId];
  if (country.GetCountryId() == RebelCountryId || !rebels || rebels->GetUnitCount() != 0) return true;
  // The row's list of set ids stands on the war flag's line; at peace it is mostly empty.
  return country.atWarWith.AnySet();
}

}  // namespace

void CAICountry::ManageArmies() {
  CCharacter* ruler = GetRuler();
  if (!ruler) return;
  const bool mongol = IsMongol();
  int64_t have = GetUnits().CountDivisions();
  const float men = GetUnits().GetTotalMen();
  CIdScratch scratch;
  const std::vector<uint32_t>& demesne = *scratch;
  FillRulerDemesne(*scratch);
  const int64_t counties = int64_t(demesne.size());

  // The wanted number.
  int64_t wanted = 0;
  bool callHosts = false;
  if (!atWar && !GetVassalWarFlag()) {
    const bool hostiles = MayMeetHostileUnits(*this);
    for (uint32_t id : demesne) {
      const CProvince* province = GetProvince(int32_t(id));
      if (!province) continue;
      if (province->GetSiegeProgress() > 0.0f || province->GetController() != this)
        ++wanted;
      else if (hostiles)
        wanted += HostileUnitsIn(*province, *this);
    }
  } else {
    wanted = std::max(have, counties);
    if (GetMilitaryStrength() < 1000.0f && have >= counties) wanted = have + 1;
    if (atWar) {
      if (atWarWith[GoldenHordeId] || atWarWith[IlkhanateId] || mongol) wanted += Everything;
      if (IsIndependent() && !mongol) {
        const CCountry* top = GetTopLiege();
        float enemyMen = 0.0f;
        bool againstOurRealm = false;
        for (CWar* war : GetWars()) {
          const CCharacter* opponent = war->GetOpponent(ruler);
          const CCountry* enemy = opponent ? opponent->GetCountry() : nullptr;
          if (!enemy) continue;
          enemyMen += enemy->GetUnits().GetTotalMen();
          againstOurRealm = againstOurRealm || (top && enemy->IsAtWarWith(*top));
        }
        if (!againstOurRealm) {
          wanted = 0;
        } else if (enemyMen * 1.3f > men) {
          wanted += Everything;
          callHosts = true;
        }
      }
    }
  }

  // Disbanding: the lightest division, one whose home is lost first and a mercenary last.
  if (have > wanted && (wanted == 0 || !atWar) && !mongol) {
    CDivision* chosen = nullptr;
    CUnit* chosenArmy = nullptr;
    float best = 0.0f;
    for (CUnit* army : LiveItems(GetUnits())) {
      for (CDivision* division : LiveItems(army->GetDivisions())) {
        const int32_t divisionMen = division->GetTotalMen();
        float w = divisionMen <= 1 ? 1000.0f : 1000.0f / float(divisionMen);
        if (division->mercenaries) w *= 0.01f;
        const CProvince* home = GetProvince(int32_t(division->home));
        if (!home || home->GetOwner() != this) w += 99999.0f;
        if (w > best) {
          best = w;
          chosen = division;
          chosenArmy = army;
        }
      }
    }
    if (!chosen) return;
    const bool alone = chosenArmy->GetDivisionCount() == 1;
    IssueKillDivision(*chosen, 1, 0);
    if (alone) IssueDisbandUnit(*chosenArmy);
    return;
  }

  // Raising the levies of the demesne.
  for (size_t i = 0; i < demesne.size() && have < wanted; ++i) {
    CProvince* province = GetProvince(int32_t(demesne[i]));
    if (!province || province->GetDivision()) continue;
    const float full = float(province->GetMaximumRegimentSize().Total());
    const float available = float(province->GetCurrentRegimentSize().Total());
    if (mongol && available < 500.0f) continue;
    const float ratio = full > 1.0f ? available / full : 0.5f;
    if (ratio > 0.66f && CanRaiseLevy(demesne[i])) {
      IssueMobilizeProvince(demesne[i], 0);
      ++have;
    }
  }

  // Calling the hosts of the vassals, the most loyal first; one of loyalty 0.3 or less never.
  if (have >= wanted || !callHosts || !atWar) return;
  static constexpr float bands[3][2] = {{0.8f, 2.0f}, {0.6f, 0.8f}, {0.3f, 0.6f}};
  std::vector<uint32_t> vassalIds;
  for (auto it = GetVassals().Begin(); !it.IsEnd(); it.PostIncrement()) vassalIds.push_back(it.GetElement());
  for (const auto& band : bands) {
    for (size_t i = 0; i < vassalIds.size() && have < wanted; ++i) {
      CCountry* vassal = Countries[vassalIds[i]];
      const CCharacter* vassalRuler = vassal ? vassal->GetRuler() : nullptr;
      if (!vassalRuler) continue;
      const float loyalty = vassalRuler->GetLoyalty();
      if (!(loyalty > band[0] && loyalty <= band[1])) continue;
      if (!CanMobilizeHost(*vassal) || vassal->atWar || HasPendingRequest(vassal)) continue;
      IssueMobilizeHost(*vassal, 1);
      have += int64_t(vassal->CountRulerDemesne());
    }
  }
}

// Other code calls this choice MakePeaceOffers; the war's offers are named there OfferTotalVictory,
// OfferMinorVictory, OfferDraw and OfferDefeat, and its values GetDemandValue and GetMinorDemandValue.
void CAICountry::ConsiderPeace() {
  CCharacter* ruler = GetRuler();
  if (!ruler || !atWar || controlledProvinces.Count() == 0) return;
  for (CWar* war : GetWars()) {
    CCharacter* opponent = war->GetOpponent(ruler);
    CCountry* enemy = opponent ? opponent->GetCountry() : nullptr;
    if (!enemy || !war->IsValid() || war->GetDurationDays() < 31 || HasPendingRequest(enemy)) continue;
    const uint32_t days = war->GetDurationDays();
    const bool atWarWithThem = IsAtWarWith(*enemy);
    if (war->IsStale() && days > 1080 && atWarWithThem) {
      war->OfferPeaceDraw(*ruler);
      continue;
    }
    const float demand = war->GetBestTotalVictoryValue(*ruler);
    const float minor = war->GetBestMinimalTermsValue(*ruler);
    const bool fought = war->HasFighting(*ruler) || war->HasFighting(*opponent);
    const float score = war->GetAttacker() == ruler ? war->GetScore() : -war->GetScore();
    const bool enemyHoldsNothing = enemy->controlledProvinces.Count() == 0;
    if ((score > demand || enemyHoldsNothing) && atWarWithThem && demand > 0.1f) {
      war->OfferPeaceTotalVictory(*ruler);
      continue;
    }
    if (fought) {
      const float strength = GetMilitaryStrength();
      if (strength < 500.0f && score > minor) {
        if (strength > enemy->GetMilitaryStrength() && atWarWithThem) war->OfferPeaceMinorVictory(*ruler);
        continue;
      }
      if (strength < 200.0f && enemy->GetMilitaryStrength() > 7500.0f && atWarWithThem) {
        war->OfferPeaceAdmitLoss(*ruler);
        continue;
      }
    }
    if (enemyHoldsNothing) war->OfferPeaceTotalVictory(*ruler);
  }
}
