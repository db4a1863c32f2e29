#pragma once

// The full-size world that optimised bench builds lay out beside the sample world (the target
// bench_world_files), for the benches that play on it.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "country/country.h"
#include "gfx/display_manager.h"
#include "map/province.h"
#include "platform/window.h"
#include "screen_game.h"

inline std::filesystem::path FullSizeWorld() { return VORDANE_BENCH_WORLD; }

inline bool FullSizeWorldMissing(benchmark::State& state) {
  if (std::filesystem::exists(FullSizeWorld() / "scenarios" / "bench_world.qzg")) return false;
  state.SkipWithError("no full-size world: build the target bench_world_files in a Release bench build");
  return true;
}

// The top liege holding the most provinces through its realm's owners, in the world loaded now.
inline uint32_t LargestRealm() {
  std::vector<uint32_t> provinces(CountryTagCount);
  for (int32_t id = 1; id <= MaxProvinceId; ++id)
    if (CProvince* province = GetProvince(id); province && province->GetOwner())
      if (CCountry* top = province->GetOwner()->GetTopLiege()) ++provinces[top->GetCountryId() % CountryTagCount];
  return uint32_t(std::max_element(provinces.begin(), provinces.end()) - provinces.begin());
}

// The largest realm of the full-size world, found by a first game without a player on a display of its
// own (make it before the caller's display).
inline uint32_t FindLargestRealm() {
  NullWindow window;
  CDisplayManager display(true, &window);
  CDisplayManager::SetMode(1024, 768, 16, true);
  ScreenGame unplayed(0, false, FullSizeWorld(), "scenarios\\bench_world.qzg");
  return LargestRealm();
}
