/*
 * Carries out a double click on a report row and answers rollovers for its widgets and loyalty
 * column. Each action looks its object up first and returns before changing anything if that
 * fails. Map moves and closing the report go through the replaceable set in EyrRowSteps(), while
 * the unit selection, its panel and the character sheet are driven directly.
 */
#include "report/eyr_row_actions.h"

#include "character/character.h"
#include "core/registry.h"
#include "gfx/list_box.h"
#include "map/map_view.h"
#include "map/province.h"
#include "military/unit.h"
#include "military/unit_list.h"
#include "report/eyr_page.h"
#include "report/eyr_window.h"
#include "ui/character_sheet.h"
#include "ui/main_interface.h"
#include "ui/ui_hooks.h"

namespace {

CEyrRowSteps ProgramSteps() {
  CEyrRowSteps steps;
  steps.selectProvince = [](int32_t province) { CMapCamera::SelectProvince(province); };
  steps.showPanel = [](int32_t panel, uint8_t noHistory) {
    if (CMainInterface* main = GetMainInterface()) main->ShowPanel(panel, noHistory);
  };
  steps.setMapScroll = [](int32_t x, int32_t y) { CMapCamera::SetMapScroll(x, y); };
  steps.invalidateMap = [] { CMapCamera::InvalidateMap(); };
  steps.closeReport = [] {
    if (CEyrWindow* window = GetEyrWindow()) window->Close();
  };
  return steps;
}

// Goes through EyrRowSteps() so that a replaced setMapScroll also sees the moves made here.
void ScrollToTown(const CProvince& province) {
  const CPoint town = province.GetTownPosition();
  EyrRowSteps().setMapScroll(town.x, town.y);
}

CCharacter* TargetCharacter(const CEyrRow& row) { return dynamic_cast<CCharacter*>(ResolveObjectId(row.target)); }

}  // namespace

CEyrRowSteps& EyrRowSteps() {
  // Built on the first call and then shared by reference, so a replaced step stays in force until
  // ResetEyrRowSteps().
  static CEyrRowSteps steps = ProgramSteps();
  return steps;
}

void ResetEyrRowSteps() { EyrRowSteps() = ProgramSteps(); }

namespace EyrRowActions {

void ShowCharacter(const CEyrRow& row) {
  CCharacter* character = TargetCharacter(row);
  if (!character) return;
  // The character is already resolved, so nothing more is read from the row once the report
  // closes.
  EyrRowSteps().closeReport();
  if (CCharacterSheet* sheet = GetCharacterSheet()) {
    sheet->ShowCharacter(*character);
    sheet->Open();
  }
}

void ShowProvince(const CEyrRow& row) {
  const CProvince* province = GetProvince(row.provinceId);
  if (!province) return;
  const CEyrRowSteps& steps = EyrRowSteps();
  steps.selectProvince(row.provinceId);
  steps.showPanel(5, 0);
  ScrollToTown(*province);
  steps.invalidateMap();
  steps.closeReport();
}

void ShowUnit(const CEyrRow& row) {
  auto* unit = dynamic_cast<CUnit*>(FindDynamicObject(row.target));
  CMainInterface* main = GetMainInterface();
  // Both are checked before the old selection is cleared, so a vanished unit leaves it as it was.
  if (!unit || !main) return;
  main->GetSelection().ClearSelection();
  main->SelectUnit(unit);
  main->ShowUnitPanel(1);
  if (const CProvince* location = unit->GetLocation()) ScrollToTown(*location);
  EyrRowSteps().invalidateMap();
  EyrRowSteps().closeReport();
}

std::string WidgetRollover(CEyrRow& row, int32_t x, int32_t y, size_t column, size_t widgetColumn) {
  // The range test must come before At(). A slot within range may still be empty; that, or a
  // widget other than a list box, gives an empty text.
  if (column != widgetColumn || column >= row.cells.Capacity()) return {};
  CEyrCell* cell = row.cells.At(column);
  auto* box = cell ? dynamic_cast<CListBox*>(cell->GetWidget()) : nullptr;
  return box ? box->RolloverText(CPoint{x, y}) : std::string();
}

std::string CharacterRollover(CEyrRow& row, int32_t x, int32_t y, size_t column, size_t traitsColumn,
                              size_t loyaltyColumn) {
  CCharacter* character = TargetCharacter(row);
  if (!character) return {};
  if (column == traitsColumn) return WidgetRollover(row, x, y, column, traitsColumn);
  if (column == loyaltyColumn) {
    const auto& text = UiHooks().loyaltyChangeText;
    return text ? text(*character) : std::string();
  }
  return {};
}

}  // namespace EyrRowActions
