// The computer's housekeeping: the budget levels, the research focus of each category and the
// improvements the ruler builds in his demesne.
#include "ai/ai_realm_management.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "ai/ai_country.h"
#include "ai/ai_log.h"
#include "character/character.h"
#include "core/culture.h"
#include "core/id_scratch.h"
#include "core/score_income.h"
#include "events/event_hooks.h"
#include "map/advance.h"
#include "map/improvement.h"
#include "map/modifier.h"
#include "map/province.h"
#include "map/province_sets.h"

namespace {

// Budget levels by place in the country's list.
enum : int { Scutage = 0, CrownDuty = 1, CensusTax = 2, Tolls = 3, Upkeep = 4, Church = 5 };
// The budget level that taxes each estate (peasants, burghers, clergy, nobles).
constexpr int EstateLevel[4] = {CensusTax, Tolls, Church, CrownDuty};

constexpr int32_t NoImprovement = 44;
constexpr int32_t ImprovementTypes = 44;

bool IsChristianBuilding(int32_t type) { return type == 21 || (type >= 25 && type <= 29); }

}  // namespace

float ChooseScutage(float lowestVassalChange) {
  if (lowestVassalChange >= 0.01f) return 0.0f;  // every vassal gains enough (or there is none)
  return lowestVassalChange > 0.0f ? lowestVassalChange / 0.01f : 0.0f;
}

void ChooseEstateLevels(const float (&lowestChange)[4], float (&levels)[4]) {
  for (int estate = 0; estate < 4; ++estate) {
    const float t = lowestChange[estate];
    if (estate == CFourEstates::Clergy)
      levels[estate] = t < 0.0f ? 1.0f : 1.0f - (t / 0.02f + 0.5f);
    else
      levels[estate] = t < -0.01f ? 0.0f : t / 0.02f + 0.5f;
  }
}

void CAICountry::AdjustBudget() {
  if (!GetRuler() || !IsBudgetDay(EventHooks().Today().ToDayNumber(), GetCountryId())) return;
  // The vassals' loyalty weighed at no scutage, and the estates' monthly change over the demesne, which
  // the levels do not enter: the levels in force stay as they are, and the command alone changes them,
  // the same way on every machine.
  // A vassal's succession term is never below 0 and is 0 for one not among his lord's heirs, so each
  // vassal is first weighed as if his lord had no heirs: that weight is exact for one who is none, and
  // no more than the true one for an heir. Only a vassal weighed below the mark may lower it; the heir
  // list is asked for then (rarely: most vassals gain enough), and the heirs among them weighed again.
  // The vassals mostly share one lord, whose heir list is asked once: nothing it reads changes while
  // they are weighed.
  static const std::vector<CObjectId> noHeirs;
  float lowestVassal = 0.01f;
  const CCharacter* heirsOf = nullptr;
  std::vector<CObjectId> lordHeirs;
  const CList<uint32_t>& vassalIds = GetVassals();
  for (auto it = vassalIds.Begin(); !it.IsEnd(); it.PostIncrement()) {
    const CCountry* vassal = Countries[it.GetElement()];
    const CCharacter* ruler = vassal ? vassal->GetRuler() : nullptr;
    if (!ruler || !ruler->GetLiege()) continue;
    CCharacter* lord = ruler->GetLord();
    float change = ruler->GetMonthlyLoyaltyChangeAtScutage(*this, 0.0f, &noHeirs);
    if (lord && change < lowestVassal) {
      if (lord != heirsOf) {
        lord->GetHeirs(lordHeirs);
        heirsOf = lord;
      }
      if (std::find(lordHeirs.begin(), lordHeirs.end(), ruler->GetId()) != lordHeirs.end())
        change = ruler->GetMonthlyLoyaltyChangeAtScutage(*this, 0.0f, &lordHeirs);
    }
    lowestVassal = std::fmin(lowestVassal, change);
  }
  const float scutage = ChooseScutage(lowestVassal);

  float lowest[4] = {0.01f, 0.01f, 0.01f, 0.01f};
  CIdScratch demesne;
  FillRulerDemesne(*demesne);
  for (uint32_t id : *demesne) {
    const CProvince* province = GetProvince(int32_t(id));
    if (!province) continue;
    for (int estate = 0; estate < 4; ++estate)
      lowest[estate] = std::fmin(lowest[estate], province->GetModifier().periodicLoyalty.Get(estate));
  }
  float estates[4];
  ChooseEstateLevels(lowest, estates);

  float change = std::fabs(scutage - budget[Scutage]);
  for (int estate = 0; estate < 4; ++estate) change += std::fabs(estates[estate] - budget[EstateLevel[estate]]);
  if (change <= 0.001f) return;
  if (AILogWrites) AILog("%s determines it has to change its sliders", GetName());
  float levels[BudgetCount];
  levels[Scutage] = scutage;
  levels[Upkeep] = 1.0f;
  for (int estate = 0; estate < 4; ++estate) levels[EstateLevel[estate]] = estates[estate];
  IssueChangeBudget(levels);
}

