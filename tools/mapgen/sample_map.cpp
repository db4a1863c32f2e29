/*
 * Turns a text description and the province rows into a raster of province ids, then checks the
 * result against that description. The two parsers fill plain structs, which the generator hands
 * to a painter that works through the map in bands of 64 rows. Each pixel goes to the nearest seed
 * that no river hides, rivers are laid over land, and border pixels become id 0 as a band is
 * turned into runs. The encoded runs are parsed back, and the boxes and neighbour records come
 * from that parsed map. The checks read only this finished map, so they must run after generation.
 */
#include "sample_map.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <sstream>

#include "map/map_builders.h"
#include "map/map_tables.h"
#include "map/province.h"
#include "map/terrain.h"

namespace {

// Leaves out untouched on failure, so callers can keep a default for an empty or malformed field.
// The whole text must be a number: "12a" fails because strtol stops at the "a". A value too big
// for long saturates and then falls to the range test.
bool ReadInt(const std::string& text, int32_t& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  if (*end != '\0' || value < -1000000 || value > 1000000) return false;
  out = int32_t(value);
  return true;
}

// On failure out may already hold a new x or y, so a caller must drop the point when this returns
// false.
bool ReadPoint(const std::string& text, CMapPoint& out) {
  const size_t comma = text.find(',');
  return comma != std::string::npos && ReadInt(text.substr(0, comma), out.x) &&
         ReadInt(text.substr(comma + 1), out.y) && out.x >= 0 && out.x < MapWidth && out.y >= 0 && out.y < MapHeight;
}

// Takes its text by value so that it can cut one trailing colon: "12:" and "12" both read as 12.
bool ReadProvince(std::string text, int32_t& out) {
  if (!text.empty() && text.back() == ':') text.pop_back();
  return ReadInt(text, out) && out >= 1 && out <= MaxProvinceId;
}

int32_t TerrainOfName(const std::string& name) {
  // A name's position here is its terrain code, so the order must follow the terrain constants. An
  // unknown or empty name falls through to plains.
  static const char* const names[TerrainCount] = {"forest", "hills", "march", "mountain", "plains",
                                                  "desert", "ocean", "river", "sea"};
  for (int32_t code = 0; code < TerrainCount; ++code) {
    if (name == names[code]) return code;
  }
  return name == "marsh" ? TERRAIN_MARSH : TERRAIN_PLAINS;
}

bool IsLand(int32_t terrain) { return !IsWaterTerrain(terrain); }

}  // namespace

// Clears out first, then stops at the first bad line, so after a failure out still holds what was
// read before it.
bool ParseMapDescription(const std::string& text, CMapDescription& out, std::string& error) {
  out = {};
  std::istringstream lines(text);
  std::string line;
  for (int32_t number = 1; std::getline(lines, line); ++number) {
    // Without a '#', find gives npos and substr keeps the whole line. Blank and comment lines are
    // skipped below but still counted, so the number in an error matches the file.
    line = line.substr(0, line.find('#'));
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    if (w.empty()) continue;
    auto fail = [&](const char* why) {
      error = "line " + std::to_string(number) + ": " + why;
      return false;
    };
    int32_t id = 0;
    // Tested before the keyword, so a line with an unknown keyword and no valid id is reported for
    // its id.
    if (w.size() < 2 || !ReadProvince(w[1], id)) return fail("a province id 1..1003 expected");
    if (w[0] == "seed") {
      if (w.size() < 3) return fail("seed: a point x,y expected");
      for (size_t i = 2; i < w.size(); ++i) {
        // Each point on the line becomes its own seed, so one province can grow from several
        // places.
        CMapSeed seed{id, {}};
        if (!ReadPoint(w[i], seed.at)) return fail("seed: points are x,y inside the map");
        out.seeds.push_back(seed);
      }
    } else if (w[0] == "river") {
      CMapRiver river{id, 0, {}};
      // Five words are the keyword, the id, the width and two points, so each accepted river
      // yields at least one segment.
      if (w.size() < 5 || !ReadInt(w[2], river.width) || river.width < 1 || river.width > 15)
        return fail("river: a width 1..15 and two points or more expected");
      for (size_t i = 3; i < w.size(); ++i) {
        CMapPoint point;
        if (!ReadPoint(w[i], point)) return fail("river: points are x,y inside the map");
        river.points.push_back(point);
      }
      out.rivers.push_back(river);
    } else if (w[0] == "neighbours") {
      // The lookup creates the entry even when no ids follow, which records "no neighbours" as
      // distinct from "not described". A second line for the same id adds to its list.
      std::vector<int32_t>& list = out.neighbours[id];
      for (size_t i = 2; i < w.size(); ++i) {
        int32_t other = 0;
        if (!ReadProvince(w[i], other)) return fail("neighbours: province ids 1..1003 expected");
        list.push_back(other);
      }
    } else {
      return fail("seed, river or neighbours expected");
    }
  }
  return true;
}

