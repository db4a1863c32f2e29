/*
 * Fills the report tables on our ruler's counties and on our country's divisions. A constructor
 * lays out the columns; rows come later and must add their cells in that same order, since a cell
 * belongs to a heading by its position alone. For the county tables the base class's Fill() walks
 * the demesne and calls AddCells() per province, while the armies table walks units and divisions
 * itself. The troop columns also need TroopKeys and EyrTroopOrder to stay in step.
 */
#include "report/eyr_province_pages.h"

#include "core/culture.h"
#include "country/country.h"
#include "map/four_estates.h"
#include "map/improvement.h"
#include "map/province.h"
#include "military/division.h"
#include "military/military_composition.h"
#include "military/unit.h"
#include "military/unit_list.h"
#include "report/eyr_picture_cells.h"
#include "report/eyr_row_actions.h"

namespace {

// Headings in display order, paired by index with EyrTroopOrder, which gives the troop type to
// read. The fourth heading, EYR_ARCHERS, thus shows type 5 and the sixth, EYR_PIKEMEN, type 3;
// reordering one array alone would put figures under the wrong names.
constexpr const char* TroopKeys[7] = {"EYR_HEAVCAV", "EYR_LIGHCAV", "EYR_ARCHCAV", "EYR_ARCHERS",
                                      "EYR_HEAVINF", "EYR_PIKEMEN", "EYR_MILITIA"};
constexpr int32_t EffectsWidth = 80;

// A text stored whole, its own colour escape included.
class CEyrWholeTextCell : public CEyrTextCell {
public:
  explicit CEyrWholeTextCell(const char* whole) { SetWhole(whole); }
};

void AddText(CEyrRow& row, const char* text) { row.AddCell(std::make_unique<CEyrTextCell>(text)); }

void AddEstates(CEyrRow& row, const CFourEstates& estates) {
  // The order matches the four estate headings, which appear once for loyalty and once for
  // privileges. A share of 0.25 is passed on as 25.
  for (float share : {estates.GetNobles(), estates.GetClergy(), estates.GetBurghers(), estates.GetPeasants()})
    row.AddCell(std::make_unique<CEyrPercentCell>(share * 100.0f));
}

// The unit that holds the province's raised division; null when none is raised, it is gone or in no unit.
const CUnit* MobilizedUnit(CProvince& province) {
  if (province.GetDivisionId() == NullObjectId) return nullptr;
  // The cast gives null for a missing object as well as for one that is not a division, so both
  // count as no unit.
  const auto* division = dynamic_cast<const CDivision*>(province.GetDivision());
  return division ? division->unit : nullptr;
}

}  // namespace

CEyrDemesnePage::CEyrDemesnePage() : CEyrDemesneListPage("EYR_OURDEMESNE", PageNumber) {
  AddKeyColumn("EYR_T_PROVINCE", 110);
  AddKeyColumn("EYR_INCOME", 32);
  AddKeyColumn("EYR_CULTURE", 70);
  // Religion and the eight estate columns take indices 3 to 11, which puts the effects at 12, the
  // value of EffectsColumn.
  for (const char* key : {"EYR_RELIGION", "EYR_NOBLES_L", "EYR_CLERGY_L", "EYR_BURGHERS_L", "EYR_PEASANTS_L",
                          "EYR_NOBLES", "EYR_CLERGY", "EYR_BURGHERS", "EYR_PEASANTS"})
    AddKeyColumn(key, 0);
  AddKeyColumn("EYR_EFFECTS", 90);
}

void CEyrDemesnePage::AddCells(CEyrRow& row, CProvince& province) {
  AddText(row, province.GetName());
  row.AddCell(std::make_unique<CEyrMoneyCell>(province.GetBaseValue()));
  AddText(row, CultureDisplayName(province.GetCulture()));
  AddText(row, ReligionDisplayName(province.GetReligion()));
  AddEstates(row, province.GetLoyalty());
  AddEstates(row, province.GetPrivileges());
  row.AddCell(std::make_unique<CEyrEffectsCell>(province.GetEffectSet(), EffectsWidth));
}

