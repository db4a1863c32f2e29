// A unit's supply: the monthly attrition where it stands, its explanation and the sum along a path.
#include <string>

#include "core/text_database.h"
#include "core/text_format.h"
#include "core/text_helpers.h"
#include "country/country.h"
#include "map/advance.h"
#include "map/map_hooks.h"
#include "map/province.h"
#include "map/province_effect.h"
#include "military/division.h"
#include "military/unit.h"

namespace {

constexpr int32_t UpkeepLevel = 4;  // the upkeep slider among the budget levels

float UpkeepShortfall(const CCountry* owner) {
  const float level = owner ? owner->budget[UpkeepLevel] : 0.0f;
  return (1.0f - level) * 0.2f;
}

CCountry* TopLiegeOf(CCountry* country) { return country ? country->GetTopLiege() : nullptr; }

bool ControllerIsHostile(const CProvince& province, const CCountry* owner) {
  const CCountry* controller = province.GetController();
  return controller && owner && controller->IsHostileTo(owner->GetCountryId());
}

float ImprovementAttrition(int32_t type) {
  const auto& slot = MapHooks().improvementAttrition;
  return slot ? slot(type) : 0.0f;
}

// Each attrition amount the province's advances, improvements and effects carry, in that order and in
// index order within each, with a getter of its name (names are looked up only when asked for).
template <typename Fn>
void ForEachAttritionSource(CProvince& province, Fn fn) {
  ForEachKnownAdvance(province.GetAdvances(), [&fn](const CAdvance& advance) {
    fn(advance.GetLastingEffects().attrition, [record = &advance] { return record->GetName(); });
  });
  const auto& name = MapHooks().improvementName;
  for (int32_t type = 0; type < ImprovementTypeCount; ++type)
    if (province.HasImprovement(type)) fn(ImprovementAttrition(type), [&name, type] { return name ? name(type) : ""; });
  for (int32_t type = 0; type < EffectTypeCount; ++type)
    if (province.HasEffect(type))
      if (const CProvinceEffect* effect = GetProvinceEffect(type))
        fn(effect->GetModifier().attrition, [effect] { return effect->GetName(); });
}

void AppendLine(std::string& out, const char* key, double value) {
  out += FormatPattern(TextDatabase().GetText(key), {value});
}

}  // namespace

float CUnit::GetAttrition(CProvince* province) {
  CCountry* owner = owner_;
  const float base = UpkeepShortfall(owner);
  if (!province || province->GetId() == 0 || IsWaterTerrain(province->GetTerrain())) return base + 0.01f;

  // All the men standing here eat from the land, not only this unit's; fewer than it feeds count too.
  float over = (province->GetUnits().GetTotalMen() - province->GetSupportLimit(owner)) * 0.01f;
  if (owner && owner->IsMongol()) over *= 0.1f;

  float minimum = 0.0f;
  if (TopLiegeOf(province->GetOwner()) != TopLiegeOf(owner)) {
    minimum = ControllerIsHostile(*province, owner) ? 0.02f : 0.05f;
    if (owner && owner->GetCountryId() < CountryTagCount && PlayerType[owner->GetCountryId()] == Player::Computer)
      minimum *= 0.5f;
  }

  float rate = over * 0.002f + base;
  ForEachAttritionSource(*province, [&](float amount, auto) { rate += amount; });
  return rate < minimum ? minimum : rate;
}

// Differs from the rate on purpose: the over-support line counts this unit's men alone and only when
// positive, and the minimum lines show 1 and 2 percent.
std::string CUnit::DescribeAttrition(CProvince* province) {
  std::string out;
  CCountry* owner = owner_;
  const float base = UpkeepShortfall(owner);
  if (base > 0.0f) AppendLine(out, "LACKOFPAY", double(base * 100.0f));
  if (!province || IsWaterTerrain(province->GetTerrain())) {
    AppendLine(out, "ATTR_AT_SEA", 1.0);
    return out;
  }

  int32_t men = 0;
  for (auto it = divisions_.Begin(); !it.IsEnd(); it.PostIncrement()) men += it.GetElement()->GetTotalMen();
  const float over = float(men) - province->GetSupportLimit(owner);
  if (over > 0.0f) AppendLine(out, "OVERSUPPORT", double(over * 0.002f));

  ForEachAttritionSource(*province, [&](float amount, auto nameOf) {
    if (amount != 0.0f)
      AppendFormatted(out, "%s: %s %.2f\n", nameOf(), amount > 0.0f ? "+" : "", double(amount * 100.0f));
  });

  if (TopLiegeOf(province->GetOwner()) == TopLiegeOf(owner)) return out;
  if (ControllerIsHostile(*province, owner))
    AppendLine(out, "MINCAP_HOSTILE", 2.0);
  else
    AppendLine(out, "MINCAP_NEUTRAL", 1.0);
  return out;
}

int32_t CUnit::GetPathAttrition() {
  int32_t total = 0;
  for (uint32_t id : path_) total = int32_t(float(total) + GetAttrition(GetProvince(int32_t(id))));
  return total;
}
