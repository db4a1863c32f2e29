#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

class CEyrRow;

// The standard actions of a double-clicked row, and the rollover rules of the table pages. A row keeps
// only its target's handle or its province id, resolved again here; a row whose object is gone does
// nothing.
namespace EyrRowActions {
// The character's sheet, after the report is closed.
void ShowCharacter(const CEyrRow& row);
// The province selected, its land panel with history, the map on its town and redrawn, the report closed.
void ShowProvince(const CEyrRow& row);
// The unit alone in the selection with its panel, the map on its location's town and redrawn, the report
// closed.
void ShowUnit(const CEyrRow& row);

// The rollover text of the widget in the named column under the point; empty in other columns.
std::string WidgetRollover(CEyrRow& row, int32_t x, int32_t y, size_t column, size_t widgetColumn);
// The character pages' rule: nothing unless the target is a character; the traits column as a widget,
// the loyalty column the character's explanation of its monthly loyalty change.
std::string CharacterRollover(CEyrRow& row, int32_t x, int32_t y, size_t column, size_t traitsColumn,
                              size_t loyaltyColumn);
}  // namespace EyrRowActions

// The map and interface steps the actions take, in their order; the program's own unless a test wraps
// them to watch.
struct CEyrRowSteps {
  std::function<void(int32_t province)> selectProvince;
  std::function<void(int32_t panel, uint8_t noHistory)> showPanel;
  std::function<void(int32_t x, int32_t y)> setMapScroll;
  std::function<void()> invalidateMap;
  std::function<void()> closeReport;
};

CEyrRowSteps& EyrRowSteps();
// The program's own steps back.
void ResetEyrRowSteps();
