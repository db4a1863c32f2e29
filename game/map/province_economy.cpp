// A province's month: the income it pays its owner and the owner's liege, the levy its estates can
// field, the refill of that levy and the drift of the estates' loyalty.
#include <algorithm>

#include "character/law.h"
#include "core/culture.h"
#include "core/score_income.h"
#include "country/character_world.h"
#include "country/country.h"
#include "map/province.h"

namespace {

// Troop counts per unit of levy, one row per estate (peasants, burghers, clergy, nobles); columns in
// troop type order: heavy cavalry, light cavalry, mounted archers, pikemen, heavy infantry, archers,
// militia.
using LevyRow = int8_t[CFourEstates::Count][TroopTypeCount];

constexpr LevyRow NoLevy = {};

// The first law in force of 7..10 gives the owner's row.
constexpr LevyRow LawLevies[4] = {
    // Royal prerogatory.
    {{0, 0, 0, 1, 0, 1, 0}, {0, 0, 0, 0, 1, 1, 0}, {0, 1, 0, 0, 1, 0, 0}, {1, 0, 0, 0, 0, 0, 2}},
    // Feudal contract.
    {{0, 0, 0, 1, 0, 0, 1}, {0, 0, 0, 0, 1, 1, 0}, {0, 1, 0, 0, 0, 0, 2}, {1, 1, 0, 0, 0, 0, 2}},
    // Traditional custom.
    {{0, 0, 0, 1, 1, 0, 0}, {0, 0, 0, 0, 1, 1, 0}, {0, 1, 0, 0, 0, 0, 1}, {0, 0, 0, 0, 1, 0, 1}},
    // Popular.
    {{0, 0, 0, 1, 0, 1, 0}, {0, 0, 0, 1, 0, 1, 0}, {0, 1, 0, 0, 1, 0, 0}, {0, 1, 0, 0, 1, 0, 0}},
};

// By terrain code forest, hills, marsh, mountain, plains; desert and water add nothing.
constexpr LevyRow TerrainLevies[5] = {
    {{0, 0, 0, 0, 0, 1, 0}, {}, {}, {0, 1, 0, 0, 0, 0, 0}},
    {{}, {}, {0, 0, 0, 0, 1, 0, 0}, {0, 0, 0, 0, 1, 0, 0}},
    {{0, 0, 0, 1, 0, 0, 0}, {0, 0, 0, 1, 0, 0, 0}, {}, {}},
    {{}, {0, 0, 0, 0, 0, 1, 0}, {0, 0, 0, 0, 1, 0, 0}, {}},
    {{}, {}, {0, 1, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0, 0}},
};

const LevyRow& LawLevy(const CCountry& owner) {
  for (uint32_t law = Law::RoyalPreorgatory; law <= Law::Popular; ++law)
    if (owner.HasLaw(law)) return LawLevies[law - Law::RoyalPreorgatory];
  return NoLevy;
}

const LevyRow& TerrainLevy(TerrainType terrain) {
  return terrain >= TERRAIN_FOREST && terrain <= TERRAIN_PLAINS ? TerrainLevies[terrain] : NoLevy;
}

// The liege country of a vassal owner: the country of its ruler's liege; none for an independent owner
// or a liege without a country.
CCountry* LiegeCountryOf(const CCountry& owner) {
  const ICharacterWorld* world = CharacterWorld();
  if (!world || !owner.GetRuler() || owner.IsIndependent()) return nullptr;
  const CCharacter* liege = world->GetLiege(*owner.GetRuler());
  return liege ? Countries[world->GetCountryId(*liege)] : nullptr;
}

float ScutageRate(const CCountry& liege) { return liege.budget[0]; }

// The difficulty's share of the refill: an easier game for a human refills faster.
float DifficultyFactor(int32_t bonus) {
  switch (bonus) {
    case -2:
      return 2.0f;
    case -1:
      return 1.5f;
    case 1:
      return 0.66f;
    case 2:
      return 0.5f;
    default:
      return 1.0f;
  }
}

}  // namespace

void CProvince::PayMonthlyIncome() {
  CCountry* owner = GetOwner();
  if (IsWaterTerrain(terrain_) || !owner || owner != controller_) return;
  CScoreIncome income = modifier_.GetProvinceIncome(*this);
  float r = 0;
  const float gold = income.GetGold();
  if (!owner->IsIndependent() && gold > 0)
    if (CCountry* liege = LiegeCountryOf(*owner)) {
      r = ScutageRate(*liege) * 0.5f;
      liege->AddToRulerScore(CScoreIncome(CScoreIncome::ProvinceGold, CScoreTriple(gold * r, 0, 0)));
    }
  income.MultiplyBy(CScoreTriple(1.0f - r, 1.0f / 12.0f, 1.0f / 12.0f));
  owner->AddToRulerScore(income);
}

void CProvince::UpdateLevyComposition() {
  CCountry* owner = GetOwner();
  if (!owner) {
    maximumLevy_ = CMilitaryComposition();
    return;
  }
  const float dem = std::clamp(owner->GetDemesneEfficiency(modifier_.demesne), 0.0f, 1.0f);
  const float s = owner->GetGovernmentAttributes().GetStewardshipFactor() * dem;
  const float n = std::max(10.0f * (baseValue_ * s * modifier_.percentageScore.GetGold() + modifier_.periodicScore.GetGold()), 1.0f);
  const CFourEstates p = GetPrivileges().Scaled(10.0f);
  const LevyRow& law = LawLevy(*owner);
  const LevyRow& land = TerrainLevy(terrain_);
  CMilitaryComposition levy;
  for (int estate = 0; estate < CFourEstates::Count; ++estate) {
    const float k = float(int32_t(p.Get(estate) * n));
    for (int32_t type = 0; type < TroopTypeCount; ++type) {
      levy.AddToType(type, float(law[estate][type]) * k);
      levy.AddToType(type, float(land[estate][type]) * k);
    }
  }
  for (int32_t type = 0; type < TroopTypeCount; ++type)
    if (levy.GetValue(type) < 0) levy.Set(type, 0);
  if (!owner->IsIndependent())
    if (const CCountry* liege = LiegeCountryOf(*owner)) levy *= (2.0f - ScutageRate(*liege)) * 0.5f;
  maximumLevy_ = levy;
}

void CProvince::ReplenishLevy() {
  CCountry* owner = GetOwner();
  if (IsWaterTerrain(terrain_) || !owner) return;
  float rate = float(owner->GetGovernmentAttributes().martial) * 0.01f;
  rate *= DifficultyFactor(owner->GetDifficultyBonus());
  rate *= modifier_.speed;
  const ICharacterWorld* world = CharacterWorld();
  if (world && owner->GetRuler() && religion_ == RELIGION_MUSLIM &&
      int32_t(world->GetReligion(*owner->GetRuler())) == religion_)
    rate *= 2.5f;
  currentLevy_ += maximumLevy_.Scaled(rate / 12.0f);
  currentLevy_.MinWith(maximumLevy_);

  CFourEstates drift;
  for (int estate = 0; estate < CFourEstates::Count; ++estate)
    drift.Set(estate, owner->GetBudgetLoyaltyEffect(estate) + modifier_.periodicLoyalty.Get(estate));
  loyalty_ += drift;
  loyalty_.Clamp();
}
