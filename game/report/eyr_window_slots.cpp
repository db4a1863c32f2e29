/*
 * Owns the one report window and plugs it into the slots through which the interface, the screen
 * root, the country code and the message log reach it. The lambdas capture nothing and look the
 * window up when they are called, so the slots can be filled before a window exists and do nothing
 * once it is destroyed. The same call registers makers for thirteen pages.
 */
#include "country/country_handler_hooks.h"
#include "gfx/screen_root_hooks.h"
#include "report/eyr_character_pages.h"
#include "report/eyr_province_pages.h"
#include "report/eyr_title_pages.h"
#include "report/eyr_window.h"
#include "report/report_hooks.h"
#include "ui/main_interface.h"
#include "ui/ui_hooks.h"

namespace {

std::unique_ptr<CEyrWindow>& Window() {
  static std::unique_ptr<CEyrWindow> window;
  return window;
}

template <typename Page>
void FillPage() {
  // The page's own number picks the slot, so the order of the calls in FillReportSlots carries no
  // meaning.
  ReportHooks().makePage[Page::PageNumber] = [] { return std::make_unique<Page>(); };
}

}  // namespace

CEyrWindow* GetEyrWindow() { return Window().get(); }

void FillReportSlots() {
  FillPage<CEyrCourtPage>();
  FillPage<CEyrDynastyPage>();
  FillPage<CEyrRulersPage>();
  FillPage<CEyrVassalsPage>();
  FillPage<CEyrBridesPage>();
  FillPage<CEyrDemesnePage>();
  FillPage<CEyrBuildingsPage>();
  FillPage<CEyrManpowerPage>();
  FillPage<CEyrArmiesPage>();
  FillPage<CEyrInheritancePage>();
  FillPage<CEyrTitlesPage>();
  FillPage<CEyrClaimsPage>();
  FillPage<CEyrRelationsPage>();
  CMainInterfaceHooks& hooks = MainInterfaceHooks();
  // The new window is built in full before the assignment destroys an old one, so for a moment two
  // can exist.
  hooks.createReport = [] { Window() = std::make_unique<CEyrWindow>(); };
  hooks.destroyReport = [] { Window().reset(); };
  hooks.reportInput = [](CQZEvent& event) { return Window() ? Window()->HandleEvent(event) : 0; };
  hooks.reportDraw = [](int32_t layer) {
    if (Window()) Window()->Draw(layer);
  };
  hooks.openReport = [] {
    if (Window()) Window()->Open();
  };
  hooks.reportOpen = [] { return IsReportOpen(); };
  hooks.createReportPages = [] {
    // Pages are made once per window; a repeated call leaves before the year-end notice as well.
    if (!Window() || Window()->PagesCreated()) return;
    Window()->CreatePages();
    Window()->NotifyYearEnd();
  };
  hooks.reportDoubleClick = [](int32_t x, int32_t y) {
    if (Window()) Window()->OnDoubleClick(x, y);
  };
  hooks.reportInstantText = [](int32_t x, int32_t y) { return Window() ? Window()->GetHintText(x, y) : std::string(); };
  hooks.reportDelayedText = [](int32_t x, int32_t y) {
    return Window() ? Window()->GetSecondHintText(x, y) : std::string();
  };
  ScreenRootHooks().reportOpen = [] { return IsReportOpen(); };
  // The country passes the old id first; the report takes the new one first.
  CountryHandlerHooks().replaceReportCountry = [](uint32_t oldId, uint32_t newId) {
    if (GetMainInterface() && Window()) Window()->OnCountryTagChanged(newId, oldId);
  };
  UiHooks().addReportHistoryLine = [](const char* line) {
    if (Window()) Window()->AddHistoryLine(line);
  };
}
