#pragma once

// The full-size world played as its largest realm with the end-of-year report made and its pages
// created, for the benches of the report's pages and its drawing.

#include <memory>

#include "events/event_catalogue.h"
#include "events/simple_event.h"
#include "full_size_world.h"
#include "report/eyr_page.h"
#include "report/eyr_window.h"
#include "report/report_hooks.h"

class FullSizeReport {
public:
  FullSizeReport()
      : played_(FindLargestRealm()), slots_(), game_(played_, FullSizeWorld(), "scenarios\\bench_world.qzg") {
    CSimpleEvent started(_CQZEVT_GAME_STARTED_, BroadcastObjectId);
    if (CMainInterface* face = GetMainInterface()) face->HandleEvent(started);
    window = GetEyrWindow();
  }
  ~FullSizeReport() {
    if (window) window->Close();
    ReportHooks() = CReportHooks();
  }
  FullSizeReport(const FullSizeReport&) = delete;
  FullSizeReport& operator=(const FullSizeReport&) = delete;

  // The table page of the global number, or null.
  CEyrPage* Page(int32_t n) const { return window ? dynamic_cast<CEyrPage*>(window->GetPage(n)) : nullptr; }

  CEyrWindow* window = nullptr;

private:
  // Filled before the game makes its main interface, and with it the report.
  struct Slots {
    Slots() { FillReportSlots(); }
  };
  uint32_t played_;
  Slots slots_;
  PlayedScreen game_;
};
