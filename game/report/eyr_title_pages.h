#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "report/eyr_table_page.h"

class CCharacter;

// A table whose rows each name a character that a double click shows on the sheet.
class CEyrTitleTablePage : public CEyrKeyedPage {
public:
  using CEyrKeyedPage::CEyrKeyedPage;
  void OnRowClicked(CEyrRow& row) override;
};

// Every held title that a member of our ruler's dynasty stands to inherit: his first place among the
// holder's heirs.
class CEyrInheritancePage : public CEyrTitleTablePage {
public:
  static constexpr int32_t PageNumber = 9;
  CEyrInheritancePage();
  void Fill() override;
};

// Our ruler's titles, counties too, with the claims on each.
class CEyrTitlesPage : public CEyrTitleTablePage {
public:
  static constexpr int32_t PageNumber = 10;
  static constexpr size_t ClaimsColumn = 2;
  CEyrTitlesPage();
  void Fill() override;
  std::string GetRolloverText(CEyrRow& row, int32_t x, int32_t y, size_t column) override;
};

// Our ruler's claims, then those of each courtier in the court's order.
class CEyrClaimsPage : public CEyrTitleTablePage {
public:
  static constexpr int32_t PageNumber = 11;
  CEyrClaimsPage();
  void Fill() override;

private:
  void AddClaims(CCharacter& claimer);
};

// Every other live country whose ruler holds land, with our relation and whether we are at war or allied.
class CEyrRelationsPage : public CEyrTitleTablePage {
public:
  static constexpr int32_t PageNumber = 12;
  CEyrRelationsPage();
  void Fill() override;
};
