/*
 * Holds the single CReportHooks object, built on the first call.
 */
#include "report/report_hooks.h"

#include "report/eyr_page.h"

CReportHooks& ReportHooks() {
  static CReportHooks hooks;
  return hooks;
}
