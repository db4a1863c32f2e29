#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "core/text_database.h"
#include "country/country_tag.h"
#include "map/map_hooks.h"
#include "map/map_loading.h"
#include "map/path_search.h"
#include "map/province.h"
#include "map/province_table.h"
#include "map/terrain.h"
#include "world_tables.h"

// Every new game reads the 1,004 rows of db\province.csv again; goal: under 10 ms.
static void BM_ProvinceTablePass(benchmark::State& state) {
  WorldTablesFolder folder;
  TextDatabase().Load(0);
  LoadCountryTags();
  CreateProvinceArray();
  OpenProvinceTable();
  for (auto _ : state) {
    LoadProvinces();
    benchmark::DoNotOptimize(GetProvince(MaxProvinceId)->GetId());
  }
  CloseProvinceTable();
  FreeProvinceArray();
}
BENCHMARK(BM_ProvinceTablePass)->Unit(benchmark::kMillisecond);

// Start-up's load of the sample world's map: boxes, neighbours, id grid, the three light-map levels,
// colour scales and the province rows; goal: under 20 ms.
static void BM_SampleMapLoad(benchmark::State& state) {
  WorldTablesFolder folder;
  TextDatabase().Load(0);
  LoadTerrainTable();
  LoadCountryTags();
  for (auto _ : state) {
    LoadMapTables();
    benchmark::DoNotOptimize(GetProvince(103)->GetNeighbourCount());
    FreeMapTables();
  }
}
BENCHMARK(BM_SampleMapLoad)->Unit(benchmark::kMillisecond);

// A synthetic map for the path search: cols x rows land provinces (ids from 1, row by row) at
// jittered points spaced dx by dy from (x0, y0), each linked to its east, south and south-east
// neighbours both ways, so most have six as on a real map; terrains mixed, some links across rivers.
// The rest of the 1,004 rows are ocean placeholders.
namespace {

class PathGrid {
public:
  PathGrid(int cols, int rows, int x0, int y0, int dx, int dy) : cols_(cols), rows_(rows) {
    static const char* kTerrains[] = {"plains", "forest", "hills", "plains", "march", "mountain", "plains"};
    std::string table = "id;name;label;region;area;port;terrain;climate;culture;value\r\n";
    for (int id = 0; id < ProvinceRowCount; ++id) {
      const int i = id - 1;
      const bool land = id >= 1 && id <= cols * rows;
      const int x = land ? x0 + (i % cols) * dx + (i * 37) % (dx / 4) : 0;
      const int y = land ? y0 + (i / cols) * dy + (i * 53) % (dy / 4) : 0;
      table += std::to_string(id) + ";P" + std::to_string(id) + ";l;r;a;0;" + (land ? kTerrains[i % 7] : "ocean") +
               ";Temperate;frankish;4;;;;;;" + std::to_string(x) + ";" + std::to_string(y) + ";" + std::to_string(x) +
               ";" + std::to_string(y) + ";0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0\r\n";
    }
    std::ofstream("db/province.csv", std::ios::binary) << table;
    LoadTerrainTable();
    CreateProvinceArray();
    OpenProvinceTable();
    ReadProvinceRows();
    std::vector<std::vector<CAdjacency>> links(size_t(cols * rows) + 1);
    const auto link = [&](int a, int b, uint32_t river) {
      links[size_t(a)].push_back({uint32_t(b), river, 0});
      links[size_t(b)].push_back({uint32_t(a), river, 0});
    };
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < cols; ++c) {
        const int id = Id(c, r);
        if (c + 1 < cols) link(id, Id(c + 1, r), id % 11 == 0 ? 1 : 0);
        if (r + 1 < rows) link(id, Id(c, r + 1), 0);
        if (c + 1 < cols && r + 1 < rows) link(id, Id(c + 1, r + 1), 0);
      }
    for (int id = 1; id <= cols * rows; ++id) {
      std::vector<CAdjacency>& ns = links[size_t(id)];
      std::sort(ns.begin(), ns.end(),
                [](const CAdjacency& a, const CAdjacency& b) { return a.neighbour < b.neighbour; });
      GetProvince(id)->SetNeighbourCount(int32_t(ns.size()), int32_t(ns.size()));
      for (size_t k = 0; k < ns.size(); ++k) GetProvince(id)->SetAdjacency(int32_t(k), ns[k]);
    }
    // The units issue answers for real units; here every army may go everywhere.
    MapHooks().mayEnter = [](CUnit*, const CProvince*) { return true; };
  }
  ~PathGrid() {
    MapHooks() = {};
    CloseProvinceTable();
    FreeProvinceArray();
  }
  int Id(int col, int row) const { return row * cols_ + col + 1; }
  CProvince* At(int col, int row) const { return GetProvince(Id(col, row)); }
  int Cols() const { return cols_; }
  int Rows() const { return rows_; }

private:
  int cols_;
  int rows_;
};

void FindPaths(benchmark::State& state, const PathGrid& grid) {
  CLandPathSearch search;
  CProvince* start = grid.At(0, 0);
  CProvince* goal = grid.At(grid.Cols() - 1, grid.Rows() - 1);
  if (!search.FindPath(nullptr, start, goal)) state.SkipWithError("no path");
  for (auto _ : state) {
    search.FindPath(nullptr, start, goal);
    benchmark::DoNotOptimize(search.Count());
  }
}

}  // namespace

// An army's route across the sample continent, from 105 on the west coast over the strait to 753 in
// the far east (12 steps); goal: under 20 us.
static void BM_LandPathAcrossContinent(benchmark::State& state) {
  WorldTablesFolder folder;
  TextDatabase().Load(0);
  LoadTerrainTable();
  LoadCountryTags();
  LoadMapTables();
  // The units issue answers for real armies; these keep to land.
  MapHooks().mayEnter = [](CUnit*, const CProvince* p) { return !IsWaterTerrain(p->GetTerrain()); };
  CLandPathSearch search;
  CProvince* start = GetProvince(105);
  CProvince* goal = GetProvince(753);
  if (!search.FindPath(nullptr, start, goal)) state.SkipWithError("no path");
  for (auto _ : state) {
    search.FindPath(nullptr, start, goal);
    benchmark::DoNotOptimize(search.Count());
  }
  MapHooks() = {};
  FreeMapTables();
}
BENCHMARK(BM_LandPathAcrossContinent)->Unit(benchmark::kMicrosecond);

// The worst the real map allows: every one of the 1,003 provinces on a 59 x 17 grid over the whole
// map, corner to corner; goal: under 300 us.
static void BM_LandPathCornerToCorner(benchmark::State& state) {
  WorldTablesFolder folder;
  PathGrid grid(59, 17, 40, 60, 160, 350);
  FindPaths(state, grid);
}
BENCHMARK(BM_LandPathCornerToCorner)->Unit(benchmark::kMicrosecond);
