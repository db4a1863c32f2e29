#pragma once

#include <cstdint>
#include <vector>

#include "report/eyr_page.h"

class CCharacter;
class CCountry;
class CProvince;

// The locally played country (the main interface) and its ruler; null outside a game or without one.
CCountry* EyrOurCountry();
CCharacter* EyrOurRuler();
// The text of a key of the text database.
const char* EyrText(const char* key);

// A report table whose title and column labels are keys of the text database.
class CEyrKeyedPage : public CEyrPage {
public:
  CEyrKeyedPage(const char* titleKey, int32_t page);

protected:
  // The label of the key, no hint.
  void AddKeyColumn(const char* key, int32_t minimumWidth) { AddColumn(EyrText(key), minimumWidth, nullptr); }
};

// A page with one row per county our ruler holds, in his demesne's order; each row keeps the province id
// and a double click shows that province.
class CEyrDemesneListPage : public CEyrKeyedPage {
public:
  using CEyrKeyedPage::CEyrKeyedPage;

  void Fill() override;
  void OnRowClicked(CEyrRow& row) override;

protected:
  virtual void AddCells(CEyrRow& row, CProvince& province) = 0;
  virtual size_t RowCapacity() const = 0;
};