void CAICountry::ChooseResearchFocus() {
  const CCharacter* ruler = GetRuler();
  CProvince* capitalProvince = capital != 0 ? GetCapitalProvince() : nullptr;
  if (!ruler || !capitalProvince) return;
  const CAdvanceSet& known = capitalProvince->GetAdvances();
  // Each category takes the group of the fewest known advances. The tie rule is the ruler's: with an
  // id number whose last two digits are 31 or more, a later group of an equal count replaces the
  // earlier.
  const bool laterWins = uint32_t(ruler->GetId().id) % 100u >= 31u;
  const CAdvanceGroup* chosen[3] = {};
  int32_t fewest[3] = {};
  for (const auto& group : GetAdvanceGroups()) {
    const int32_t category = group ? group->GetCategory() : -1;
    if (category < 0 || category > 2) continue;
    int32_t count = 0;
    for (int32_t position = 0; position < CAdvanceGroup::MemberCount; ++position) {
      const int32_t advance = group->GetMemberIndex(position);
      if (advance >= 0 && advance < AdvanceCount && known.Has(advance)) ++count;
    }
    if (!chosen[category] || count < fewest[category] || (count == fewest[category] && laterWins)) {
      chosen[category] = group.get();
      fewest[category] = count;
    }
  }
  static const char* const traces[3] = {"%s - switch warfare research focus to group: %s",
                                        "%s - switch economical research focus to group: %s",
                                        "%s - switch culture research focus to group: %s"};
  for (int category = 0; category < 3; ++category) {
    const CAdvanceGroup* group = chosen[category];
    if (!group || IsResearchFocus(group->GetId())) continue;
    if (AILogWrites) AILog(traces[category], GetName(), group->GetName());
    IssueSetDevelopmentFocus(uint32_t(group->GetId()));
  }
}

CImprovementChoice ChooseProvinceImprovement(CProvince& province) {
  CImprovementChoice best;
  const CCountry* owner = province.GetOwner();
  const CCharacter* lord = owner ? owner->GetRuler() : nullptr;
  const bool christian = lord && IsChristianReligion(lord->GetReligion());
  const CModifier& own = province.GetModifier();
  bool incomeKnown = false;
  float before = 0.0f;
  for (int32_t type = 0; type < ImprovementTypes; ++type) {
    if (IsChristianBuilding(type) && !christian) continue;
    const CImprovement* improvement = GetImprovement(type);
    if (!improvement || !province.CanBuild(type)) continue;
    const float cost = ImprovementCostIncome(improvement->cost).GetGold();
    if (cost <= 0.001f) continue;
    float net = cost - improvement->onetimeBonus.GetGold();
    if (net < 0.001f) net = 1.0f;
    if (!incomeKnown) {
      before = own.GetProvinceIncome(province).GetGold();
      incomeKnown = true;
    }
    CModifier with = own;
    with.Combine(improvement->GetLastingEffects());
    const float after = with.GetProvinceIncome(province).GetGold();
    const float score = (after - before) * 12.0f / net + improvement->additionalReturnOnInvestment;
    if (best.type != NoImprovement && !(score > best.score)) continue;
    bool unrest = false;
    for (int estate = 0; estate < 4 && !unrest; ++estate) {
      const float lasting = improvement->GetLastingEffects().periodicLoyalty.Get(estate);
      unrest = lasting < 0.0f && own.periodicLoyalty.Get(estate) + lasting < 0.0f;
    }
    if (unrest) continue;
    best = {int32_t(province.GetId()), type, score};
  }
  return best;
}

void CAICountry::BuildImprovements() {
  if (!GetRuler() || GetRulerScore().GetGold() < 120.0f) return;
  CImprovementChoice best;
  CProvince* site = nullptr;
  CIdScratch demesne;
  FillRulerDemesne(*demesne);
  for (uint32_t id : *demesne) {
    CProvince* province = GetProvince(int32_t(id));
    if (!province || province->IsConstructing()) continue;
    if (province->GetEffectSet().GetCombinedModifier().percentageBuildTime > 1.0f) continue;
    const CImprovementChoice choice = ChooseProvinceImprovement(*province);
    if (choice.type == NoImprovement) continue;
    if (!site || choice.score > best.score) {
      best = choice;
      site = province;
    }
  }
  if (!site || best.score <= -9999.0f || !CanBuildImprovement(*site, best.type)) return;
  if (AILogWrites)
    if (const CImprovement* improvement = GetImprovement(best.type))
      AILog("%s - BUILD PROVINCE IMPROVEMENT - start building %s in %s.", GetName(), improvement->GetName(),
            site->GetName());
  IssueStartProvinceImprovement(*site, best.type);
}
