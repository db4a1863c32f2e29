// The land province panel's tooltip lines: what a click on the pointed element would do or why it
// cannot, the time left on a construction, the pointed improvement, the facts and the income's factors.
#include <cmath>
#include <string>

#include "character/character.h"
#include "core/score_income.h"
#include "core/text_database.h"
#include "core/text_format.h"
#include "country/country.h"
#include "events/event_hooks.h"
#include "gfx/control.h"
#include "gfx/sprite.h"
#include "gfx/text_button.h"
#include "map/advance.h"
#include "map/improvement.h"
#include "map/province.h"
#include "map/province_effect.h"
#include "map/terrain.h"
#include "military/military_composition.h"
#include "ui/estate_row.h"
#include "ui/land_province_panel.h"
#include "ui/panel_owner.h"

namespace {

// "name +12\%" for a factor that differs from 1 by more than a thousandth.
void AddFactorLine(std::string& text, const char* name, double factor) {
  // Written as a negated comparison so that a NaN factor also leaves the text unchanged.
  if (!(std::fabs(factor - 1.0) > 0.001)) return;
  // The factor becomes a signed change: 1.12 gives (1.12 - 1) * 100 = +12, 0.9 gives -10. A null
  // name prints as an empty one.
  text += FormatPattern("%s %+.0f\\%%\n", {name ? name : "", (factor - 1.0) * 100.0});
}

// The first refusal that explains why the levy cannot be raised; empty where the click would raise it
// and where nothing explains it (the later cases answer then).
std::string LevyText(CProvince& province, CCountry& player, bool& answered) {
  // Set before the checks so that each early return counts as an answer; the fall-through at the
  // end is the one path that takes it back.
  answered = true;
  // Asked first, so the refusals below are reached once the levy is known to be impossible. A
  // province owned by another country gets its own wording.
  if (player.CanRaiseLevy(province.GetId()))
    return Text(province.GetOwner() != &player ? "CLICK_TO_MOB_VAS" : "CLICK_TO_MOB");
  if (province.GetDivision()) return Text("NO_MOB_ALREADY");
  if (province.GetCurrentRegimentSize().Total() <= 0) return Text("NO_MOB_RESERVES");
  if (!province.IsRuledBy(player.GetRuler())) return Text("OTHER_MOB");
  CCountry* owner = province.GetOwner();
  // A missing controller counts as not occupied, so this needs a controller that differs from the
  // owner.
  if (province.GetController() && province.GetController() != owner) return Text("NO_MOB_OCCU");
  // Applies to another country's province whose ruler exists and refuses to recruit; the player's
  // own provinces skip it.
  if (owner && owner != &player && owner->GetRuler() && !owner->GetRuler()->MayRecruit()) return Text("NO_MOB_DISL");
  answered = false;
  return {};
}

}  // namespace

// Builds the remaining time from the calendar distance to the completion date, under an optional
// line saying that a click cancels the work.
std::string CLandProvincePanel::ConstructionText(const CProvince& province, bool cancelLine) {
  std::string text;
  if (cancelLine) text = FormatPattern("%s\n", {Text("IW_BUILDING_CANCEL")});
  const CDate today = EventHooks().Today(), done = province.GetCompletionDate();
  // Counts with months of 30 days and years of 12 months. From day 20 of month 11 to day 5 of
  // month 2 in the next year: (12 - 11 + 2) * 30 - 20 + 5 = 75 days.
  const int32_t days = ((int32_t(done.year) - int32_t(today.year)) * 12 - int32_t(today.month) + int32_t(done.month)) * 30 -
                       int32_t(today.day) + int32_t(done.day);
  // Integer division drops the started month: 75 days give 2 months, 29 days give 0, which is
  // worded as less than one below.
  const int32_t months = days / 30;
  const char* unit = Text(months <= 1 ? "MONTH_REMAINING" : "MONTHS_REMAINING");
  if (months == 0)
    text += FormatPattern("%s %s %s", {Text("IW_BUILDING"), Text("IW_LESS_THAN_1"), unit});
  else
    text += FormatPattern("%s %d %s", {Text("IW_BUILDING"), months, unit});
  return text;
}

