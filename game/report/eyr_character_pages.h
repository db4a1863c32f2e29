#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "report/eyr_table_page.h"

class CCharacter;

// A table of characters, one row each, with the columns of one of three sets:
// court (last name, sex and loyalty), realm (country in place of the last name) or brides (both names,
// the country, no sex nor loyalty). A double click shows the row's character on the sheet.
class CEyrCharacterPage : public CEyrKeyedPage {
public:
  enum ColumnSet { Court, Realm, Brides };

  CEyrCharacterPage(const char* titleKey, ColumnSet set, int32_t page);

  void Fill() override;
  void OnRowClicked(CEyrRow& row) override;
  std::string GetRolloverText(CEyrRow& row, int32_t x, int32_t y, size_t column) override;

protected:
  // The characters of the page, in row order.
  virtual std::vector<CCharacter*> Select() = 0;

private:
  void AddRow(CCharacter& character);

  ColumnSet set_;
};

// Everyone at our court, in the court's order.
class CEyrCourtPage : public CEyrCharacterPage {
public:
  static constexpr int32_t PageNumber = 0;
  CEyrCourtPage();

protected:
  std::vector<CCharacter*> Select() override;
};

// The living members of our ruler's dynasty whose country has a ruler.
class CEyrDynastyPage : public CEyrCharacterPage {
public:
  static constexpr int32_t PageNumber = 1;
  CEyrDynastyPage();

protected:
  std::vector<CCharacter*> Select() override;
};

// The living, landed characters of our top liege's realm.
class CEyrRulersPage : public CEyrCharacterPage {
public:
  static constexpr int32_t PageNumber = 2;
  CEyrRulersPage();

protected:
  std::vector<CCharacter*> Select() override;
};

// Our ruler's vassals that still resolve, in his list's order.
class CEyrVassalsPage : public CEyrCharacterPage {
public:
  static constexpr int32_t PageNumber = 3;
  CEyrVassalsPage();

protected:
  std::vector<CCharacter*> Select() override;
};

// Living, adult, unmarried catholic or orthodox women of a ruled country, anywhere in the world.
class CEyrBridesPage : public CEyrCharacterPage {
public:
  static constexpr int32_t PageNumber = 4;
  CEyrBridesPage();

protected:
  std::vector<CCharacter*> Select() override;
};