std::string CEyrDemesnePage::GetRolloverText(CEyrRow& row, int32_t x, int32_t y, size_t column) {
  return EyrRowActions::WidgetRollover(row, x, y, column, EffectsColumn);
}

CEyrBuildingsPage::CEyrBuildingsPage() : CEyrDemesneListPage("EYR_BUILDINGS", PageNumber) {
  AddKeyColumn("EYR_T_PROVINCE", 60);
  for (int32_t type = 0; type < ImprovementTypes; ++type)
    if (!IsCriminalImprovement(type)) AddSymbolColumn(type + 1, 22, nullptr);
}

void CEyrBuildingsPage::AddCells(CEyrRow& row, CProvince& province) {
  AddText(row, province.GetName());
  // The filter must be the same as in the constructor, or the marks would shift under other
  // improvements' symbols. An improvement that is not there still gets a cell for the same reason.
  for (int32_t type = 0; type < ImprovementTypes; ++type)
    if (!IsCriminalImprovement(type)) {
      if (province.HasImprovement(type))
        AddText(row, Built);
      else
        row.AddCell(std::make_unique<CEyrWholeTextCell>(NotBuilt));
    }
}

CEyrManpowerPage::CEyrManpowerPage() : CEyrDemesneListPage("EYR_MANPOWER", PageNumber) {
  AddKeyColumn("EYR_T_PROVINCE", 110);
  AddKeyColumn("EYR_MOBILIZED", 130);
  for (const char* key : TroopKeys) AddKeyColumn(key, 0);
}

void CEyrManpowerPage::AddCells(CEyrRow& row, CProvince& province) {
  AddText(row, province.GetName());
  const CUnit* unit = MobilizedUnit(province);
  AddText(row, unit ? unit->GetName() : "");
  const CMilitaryComposition& available = province.GetCurrentRegimentSize();
  const CMilitaryComposition& full = province.GetMaximumRegimentSize();
  for (int32_t type : EyrTroopOrder)
    row.AddCell(std::make_unique<CEyrRatioCell>(available.GetValue(type), full.GetValue(type)));
}

CEyrArmiesPage::CEyrArmiesPage() : CEyrKeyedPage("EYRARMIES", PageNumber) {
  AddKeyColumn("EYRANAME", 160);
  AddKeyColumn("EYRUNIT", 100);
  AddKeyColumn("EYRAPROV", 100);
  for (const char* key : TroopKeys) AddKeyColumn(key, 0);
}

void CEyrArmiesPage::Fill() {
  if (CCountry* country = EyrOurCountry())
    for (auto* node = country->GetUnits().GetHeadNode(); node; node = node->next) {
      CUnit* unit = node->element;
      if (!unit) continue;
      const CProvince* location = unit->GetLocation();
      for (auto* entry = unit->GetDivisions().GetHeadNode(); entry; entry = entry->next) {
        const CDivision* division = entry->element;
        if (!division) continue;
        // Three texts and seven troop counts make the ten cells. A unit without divisions gives no
        // row.
        auto row = MakeRow(10);
        AddText(*row, division->GetName());
        AddText(*row, unit->GetName());
        AddText(*row, location ? location->GetName() : "");
        const CMilitaryComposition strength = division->GetStrength();
        for (int32_t type : EyrTroopOrder) row->AddCell(std::make_unique<CEyrIntCell>(int32_t(strength.GetValue(type))));
        // Divisions of one unit share this target, so a double click on any of their rows selects
        // the same unit.
        row->SetTarget(unit->GetId());
        AppendRow(std::move(row));
      }
    }
  FinishFill();
}

void CEyrArmiesPage::OnRowClicked(CEyrRow& row) { EyrRowActions::ShowUnit(row); }