// Lists the base income, then the percentage factors, their total and last the flat amounts. The
// total is not summed from the lines above it: it multiplies the province modifier's gold factor
// by demesne and ruler, so 1.2 * 0.9 * 1.1 gives 118.8.
std::string CLandProvincePanel::IncomeBreakdown(CProvince& province) {
  const CModifier& modifier = province.GetModifier();
  // 1.
  std::string text = FormatPattern(Text("IW_PROV_BASEINC"), {double(modifier.GetProvinceBaseTaxes(province).GetGold())});
  text += '\n';
  // 2. - 3.
  CCountry* owner = province.GetOwner();
  // Without an owner both country factors are 1, which prints no line and leaves the total
  // unchanged.
  const double demesne = owner ? double(owner->GetDemesneEfficiency(modifier.demesne)) : 1.0;
  AddFactorLine(text, Text("DEMESNE_EFF"), demesne);
  const double ruler = owner ? double(owner->GetGovernmentAttributes().GetStewardshipFactor()) : 1.0;
  AddFactorLine(text, Text("RULER_EFF"), ruler);
  // 4. - 6.
  ForEachKnownAdvance(province.GetAdvances(), [&](const CAdvance& advance) {
    const float gold = advance.GetLastingEffects().percentageScore.GetGold();
    // Zero stands for no gold effect here; passed on as a factor it would print as -100.
    if (gold != 0.0f) AddFactorLine(text, advance.GetName(), gold);
  });
  for (int32_t type = 0; type < ImprovementTypeCount; ++type) {
    const CImprovement* improvement = GetImprovement(type);
    if (!improvement || !province.HasImprovement(type)) continue;
    const float gold = improvement->GetLastingEffects().percentageScore.GetGold();
    if (gold != 0.0f) AddFactorLine(text, improvement->GetName(), gold);
  }
  for (int32_t type = 0; type < EffectTypeCount; ++type) {
    const CProvinceEffect* effect = GetProvinceEffect(type);
    if (!effect || !province.HasEffect(type)) continue;
    const float gold = effect->GetModifier().percentageScore.GetGold();
    if (gold != 0.0f) AddFactorLine(text, effect->GetName(), gold);
  }
  // 7.
  text += FormatPattern(Text("TOTAL_EFFECT"), {double(modifier.percentageScore.GetGold()) * demesne * ruler * 100.0});
  // 8.
  for (int32_t type = 0; type < ImprovementTypeCount; ++type) {
    const CImprovement* improvement = GetImprovement(type);
    if (!improvement || !province.HasImprovement(type)) continue;
    // This is an amount of gold and not a factor, so it is printed with its sign and stays out of
    // the percentage total above.
    const float gold = improvement->GetLastingEffects().periodicScore.GetGold();
    if (gold != 0.0f) text += FormatPattern("%s %+.0f$\n", {improvement->GetName(), double(gold)});
  }
  return text;
}

