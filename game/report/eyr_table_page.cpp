/*
 * Looks up the locally played country and its ruler, and fills the demesne tables: Fill() takes
 * the ids in demesne order, lets the derived page add the cells, then stores the province id that
 * a double click later resolves.
 */
#include "report/eyr_table_page.h"

#include "core/text_database.h"
#include "country/country.h"
#include "map/province.h"
#include "report/eyr_row_actions.h"
#include "ui/main_interface.h"

CCountry* EyrOurCountry() { return GetMainInterface(); }

CCharacter* EyrOurRuler() {
  CCountry* country = EyrOurCountry();
  return country ? country->GetRuler() : nullptr;
}

const char* EyrText(const char* key) { return TextDatabase().GetText(key); }

CEyrKeyedPage::CEyrKeyedPage(const char* titleKey, int32_t page) : CEyrPage(EyrText(titleKey), 600) {
  pageNumber = page;
}

void CEyrDemesneListPage::Fill() {
  if (const CCountry* country = EyrOurCountry())
    for (uint32_t id : country->GetRulerDemesne()) {
      CProvince* province = GetProvince(int32_t(id));
      // An id without a province gives no row. FinishFill() below still runs, even when there is
      // no country.
      if (!province) continue;
      auto row = MakeRow(RowCapacity());
      AddCells(*row, *province);
      row->provinceId = int32_t(id);
      AppendRow(std::move(row));
    }
  FinishFill();
}

void CEyrDemesneListPage::OnRowClicked(CEyrRow& row) { EyrRowActions::ShowProvince(row); }