std::vector<CMapProvinceRow> ParseProvinceRows(const std::string& csv) {
  std::vector<CMapProvinceRow> rows;
  std::istringstream lines(csv);
  std::string line;
  std::getline(lines, line);  // the heading
  // Stops at ProvinceRowCount rows. An empty line still takes a place in the result, as a row
  // whose numbers are all 0.
  while (rows.size() < size_t(ProvinceRowCount) && std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> f;
    std::istringstream fields(line);
    for (std::string field; std::getline(fields, field, ';');) f.push_back(field);
    // The last field read is the y of the fourth point, 16 + 2 * 3 = 22, hence at least 23 fields.
    // Short lines are padded with empty ones, which leave the row's zeros in place.
    f.resize(std::max<size_t>(f.size(), 23));
    CMapProvinceRow row;
    ReadInt(f[0], row.id);
    ReadInt(f[5], row.port);
    row.terrain = TerrainOfName(f[6]);
    for (size_t p = 0; p < row.points.size(); ++p) {
      ReadInt(f[15 + 2 * p], row.points[p].x);
      ReadInt(f[16 + 2 * p], row.points[p].y);
    }
    rows.push_back(row);
  }
  return rows;
}

namespace {

constexpr int32_t Block = 64;
// How far beyond a block's farthest nearest seed a river can still turn a pixel to another seed.
constexpr double RiverReach = 200;

struct Seed {
  int32_t x, y, id;
  bool land;
};

// A piece of a river's centre line, with half the river's width as radius. RectSegmentDistance
// also uses it for the sides of a rectangle, where river and radius stay 0.
struct Segment {
  double ax, ay, bx, by;
  int32_t river;
  double radius;
};

// Takes the shorter way round the map: in a map W wide, a difference of W - 10 becomes -10. It
// wraps once only, so dx must come from two columns on or near the map.
int32_t WrapDx(int32_t dx) {
  if (dx > MapWidth / 2) return dx - MapWidth;
  if (dx < -MapWidth / 2) return dx + MapWidth;
  return dx;
}

// Projects the point onto the line and clamps t to the segment's ends. For the segment 0,0 to 10,0
// the point 13,4 gives t = 1.3, clamped to 1, and so 3 * 3 + 4 * 4 = 25. A segment of zero length
// counts as a point.
double PointSegmentDistance2(double px, double py, const Segment& s) {
  const double dx = s.bx - s.ax, dy = s.by - s.ay;
  const double length2 = dx * dx + dy * dy;
  double t = length2 > 0 ? ((px - s.ax) * dx + (py - s.ay) * dy) / length2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  const double ex = s.ax + t * dx - px, ey = s.ay + t * dy - py;
  return ex * ex + ey * ey;
}

// The sign tells on which side of the line a-b the point c lies, and 0 means on the line.
double Orient(double ax, double ay, double bx, double by, double cx, double cy) {
  return (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
}

// The open segments p-q and s cross.
bool Crosses(double px, double py, double qx, double qy, const Segment& s) {
  // Each segment's ends must lie strictly on opposite sides of the other. A zero fails the test,
  // so touching an end or running along the line is no crossing.
  const double o1 = Orient(s.ax, s.ay, s.bx, s.by, px, py), o2 = Orient(s.ax, s.ay, s.bx, s.by, qx, qy);
  const double o3 = Orient(px, py, qx, qy, s.ax, s.ay), o4 = Orient(px, py, qx, qy, s.bx, s.by);
  return ((o1 < 0 && o2 > 0) || (o1 > 0 && o2 < 0)) && ((o3 < 0 && o4 > 0) || (o3 > 0 && o4 < 0));
}

// Distance from the rectangle [x0, x1] x [y0, y1] to the segment (no wrap: rivers lie on the continent).
double RectSegmentDistance(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const Segment& s) {
  auto inside = [&](double x, double y) { return x >= x0 && x <= x1 && y >= y0 && y <= y1; };
  // Catches a segment wholly inside the rectangle, which crosses no side and would otherwise get
  // its distance to the nearest one.
  if (inside(s.ax, s.ay) || inside(s.bx, s.by)) return 0;
  const Segment edges[4] = {{double(x0), double(y0), double(x1), double(y0), 0, 0},
                            {double(x1), double(y0), double(x1), double(y1), 0, 0},
                            {double(x1), double(y1), double(x0), double(y1), 0, 0},
                            {double(x0), double(y1), double(x0), double(y0), 0, 0}};
  double best = 1e18;
  // Each corner is the start of exactly one side, so the first distance covers all four corners.
  // That also gives 0 for a segment passing exactly through corners, which Crosses does not count.
  for (const Segment& e : edges) {
    if (Crosses(e.ax, e.ay, e.bx, e.by, s)) return 0;
    best = std::min(best, PointSegmentDistance2(e.ax, e.ay, s));
    best = std::min(best, PointSegmentDistance2(s.ax, s.ay, e));
    best = std::min(best, PointSegmentDistance2(s.bx, s.by, e));
  }
  return std::sqrt(best);
}

// Collects seeds and river segments when constructed, then Paint fills band_ block by block and
// turns each band into runs. It keeps a reference to the terrains, which must outlive it.
class CMapPainter {
public:
  CMapPainter(const CMapDescription& description, const std::vector<CMapProvinceRow>& rows,
              const std::vector<int32_t>& terrains)
      : terrains_(terrains), band_(size_t(MapWidth) * (Block + 1), 0) {
    // Town seeds go in before the described ones, and this order settles ties: at equal distance
    // the earlier seed wins.
    for (const CMapProvinceRow& row : rows) {
      const CMapPoint& town = row.points[0];
      if (row.id >= 1 && row.id <= MaxProvinceId && IsLand(row.terrain) && (town.x != 0 || town.y != 0))
        seeds_.push_back({town.x, town.y, row.id, true});
    }
    for (const CMapSeed& seed : description.seeds)
      seeds_.push_back({seed.at.x, seed.at.y, seed.id, IsLand(terrains_[seed.id])});
    for (const CMapRiver& river : description.rivers) {
      for (size_t i = 0; i + 1 < river.points.size(); ++i) {
        const CMapPoint a = river.points[i], b = river.points[i + 1];
        segments_.push_back({double(a.x), double(a.y), double(b.x), double(b.y), river.id, river.width / 2.0});
      }
    }
  }

  // Band by band of 64 rows, each painted with the first row of the next for its border lines.
  std::vector<std::vector<CIdRun>> Paint() {
    std::vector<std::vector<CIdRun>> rows(MapHeight);
    for (top_ = 0; top_ < MapHeight; top_ += Block) {
      for (int32_t x0 = 0; x0 < MapWidth; x0 += Block) PaintBlock(x0, top_);
      AddBorderedRuns(rows);
    }
    return rows;
  }

private:
  void PaintBlock(int32_t x0, int32_t y0) {
    // Both ends are inclusive, and y1 takes in the first row of the next band, so the block at y0
    // = 0 covers rows 0 to 64. Columns need no such extra, as the whole width is painted before
    // borders are drawn.
    const int32_t x1 = std::min(x0 + Block, MapWidth) - 1, y1 = std::min(y0 + Block, MapHeight - 1);
    const int32_t cx = (x0 + x1) / 2;
    // The nearest and farthest distance of each seed from the block.
    std::vector<double> nearest(seeds_.size());
    // The smallest of the farthest distances: every pixel of the block has some seed within it. If
    // one seed is at most 90 away from the whole block, a seed that comes no nearer than 100 can
    // be nearest to none of its pixels.
    double best = 1e18;
    for (size_t i = 0; i < seeds_.size(); ++i) {
      const Seed& s = seeds_[i];
      // Moves the seed to the copy nearest the block's centre, so that one just across x = 0 is
      // measured the short way.
      const int32_t sx = cx + WrapDx(s.x - cx);
      const double dxMin = std::max({0, x0 - sx, sx - x1}), dyMin = std::max({0, y0 - s.y, s.y - y1});
      const double dxMax = std::max(std::abs(x0 - sx), std::abs(x1 - sx));
      const double dyMax = std::max(std::abs(y0 - s.y), std::abs(y1 - s.y));
      nearest[i] = std::sqrt(dxMin * dxMin + dyMin * dyMin);
      best = std::min(best, std::sqrt(dxMax * dxMax + dyMax * dyMax));
    }
    std::vector<const Segment*> walls, banks;
    for (const Segment& s : segments_) {
      const double d = RectSegmentDistance(x0, y0, x1, y1, s);
      // Walls can hide a seed from a pixel, while banks are near enough to paint pixels of this
      // block.
      if (d <= best + RiverReach) walls.push_back(&s);
      if (d <= s.radius + 1) banks.push_back(&s);
    }
    // A river may hide the nearest seed and hand the pixel to a farther one, so more seeds must
    // stay in play where walls are near.
    const double reach = walls.empty() ? best : best + RiverReach;
    std::vector<const Seed*> candidates;
    for (size_t i = 0; i < seeds_.size(); ++i) {
      if (nearest[i] <= reach) candidates.push_back(&seeds_[i]);
    }
    // With a single candidate Nearest returns it for every pixel, hidden or not, so the block can
    // be filled at once if no river paints here.
    if (candidates.size() == 1 && banks.empty()) {
      for (int32_t y = y0; y <= y1; ++y)
        std::fill_n(&band_[size_t(y - top_) * MapWidth + x0], x1 - x0 + 1, uint16_t(candidates[0]->id));
      return;
    }
    std::vector<int64_t> d2(candidates.size());
    std::vector<char> tried(candidates.size());
    for (int32_t y = y0; y <= y1; ++y) {
      for (int32_t x = x0; x <= x1; ++x) {
        for (size_t i = 0; i < candidates.size(); ++i) {
          const int64_t dx = WrapDx(candidates[i]->x - x), dy = candidates[i]->y - y;
          d2[i] = dx * dx + dy * dy;
        }
        int32_t id = Nearest(x, y, candidates, d2, tried, walls);
        // Rivers cover land only, so water pixels keep their id. A width of 3 gives radius 1.5:
        // pixels up to 1 off a straight level line are painted (1 <= 2.25), those 2 off are not (4
        // > 2.25). Where rivers meet, the one described first wins.
        if (IsLand(terrains_[id])) {
          for (const Segment* s : banks) {
            if (PointSegmentDistance2(x, y, *s) <= s->radius * s->radius) {
              id = s->river;
              break;
            }
          }
        }
        band_[size_t(y - top_) * MapWidth + x] = uint16_t(id);
      }
    }
  }

  // The nearest seed that no river hides from the pixel (the first on ties); land seeds only are
  // hidden, so that rivers end cleanly at the coast.
  static int32_t Nearest(int32_t x, int32_t y, const std::vector<const Seed*>& candidates,
                         const std::vector<int64_t>& d2, std::vector<char>& tried,
                         const std::vector<const Segment*>& walls) {
    // The buffer is shared by all pixels of the block, so marks from the previous pixel must go.
    std::fill(tried.begin(), tried.end(), 0);
    size_t first = 0;
    for (size_t round = 0; round < candidates.size(); ++round) {
      size_t pick = candidates.size();
      for (size_t i = 0; i < candidates.size(); ++i) {
        if (!tried[i] && (pick == candidates.size() || d2[i] < d2[pick])) pick = i;
      }
      if (round == 0) first = pick;
      const Seed& s = *candidates[pick];
      bool hidden = false;
      if (s.land) {
        // Uses the copy of the seed on the pixel's shorter side, so the line tested against the
        // walls matches the distance used for ranking.
        const double sx = x + WrapDx(s.x - x);
        for (const Segment* wall : walls) hidden = hidden || Crosses(x, y, sx, s.y, *wall);
      }
      if (!hidden) return s.id;
      tried[pick] = 1;
    }
    // Every candidate is hidden, so the nearest takes the pixel after all and none is left without
    // an id.
    return candidates[first]->id;
  }

  // The band's rows as runs, with a line of id 0 on every pixel whose east or south neighbour lies
  // elsewhere.
  void AddBorderedRuns(std::vector<std::vector<CIdRun>>& rows) const {
    // Borders go to a separate line because the tests need the painted ids. Zeros written into the
    // band would make the next comparisons see false boundaries.
    std::vector<uint16_t> line(MapWidth);
    for (int32_t y = top_; y < std::min(top_ + Block, MapHeight); ++y) {
      const uint16_t* here = &band_[size_t(y - top_) * MapWidth];
      // The map's last row is compared with itself and gets no border to the south, while the last
      // column's east neighbour is column 0. With the same ids below, 5 5 7 7 inside a row becomes
      // 5 0 7 7.
      const uint16_t* below = y + 1 < MapHeight ? here + MapWidth : here;
      for (int32_t x = 0; x < MapWidth; ++x) {
        const uint16_t east = here[x + 1 < MapWidth ? x + 1 : 0];
        line[x] = (east != here[x] || below[x] != here[x]) ? 0 : here[x];
      }
      for (int32_t x = 0; x < MapWidth; ++x) {
        // A run holds its first column and its id and lasts until the next run, so each row must
        // start with one at column 0.
        if (x == 0 || line[x] != line[x - 1]) rows[y].push_back({uint16_t(x), line[x]});
      }
    }
  }

  const std::vector<int32_t>& terrains_;
  std::vector<Seed> seeds_;
  std::vector<Segment> segments_;
  std::vector<uint16_t> band_;  // rows top_ .. top_ + 64
  int32_t top_ = 0;
};

}  // namespace

CGeneratedMap GenerateMap(const CMapDescription& description, const std::vector<CMapProvinceRow>& rows) {
  CGeneratedMap map;
  // Ids without a row count as plains. The terrains must be complete before the painter is built,
  // since it reads them for its seeds and for each pixel.
  map.terrains.assign(MapIdCount, TERRAIN_PLAINS);
  for (const CMapProvinceRow& row : rows) {
    if (row.id >= 0 && row.id < ProvinceRowCount) map.terrains[row.id] = row.terrain;
  }
  map.idTable = EncodeIdTable(CMapPainter(description, rows, map.terrains).Paint());
  // Boxes and neighbours are derived from the parsed table rather than the painter's rows, so they
  // describe the bytes that are stored.
  map.ids.Parse(map.idTable);
  map.boxes = BuildBoundBoxes(map.ids);
  map.neighbours = BuildAdjacency(map.ids, map.terrains);
  return map;
}

// Gathers all findings instead of stopping at the first; an empty result means that none of these
// checks failed.
std::vector<std::string> CheckMap(const CGeneratedMap& map, const CMapDescription& description,
                                  const std::vector<CMapProvinceRow>& rows) {
  std::vector<std::string> errors;
  auto province = [](int32_t id) { return "province " + std::to_string(id); };
  auto list = [](const std::vector<int32_t>& ids) {
    std::string text;
    for (int32_t id : ids) text += (text.empty() ? "" : " ") + std::to_string(id);
    return text.empty() ? std::string("none") : text;
  };
  auto hasPixel = [&](int32_t id) { return size_t(id) < map.boxes.size() && map.boxes[id].right > 0; };
  auto records = [&](int32_t id) {
    std::vector<int32_t> ids;
    if (size_t(id) < map.neighbours.size())
      for (const CAdjacency& r : map.neighbours[id]) ids.push_back(int32_t(r.neighbour));
    return ids;
  };
  // Looks only in a's records, so a caller that needs either direction must ask twice.
  auto touches = [&](int32_t a, int32_t b) {
    const std::vector<int32_t> ids = records(a);
    return std::find(ids.begin(), ids.end(), b) != ids.end();
  };

  // Every province with a pixel or named by the description: present, with the described neighbours.
  std::set<int32_t> described;
  for (const CMapSeed& seed : description.seeds) described.insert(seed.id);
  for (const CMapRiver& river : description.rivers) described.insert(river.id);
  for (const auto& [id, neighbours] : description.neighbours) described.insert(id);
  for (const CMapProvinceRow& row : rows) {
    const CMapPoint& town = row.points[0];
    if (row.id >= 1 && row.id <= MaxProvinceId && IsLand(row.terrain) && (town.x != 0 || town.y != 0))
      described.insert(row.id);
  }
  for (int32_t id = 1; id <= MaxProvinceId; ++id) {
    if (hasPixel(id)) described.insert(id);
  }
  for (int32_t id : described) {
    if (!hasPixel(id)) {
      errors.push_back(province(id) + ": no pixel on the map");
      continue;
    }
    std::vector<int32_t> have = records(id);
    if (have.size() > 16) errors.push_back(province(id) + ": " + std::to_string(have.size()) + " neighbours, over 16");
    const auto want = description.neighbours.find(id);
    std::vector<int32_t> expected = want == description.neighbours.end() ? std::vector<int32_t>() : want->second;
    std::sort(have.begin(), have.end());
    std::sort(expected.begin(), expected.end());
    // A province without a description is reported even if it has no neighbours. The sorted lists
    // must match entry for entry, so an id listed twice does not equal one record.
    if (have != expected || want == description.neighbours.end())
      errors.push_back(province(id) + ": neighbours " + list(have) + ", described " + list(expected));
  }

  // Picture points (the box centre where a row gives none) inside their provinces; ports on their seas.
  static const char* const pointNames[4] = {"town", "siege", "port", "manufactory"};
  for (const CMapProvinceRow& row : rows) {
    if (row.id < 1 || row.id > MaxProvinceId || !IsLand(row.terrain) || !hasPixel(row.id)) continue;
    for (size_t p = 0; p < row.points.size(); ++p) {
      CMapPoint at = row.points[p];
      // A town is unset only at exactly 0,0, but the other points whenever neither coordinate is
      // above 0: a siege point of -1,-1 is unset, one of 0,120 is set.
      const bool unset = p == 0 ? (at.x == 0 && at.y == 0) : (at.x <= 0 && at.y <= 0);
      if (unset) {
        const CBoundingBox& box = map.boxes[row.id];
        at = {box.left + (box.right - box.left) / 2, box.top + (box.bottom - box.top) / 2};
      }
      // The box centre can fall outside a curved or split province, so it is tested like a given
      // point.
      const int32_t there = map.ids.IdAt(at.x, at.y);
      if (there != row.id)
        errors.push_back(province(row.id) + ": its " + pointNames[p] + " point " + std::to_string(at.x) + "," +
                         std::to_string(at.y) + (unset ? " (the box centre)" : "") + " lies in province " +
                         std::to_string(there));
    }
    if (row.port > 0 && !touches(row.id, row.port))
      errors.push_back(province(row.id) + ": its port's sea zone " + std::to_string(row.port) + " is no neighbour");
  }

  // The extra links join these across their straits; the map must not.
  static const int32_t strait[3][2] = {{741, 496}, {742, 496}, {744, 495}};
  for (const auto& pair : strait) {
    if (touches(pair[0], pair[1]) || touches(pair[1], pair[0]))
      errors.push_back(province(pair[0]) + " touches " + std::to_string(pair[1]) + ", which an extra link joins");
  }

  // Only the outer ocean crosses x = 0.
  std::set<int32_t> crossing;
  for (int32_t y = 0; y < MapHeight; ++y) {
    const int32_t id = map.ids.IdAt(0, y);
    // The same id at both ends of a row means the province continues across the edge; ids 990 to
    // 997 are allowed to.
    if (id != 0 && id == map.ids.IdAt(MapWidth - 1, y) && (id < 990 || id > 997)) crossing.insert(id);
  }
  for (int32_t id : crossing) errors.push_back(province(id) + ": crosses x = 0");

  // The id grid holds at most 255 ids a cell.
  std::vector<uint32_t> counts(MapIdCount);
  // Squares start every 2048 pixels and reach 256 beyond on each side, 2048 + 2 * 256 = 2560, so
  // neighbouring ones overlap by 512.
  for (int32_t x = 0; x < MapWidth; x += 2048) {
    for (int32_t y = 0; y < MapHeight; y += 2048) {
      int32_t ids = map.ids.CountIdsInSquare(x - 256, y - 256, 2560, counts.data());
      // Takes one off when the square holds pixels of no province, as only real provinces count
      // towards the limit.
      ids -= counts[NoProvince] != 0;
      if (ids > 255) {
        // Ends without a bound of its own because more than 255 ids were just counted, so some
        // entry from 1 on is not zero.
        int32_t first = 1;
        while (!counts[first]) ++first;
        errors.push_back(province(first) + " and " + std::to_string(ids - 1) + " more in the 2560-px square at " +
                         std::to_string(x - 256) + "," + std::to_string(y - 256) + ": over 255 ids");
      }
    }
  }
  return errors;
}