// The areas are tested in a fixed order and the first one that answers wins, so moving a step
// changes which text shows where areas overlap. An empty string means no tooltip.
std::string CLandProvincePanel::RolloverText(int32_t x, int32_t y) {
  CProvince* province = SelectedProvince();
  CCountry* player = Player();
  if (!province || !player) return {};
  // 1.
  if (!province->GetDivision() && GetLevyArea().HitTest(x, y)) {
    bool answered = false;
    std::string text = LevyText(*province, *player, answered);
    // An unexplained refusal does not end the search; the point is still offered to the steps
    // below.
    if (answered) return text;
  }
  // 2.
  if (province->IsConstructing()) {
    const CImprovement* building = GetImprovement(province->GetUnderConstruction());
    const bool onAnimation = GetConstructionAnimation().HitTest(x, y);
    // Either the animation or the building's own picture shows the remaining time, but the cancel
    // line needs the pointer on the animation and the player as owner.
    if (onAnimation || (building && building->HitTestBuilt(x, y)))
      return ConstructionText(*province, onAnimation && province->GetOwner() == player);
  }
  // 3.
  for (int32_t i = ImprovementTypeCount - 1; i >= 0; --i) {
    const CImprovement* improvement = GetImprovement(i);
    // The loop runs from the highest type down, so where pictures overlap the higher type answers
    // first.
    if (!improvement || !improvement->HitTest(x, y)) continue;
    if ((IsBuildMenuOpen() && province->CanBuild(i)) ||
        (province->HasImprovement(i) && !province->IsImprovementSuperseded(i)))
      return improvement->GetName();
  }
  // 4.
  if (GetTerrainPicture(province->GetTerrain()).HitTest(x, y))
    return !IsBuildMenuOpen() && !province->IsConstructing() ? Text("IW_ROLLOVER_PROVINCE_IMPROVEMENT_SELECT")
                                                              : std::string();
  // 5.
  if (province->GetSiegeProgress() != 0.0f) return {};
  // Reached without a siege only: any siege progress has already ended the search, for the estates
  // as for all the areas below.
  for (int32_t estate = 0; estate < 4; ++estate) {
    CEstateRow& row = GetEstateRow(estate);
    if (row.GetBanner().HitTest(x, y) || row.GetButton().HitTest(x, y)) return row.RolloverText(x, y);
  }
  CTextButton& pillage = GetPillageButton();
  if (pillage.HitTest(x, y)) {
    if (!pillage.disabled) return Text("PILLAGE_IRO_0");
    // With no controller set, the owner counts as the holder when the reason for the disabled
    // button is chosen.
    CCountry* controller = province->GetController() ? province->GetController() : province->GetOwner();
    return Text(controller == player ? "PILLAGE_IRO_1" : "PILLAGE_IRO_2");
  }
  if (CListBox* icons = GetModifierIcons(); icons && icons->HitTest(x, y)) return icons->RolloverText({x, y});
  // The facts are bands of pixel rows measured from here: 0-14 income, 15-32 nothing, 33-48
  // religion, 49-62 culture, 63-76 terrain, 77-90 fortification, 91-104 support. Moving a row in
  // the drawing means moving its limit here.
  const int32_t r0 = GetY() + FactsTop;
  if (y < r0 || y >= r0 + 105) return {};
  if (y < r0 + 15) return IncomeBreakdown(*province);
  if (y < r0 + 33) return {};
  if (y < r0 + 49) return Text("RELIGION_DESC");
  if (y < r0 + 63) return Text("CULTURES_DESC");
  if (y < r0 + 77) return GetTerrainDescription(province->GetTerrain());
  if (y < r0 + 91) {
    // Five fortification types are searched from the highest down, so the strongest index present
    // supplies the description.
    for (int32_t type = FirstFortification + 4; type >= FirstFortification; --type)
      if (province->HasImprovement(type))
        if (const CImprovement* fort = GetImprovement(type)) return fort->GetDescription();
    return Text("NOFORT_EXPLANATION");
  }
  return province->GetSupportInfoText();
}

// Follows the areas of RolloverText with the longer second text, but needs no player, since
// nothing here depends on who is looking.
std::string CLandProvincePanel::SecondRolloverText(int32_t x, int32_t y) {
  CProvince* province = SelectedProvince();
  if (!province) return {};
  // 1.
  if (!province->GetDivision() && GetLevyArea().HitTest(x, y)) {
    std::string text;
    province->GetCurrentRegimentSize().Describe(text, false);
    return text;
  }
  // 2.
  for (int32_t i = ImprovementTypeCount - 1; i >= 0; --i) {
    const CImprovement* improvement = GetImprovement(i);
    if (!improvement || !improvement->HitTest(x, y)) continue;
    // While the build menu is open, a buildable improvement describes what building it here means;
    // otherwise a standing one lists its lasting effects.
    if (IsBuildMenuOpen() && province->CanBuild(i)) return improvement->GetInfoText(*province);
    if (province->HasImprovement(i) && !province->IsImprovementSuperseded(i))
      return improvement->GetLastingEffectsText();
  }
  // 3. - 5.
  if (GetTerrainPicture(province->GetTerrain()).HitTest(x, y)) return {};
  // Unlike in RolloverText, a siege does not suppress this text or that of the modifier icons; it
  // silences the estate rows alone.
  if (GetPillageButton().HitTest(x, y)) return Text("PILLAGE_DRO");
  if (CListBox* icons = GetModifierIcons(); icons && icons->HitTest(x, y)) return icons->SecondRolloverText({x, y});
  // 6.
  if (province->GetSiegeProgress() == 0.0f)
    for (int32_t estate = 0; estate < 4; ++estate) {
      CEstateRow& row = GetEstateRow(estate);
      if (row.GetBanner().HitTest(x, y) || row.GetButton().HitTest(x, y)) return row.SecondRolloverText(x, y);
    }
  return {};
}
