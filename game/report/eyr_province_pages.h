#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "report/eyr_table_page.h"

// Each county of our ruler's demesne: income, culture, religion, the four estates' loyalty and
// privileges, and its effects.
class CEyrDemesnePage : public CEyrDemesneListPage {
public:
  static constexpr int32_t PageNumber = 5;
  static constexpr size_t EffectsColumn = 12;
  CEyrDemesnePage();

  std::string GetRolloverText(CEyrRow& row, int32_t x, int32_t y, size_t column) override;

protected:
  void AddCells(CEyrRow& row, CProvince& province) override;
  size_t RowCapacity() const override { return 13; }
};

// Which improvements stand in each county of our ruler's demesne: a "+" under each one it has. Criminal
// improvements are never shown.
class CEyrBuildingsPage : public CEyrDemesneListPage {
public:
  static constexpr int32_t PageNumber = 6;
  static constexpr int32_t ImprovementTypes = 44;
  static constexpr const char* Built = "+";
  // A grey colour escape with nothing after it; it sorts before "+".
  static constexpr const char* NotBuilt = "%333";
  CEyrBuildingsPage();

protected:
  void AddCells(CEyrRow& row, CProvince& province) override;
  size_t RowCapacity() const override { return 45; }
};

// The levy of each county of our ruler's demesne: the unit its raised division serves in, and per troop
// type what it can still raise out of its full levy.
class CEyrManpowerPage : public CEyrDemesneListPage {
public:
  static constexpr int32_t PageNumber = 7;
  CEyrManpowerPage();

protected:
  void AddCells(CEyrRow& row, CProvince& province) override;
  size_t RowCapacity() const override { return 9; }
};

// Every division of our country's units with its troops, and their totals. A double click selects the
// division's unit.
class CEyrArmiesPage : public CEyrKeyedPage {
public:
  static constexpr int32_t PageNumber = 8;
  CEyrArmiesPage();

  void Fill() override;
  bool HasTotalsRow() override { return true; }
  void OnRowClicked(CEyrRow& row) override;
};

// The troop types in the order of the report's troop columns.
inline constexpr int32_t EyrTroopOrder[7] = {0, 1, 2, 5, 4, 3, 6};
