// The end-of-year report's table pages filled from the full-size world played as its largest realm: each
// page made anew from the game as it is each time it is shown (its rows built, sorted and its first row
// put back in view), then dropped as on leaving it. Goals: under 10 ms a page; the possible inheritances
// (an heir search for every held title) under 50 ms; the relations of every other landed realm (about
// 1,400 rows) under 10 ms.
#include <benchmark/benchmark.h>

#include <memory>

#include "report_world.h"

namespace {

// One game for every page: loading the full-size world takes far longer than the pages.
FullSizeReport* SharedReport() {
  static const std::unique_ptr<FullSizeReport> report = std::make_unique<FullSizeReport>();
  return report.get();
}

}  // namespace

static void BM_ReportPageFillFullSizeWorld(benchmark::State& state) {
  if (FullSizeWorldMissing(state)) return;
  CEyrPage* page = SharedReport()->Page(int32_t(state.range(0)));
  if (!page) return state.SkipWithError("no report pages");
  state.SetLabel(page->GetTitle());
  size_t rows = 0;
  for (auto _ : state) {
    page->Fill();
    state.PauseTiming();
    rows = page->GetRows().Count();
    page->Hide();
    state.ResumeTiming();
  }
  state.counters["rows"] = double(rows);
}
BENCHMARK(BM_ReportPageFillFullSizeWorld)->DenseRange(0, 12)->Unit(benchmark::kMillisecond);
