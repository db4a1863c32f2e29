// Makes the full-size world of the benchmarks: benchworld <world folder>, where the folder is a fresh copy
// of the laid-out sample world. Counties 1..999 become land provinces on a generated map of 37 columns
// and 27 rows of hexagons spanning the whole raster (odd columns half a row lower, the x seam between
// the last and the first column); each county is its own country under a duke (titles 1000-1262) under
// a king (1263-1400), 1,400 countries in all. Every kingdom takes one of the sample's feudal realms as
// its model: its people (the ruler and up to six of his living court, copied from the sample's
// character blocks for every country of the kingdom), its laws and budget (the realm's country block),
// its religion and culture, and the sample's province blocks in turn. Writes db\province.csv, the map
// tables, scenarios\bench_world.qzg and the export's conversion tables; a map that fails the map checks
// writes nothing and fails.
//
// benchworld --game <fixed tag list> <world folder> makes the same world played as a game goes: the first
// and the last row are ocean, so the rows beside them are coastal (a duchy or kingdom of ocean alone is
// no title); each duke holds the first county of his duchy (and the second, of three or more) and each
// king the first duchy of his kingdom, so that every realm has land of its own; the courtiers who are
// neither rulers nor married are of every age from 16 to 60; and the kings have allies, truces and wars
// with their neighbours.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "map/province.h"
#include "map_files.h"
#include "sample_map.h"

namespace {

constexpr int32_t Columns = 37;
constexpr int32_t Rows = 27;
constexpr int32_t CountyCount = Columns * Rows;  // 999
constexpr int32_t FirstDuchy = 1000;
constexpr int32_t DuchyCount = 263;
constexpr int32_t FirstKingdom = 1263;
constexpr int32_t KingdomCount = 138;
constexpr int32_t CountryTagCount = 1423;
constexpr int32_t FamilySize = 8;
constexpr const char* Eol = "\r\n";

// --- The map ---

int32_t CountyAt(int32_t row, int32_t column) { return 1 + row * Columns + column; }

// Whether the world has its ocean rows (the game world); set once by main.
bool withSea = false;

bool IsSea(int32_t county) {
  const int32_t row = (county - 1) / Columns;
  return withSea && county >= 1 && county <= CountyCount && (row == 0 || row == Rows - 1);
}

CMapPoint SeedOf(int32_t county) {
  const int32_t row = (county - 1) / Columns, column = (county - 1) % Columns;
  const double height = MapHeight / (Rows + 0.5);
  const double y = (column % 2 ? height : height / 2) + row * height;
  return {MapWidth / Columns / 2 + column * (MapWidth / Columns), int32_t(std::lround(y))};
}

// The six hexagon neighbours (odd columns lie half a row lower); across the seam the last and the
// first column, both unshifted, share only the cell of the same row.
std::vector<int32_t> NeighboursOf(int32_t county) {
  const int32_t row = (county - 1) / Columns, column = (county - 1) % Columns;
  std::vector<int32_t> out;
  auto add = [&](int32_t r, int32_t c) {
    if (r >= 0 && r < Rows) out.push_back(CountyAt(r, c));
  };
  add(row - 1, column);
  add(row + 1, column);
  const int32_t lower = column % 2 ? row + 1 : row - 1;  // the other row each side column touches
  for (int32_t side : {-1, 1}) {
    const int32_t c = column + side;
    if (c < 0 || c >= Columns) {
      add(row, (c + Columns) % Columns);
      continue;
    }
    add(row, c);
    add(lower, c);
  }
  return out;
}

const char* const LandTerrains[] = {"plains", "forest", "hills", "plains", "march", "mountain", "plains", "forest"};

// --- The sample's blocks ---

// A top-level block of the sample file: its keyword and its lines between "{" and "}" (CR removed).
struct Block {
  std::string keyword;
  std::vector<std::string> lines;
};

std::vector<Block> SplitBlocks(const std::string& text) {
  std::vector<Block> blocks;
  std::istringstream in(text);
  std::string line;
  Block* open = nullptr;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (open) {
      if (line == "}") {
        open = nullptr;
      } else {
        open->lines.push_back(line);
      }
      continue;
    }
    const size_t space = line.find(" = {");
    if (space != std::string::npos && line.size() == space + 4 && line[0] != ' ') {
      blocks.push_back({line.substr(0, space), {}});
      open = &blocks.back();
    }
  }
  return blocks;
}

// The statements of a block: each its first line with any further lines of a multi-line value.
std::vector<std::vector<std::string>> Statements(const Block& block) {
  std::vector<std::vector<std::string>> out;
  for (const std::string& line : block.lines) {
    const bool top = line.size() > 4 && line.compare(0, 4, "    ") == 0 && line[4] != ' ' && line[4] != '}';
    if (top || out.empty()) {
      out.push_back({line});
    } else {
      out.back().push_back(line);
    }
  }
  return out;
}

std::string KeyOf(const std::string& line) {
  const size_t start = line.find_first_not_of(' ');
  const size_t end = line.find(" =", start);
  return start == std::string::npos ? "" : line.substr(start, end - start);
}

std::string ValueOf(const std::string& line) {
  const size_t eq = line.find(" = ");
  return eq == std::string::npos ? "" : line.substr(eq + 3);
}

// The number after "id = " in a handle such as "{ type = 10 id = 3 }".
int32_t HandleId(const std::string& text) {
  const size_t type = text.find("type = ");
  const size_t at = type == std::string::npos ? type : text.find(" id = ", type);
  return at == std::string::npos ? 0 : std::atoi(text.c_str() + at + 6);
}

std::string Handle(int32_t id) { return "{ type = 10 id = " + std::to_string(id) + " }"; }

struct Realm {
  std::string tag;
  std::vector<std::vector<std::string>> country;  // the country block's statements
  std::vector<const Block*> family;               // the ruler first, then living courtiers
  std::string religion, culture;
};

struct Sample {
  std::vector<Block> blocks;
  std::vector<Realm> realms;
  std::vector<const Block*> provinces;
  std::vector<std::string> marriages;  // the lines of the relations block that are marriages
};

bool ReadSample(const std::string& text, Sample& sample, std::string& error) {
  sample.blocks = SplitBlocks(text);
  std::map<int32_t, const Block*> characters;
  std::map<std::string, std::vector<const Block*>> byTag;
  for (const Block& block : sample.blocks) {
    if (block.keyword == "province") sample.provinces.push_back(&block);
    if (block.keyword == "relations")
      for (const std::string& line : block.lines)
        if (KeyOf(line) == "marrige") sample.marriages.push_back(line);
    if (block.keyword != "character") continue;
    std::string tag;
    int32_t id = 0;
    bool dead = false;
    for (const std::string& line : block.lines) {
      const std::string key = KeyOf(line);
      if (key == "id") id = HandleId(line);
      if (key == "tag") tag = ValueOf(line);
      if (key == "deathdate") dead = true;
    }
    characters[id] = &block;
    if (!dead) byTag[tag].push_back(&block);
  }
  for (const Block& block : sample.blocks) {
    if (block.keyword != "country") continue;
    Realm realm;
    realm.country = Statements(block);
    int32_t rulerId = 0;
    bool feudal = false;
    for (const auto& statement : realm.country) {
      const std::string key = KeyOf(statement[0]);
      if (key == "tag") realm.tag = ValueOf(statement[0]);
      if (key == "ruler") rulerId = HandleId(statement[0]);
      if (key == "form_of_goverment") feudal = ValueOf(statement[0]) == "feudal";
    }
    const auto ruler = characters.find(rulerId);
    if (!feudal || ruler == characters.end()) continue;
    realm.family.push_back(ruler->second);
    for (const Block* courtier : byTag[realm.tag])
      if (courtier != ruler->second && realm.family.size() < size_t(FamilySize)) realm.family.push_back(courtier);
    for (const std::string& line : ruler->second->lines) {
      if (KeyOf(line) == "religion") realm.religion = ValueOf(line);
      if (KeyOf(line) == "culture") realm.culture = ValueOf(line);
    }
    sample.realms.push_back(std::move(realm));
  }
  if (sample.realms.empty()) error = "no feudal realm with a ruler";
  if (sample.provinces.empty()) error = "no province block";
  return error.empty();
}

// --- The world ---

int32_t DuchyOf(int32_t county) {
  const int32_t row = (county - 1) / Columns, column = (county - 1) % Columns;
  const int32_t block = (row / 2) * ((Columns + 1) / 2) + column / 2;
  return FirstDuchy + std::min(block, DuchyCount - 1);
}

int32_t KingdomOf(int32_t duchy) { return FirstKingdom + (duchy - FirstDuchy) * KingdomCount / DuchyCount; }

int32_t LiegeOf(int32_t title) {
  if (title < FirstDuchy) return DuchyOf(title);
  if (title < FirstKingdom) return KingdomOf(title);
  return 0;
}

int32_t KingdomOfTitle(int32_t title) {
  while (title < FirstKingdom) title = LiegeOf(title);
  return title;
}

class WorldWriter {
public:
  WorldWriter(const Sample& sample, std::vector<std::string> tags) : sample_(sample), tags_(std::move(tags)) {
    for (int32_t county = 1; county <= CountyCount; ++county)
      if (!IsSea(county))
        for (int32_t title = county; title; title = LiegeOf(title))
          if (!home_[title]) home_[title] = county;
    // A duke's second seat: the second land county of a duchy of three or more, so that he keeps vassals.
    std::map<int32_t, std::vector<int32_t>> land;
    for (int32_t county = 1; county <= CountyCount; ++county)
      if (!IsSea(county)) land[DuchyOf(county)].push_back(county);
    for (const auto& [duchy, counties] : land)
      if (counties.size() >= 3) second_[duchy] = counties[1];
    // A duchy or kingdom of ocean alone is no title.
    for (int32_t title = FirstDuchy; title < FirstKingdom + KingdomCount; ++title)
      if (!home_[title]) landless_[title] = true;
  }

  // Whether the title is written at all: no ocean county, no title of ocean alone.
  bool Exists(int32_t title) const { return !IsSea(title) && !landless_.count(title); }

  // The title whose country holds the title. In the game world a duke holds the first county of his
  // duchy (and its second, of a duchy of three or more) and a king the first duchy of his kingdom, as the
  // sample's rulers hold their seats, so that every realm has land of its own and no ruler's demesne is
  // a single county, which would set every ruler with a landless son revoking a title to give him one;
  // elsewhere every title is its own country.
  int32_t Owner(int32_t title) const {
    if (!withSea || title >= FirstKingdom) return title;
    const int32_t liege = LiegeOf(title);
    const int32_t seat = title < FirstDuchy ? home_.at(liege) : DuchyOf(home_.at(liege));
    const auto second = second_.find(liege);
    const bool held = seat == title || (title < FirstDuchy && second != second_.end() && second->second == title);
    return held ? Owner(liege) : title;
  }

  bool IsCountry(int32_t title) const { return Exists(title) && Owner(title) == title; }

  // The capital of a country: its seat in the game world, else a county's own province alone.
  int32_t CapitalOf(int32_t country) const {
    if (withSea) return home_.at(country);
    return country <= CountyCount ? country : 0;
  }

  const Realm& RealmOf(int32_t title) const {
    return sample_.realms[size_t(KingdomOfTitle(title) - FirstKingdom) % sample_.realms.size()];
  }

  std::string ProvinceTable(const std::string& sampleCsv) const {
    std::istringstream in(sampleCsv);
    std::string heading, out;
    std::getline(in, heading);
    if (!heading.empty() && heading.back() == '\r') heading.pop_back();
    out += heading + Eol;
    for (int32_t id = 0; id < ProvinceRowCount; ++id) {
      if (id < 1 || id > CountyCount) {
        out += std::to_string(id) + ";PROV" + std::to_string(id) + ";-;-;-;0;river;-;none;0.0;;;;;;" + Zeros(20) + Eol;
        continue;
      }
      if (IsSea(id)) {
        out += std::to_string(id) + ";PROV" + std::to_string(id) + ";Sea " + std::to_string(id) +
               ";region_sea;-;0;ocean;-;none;0.0;;;;;;" + Zeros(20) + Eol;
        continue;
      }
      int32_t port = 0;
      for (int32_t next : NeighboursOf(id))
        if (IsSea(next) && !port) port = next;
      const CMapPoint town = SeedOf(id);
      const int32_t duchy = DuchyOf(id);
      const std::string culture = Unquoted(RealmOf(id).culture);
      out += std::to_string(id) + ";PROV" + std::to_string(id) + ";County " + std::to_string(id) + ";-;-;" +
             std::to_string(port) + ";" + LandTerrains[id % std::size(LandTerrains)] + ";Temperate;" + culture + ";" +
             std::to_string(2 + id % 5) + ".0;" + tags_[duchy] + ";" + tags_[KingdomOf(duchy)] + ";;;;" +
             std::to_string(town.x) + ";" + std::to_string(town.y) + ";" + Zeros(18) + Eol;
    }
    return out;
  }

  std::string Scenario() {
    out_.clear();
    Line("name = BENCH_WORLD");
    Line("header = {");
    Line("    name = \"BENCH_WORLD\"");
    Line("    tutorial = no");
    Line("    startyear = 1066");
    Line("    endyear = 1453");
    Line("    id = { type = 4712 id = 13 }");
    std::vector<int32_t> capitals(CountryTagCount, 0), owners(ProvinceRowCount, 0);
    for (int32_t county = 1; county <= CountyCount; ++county)
      if (!IsSea(county)) owners[county] = Owner(county);
    for (int32_t country = 1; country < FirstKingdom + KingdomCount; ++country)
      if (IsCountry(country)) capitals[country] = CapitalOf(country);
    NumberArray("capital", capitals);
    NumberArray("province", owners);
    Line("}");
    Line("");

    // Every country's people first (their ids are needed by the relations and the wars), then the rest
    // in the sample's order: the global data, the provinces, relations, characters and titles, the
    // dynasties, the countries.
    int32_t nextId = 1;
    std::string characters;
    std::vector<std::string> relations;
    for (int32_t country = 1; country <= FirstKingdom + KingdomCount - 1; ++country)
      if (IsCountry(country)) characters += Family(country, nextId, relations);
    for (int32_t title = 1; title < FirstKingdom + KingdomCount; ++title)
      if (Exists(title)) ruler_[title] = ruler_[Owner(title)];
    std::vector<std::string> wars;
    if (withSea) KingsAffairs(relations, wars);
    Line("globaldata = {");
    Line("    startdate = { year = 1066 month = january day = 0 }");
    Line("    enddate = { year = 1453 month = january day = 0 }");
    for (const std::string& line : wars) Line(line);
    Line("}");
    Line("");
    for (int32_t county = 1; county <= CountyCount; ++county)
      if (!IsSea(county)) Province(county);
    Line("relations = {");
    for (const std::string& line : relations) Line(line);
    Line("}");
    Line("");
    out_ += characters;
    for (int32_t title = 1; title <= FirstKingdom + KingdomCount - 1; ++title)
      if (Exists(title)) Title(title);
    Line("");
    Line("include = \"db\\dynasties.txt\"");
    Line("");
    for (int32_t country = 1; country <= FirstKingdom + KingdomCount - 1; ++country)
      if (IsCountry(country)) Country(country);
    Line("");
    Line("include = \"db\\events.txt\"");
    characterCount_ = nextId - 1;
    return out_;
  }

  int32_t CharacterCount() const { return characterCount_; }

private:
  static std::string Zeros(int32_t n) {
    std::string text;
    for (int32_t i = 0; i < n; ++i) text += i ? ";0" : "0";
    return text;
  }

  static std::string Unquoted(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), '"'), text.end());
    return text;
  }

  void Line(const std::string& text) { out_ += text + Eol; }

  void NumberArray(const char* key, const std::vector<int32_t>& values) {
    Line(std::string("    ") + key + " = {");
    for (size_t i = 0; i < values.size(); i += 20) {
      std::string line = "       ";
      for (size_t j = i; j < std::min(values.size(), i + 20); ++j) line += " " + std::to_string(values[j]);
      Line(line);
    }
    Line("    }");
  }

  void Province(int32_t county) {
    const Block& model = *sample_.provinces[size_t(county - 1) % sample_.provinces.size()];
    const Realm& realm = RealmOf(county);
    Line("province = {");
    for (const std::string& line : model.lines) {
      const std::string key = KeyOf(line);
      if (key == "id")
        Line("    id = " + std::to_string(county));
      else if (key == "religion")
        Line("    religion = " + realm.religion);
      else if (key == "culture")
        Line("    culture = \"" + Unquoted(realm.culture) + "\"");
      else
        Line(line);
    }
    Line("}");
    Line("");
  }

  // The model realm's ruler and courtiers as the country's people; answers their blocks.
  std::string Family(int32_t country, int32_t& nextId, std::vector<std::string>& marriages) {
    const Realm& realm = RealmOf(country);
    std::map<int32_t, int32_t> ids;  // sample id -> new id
    for (const Block* block : realm.family)
      for (const std::string& line : block->lines)
        if (KeyOf(line) == "id") ids[HandleId(line)] = nextId++;
    auto mapped = [&](int32_t id) {
      const auto it = ids.find(id);
      return it == ids.end() ? 0 : it->second;
    };
    ruler_[country] = mapped(FirstId(*realm.family.front()));
    std::vector<int32_t> married;  // sample ids
    for (const std::string& line : sample_.marriages) {
      const size_t secondary = line.find("secondary");
      if (line.find("enddate") != std::string::npos) continue;
      married.push_back(HandleId(line.substr(0, secondary)));
      if (secondary != std::string::npos) married.push_back(HandleId(line.substr(secondary)));
    }
    std::string text;
    for (const Block* block : realm.family) {
      const int32_t sampleId = FirstId(*block);
      // In the game world the unmarried courtiers are of every marriageable age.
      const bool single = withSea && block != realm.family.front() &&
                          std::find(married.begin(), married.end(), sampleId) == married.end();
      text += std::string("character = {") + Eol;
      for (const std::string& line : block->lines) {
        const std::string key = KeyOf(line);
        std::string copy = line;
        if (key == "date" && single) {
          const int32_t age = 16 + mapped(sampleId) * 7 % 45;
          copy = "    date = { year = " + std::to_string(1066 - age) + " month = march day = 3 }";
        } else if (key == "id") {
          copy = "    id = " + Handle(mapped(HandleId(line)));
        } else if (key == "tag") {
          copy = "    tag = " + tags_[country];
        } else if (key == "home") {
          copy = "    home = " + std::to_string(home_[country]);
        } else if (key == "father" || key == "mother") {
          const int32_t parent = mapped(HandleId(line));
          if (!parent) continue;
          copy = "    " + key + " = " + Handle(parent);
        } else if (key == "claim" || key == "impregnationdate" || key == "childs_father" || key == "unit") {
          continue;
        }
        text += copy + Eol;
      }
      text += std::string("}") + Eol;
    }
    for (const std::string& line : sample_.marriages) {
      const size_t secondary = line.find("secondary");
      const int32_t a = mapped(HandleId(line.substr(0, secondary)));
      const int32_t b = secondary == std::string::npos ? 0 : mapped(HandleId(line.substr(secondary)));
      if (!a || !b) continue;
      const size_t dates = line.find("startdate");
      marriages.push_back("    marrige = { primary = " + Handle(a) + " secondary = " + Handle(b) + " " +
                          (dates == std::string::npos ? std::string("}") : line.substr(dates)));
    }
    return text;
  }

  // The kings' dealings with the kingdoms beside theirs, each pair at most once: every fifth king at war
  // with a neighbour (the wars of the global data), two in five allied with one and one in five under a
  // truce with one.
  void KingsAffairs(std::vector<std::string>& relations, std::vector<std::string>& wars) const {
    std::map<int32_t, std::vector<int32_t>> beside;  // kingdom -> the kingdoms its land touches
    for (int32_t county = 1; county <= CountyCount; ++county) {
      if (IsSea(county)) continue;
      const int32_t ours = KingdomOfTitle(county);
      for (int32_t next : NeighboursOf(county)) {
        const int32_t theirs = IsSea(next) ? ours : KingdomOfTitle(next);
        auto& list = beside[ours];
        if (theirs != ours && std::find(list.begin(), list.end(), theirs) == list.end()) list.push_back(theirs);
      }
    }
    std::vector<std::pair<int32_t, int32_t>> taken;
    auto free = [&](int32_t a, int32_t b) {
      return std::find(taken.begin(), taken.end(), std::make_pair(std::min(a, b), std::max(a, b))) == taken.end();
    };
    auto pair = [&](int32_t a, int32_t b) {
      return "primary = " + Handle(ruler_.at(a)) + " secondary = " + Handle(ruler_.at(b));
    };
    int32_t warId = 1;
    for (int32_t kingdom = FirstKingdom; kingdom < FirstKingdom + KingdomCount; ++kingdom) {
      if (!Exists(kingdom)) continue;
      const int32_t kind = (kingdom - FirstKingdom) % 5;
      for (int32_t other : beside[kingdom]) {
        if (!free(kingdom, other)) continue;
        taken.emplace_back(std::min(kingdom, other), std::max(kingdom, other));
        if (kind == 0) {
          wars.push_back("    war = {");
          wars.push_back("        id = { type = 4712 id = " + std::to_string(warId++) + " }");
          wars.push_back("        type = 0");
          wars.push_back("        startdate = { year = 1065 month = september day = 11 }");
          wars.push_back("        attacker = " + Handle(ruler_.at(kingdom)));
          wars.push_back("        defender = " + Handle(ruler_.at(other)));
          wars.push_back("    }");
        } else if (kind == 1 || kind == 3) {
          relations.push_back("    alliance = { " + pair(kingdom, other) +
                              " startdate = { year = 1063 month = april day = 15 } }");
        } else if (kind == 2) {
          relations.push_back("    truce = { " + pair(kingdom, other) +
                              " startdate = { year = 1065 month = july day = 0 } }");
        }
        break;
      }
    }
  }

  static int32_t FirstId(const Block& block) {
    for (const std::string& line : block.lines)
      if (KeyOf(line) == "id") return HandleId(line);
    return 0;
  }

  static const char* TierName(int32_t title) {
    return title < FirstDuchy ? "county" : title < FirstKingdom ? "duchy" : "kingdom";
  }

  void Title(int32_t title) {
    Line("title = {");
    Line("    tag = " + tags_[title]);
    Line(std::string("    tier = ") + TierName(title));
    Line("    liege = " + (LiegeOf(title) && Exists(LiegeOf(title)) ? tags_[LiegeOf(title)] : std::string("----")));
    Line("    holder = { character = " + Handle(ruler_[title]) +
         " startdate = { year = 1062 month = april day = 27 } }");
    Line("}");
  }

  void Country(int32_t country) {
    const Realm& realm = RealmOf(country);
    Line("country = {");
    for (const auto& statement : realm.country) {
      const std::string key = KeyOf(statement[0]);
      if (key == "tag") {
        Line("    tag = " + tags_[country]);
      } else if (key == "capital") {
        Line("    capital = " + std::to_string(CapitalOf(country)));
      } else if (key == "tier") {
        Line(std::string("    tier = ") + TierName(country));
      } else if (key == "ruler") {
        Line("    ruler = { character = " + Handle(ruler_[country]) +
             " startdate = { year = 1062 month = april day = 27 } }");
      } else if (key == "controlledprovinces") {
        Line(CapitalOf(country) ? "    controlledprovinces = { " + std::to_string(CapitalOf(country)) + " }"
                                : std::string("    controlledprovinces = { }"));
      } else if (key == "relation") {
        Line("    relation = {");
        for (int32_t i = 0; i < CountryTagCount; i += 40) {
          std::string line = "       ";
          for (int32_t j = i; j < std::min(CountryTagCount, i + 40); ++j) line += " 0.000";
          Line(line);
        }
        Line("    }");
      } else if (key == "unit" || key == "basevp" || key == "event_chance") {
        // Armies, victory points and event odds belong to the model realm alone.
      } else {
        for (const std::string& line : statement) Line(line);
      }
    }
    Line("}");
    Line("");
  }

  const Sample& sample_;
  std::vector<std::string> tags_;
  std::map<int32_t, int32_t> home_, ruler_, second_;
  std::map<int32_t, bool> landless_;
  std::string out_;
  int32_t characterCount_ = 0;
};

// The tags of ids 0..1422 as the game names them: C001..C999, then the fixed tags in the order the
// sample's language-free table gives them.
bool ReadTags(const std::filesystem::path& source, std::vector<std::string>& tags) {
  std::string text;
  if (!ReadFile(source, text)) return false;
  tags.assign(CountryTagCount, "");
  char county[8];
  for (int32_t id = 1; id <= CountyCount; ++id) {
    std::snprintf(county, sizeof county, "C%03d", id);
    tags[id] = county;
  }
  int32_t id = FirstDuchy;
  for (size_t at = text.find('"'); at != std::string::npos && id < CountryTagCount; at = text.find('"', at)) {
    const size_t end = text.find('"', at + 1);
    if (end == std::string::npos) break;
    tags[id++] = text.substr(at + 1, end - at - 1);
    at = end + 1;
  }
  return id == CountryTagCount;
}

// The export's conversion tables for the full-size world: every country onto one of sixty qz2 tags in
// turn (its first kingdom represents it), every county onto the qz2 province of its own id, and each of
// those with a culture and a religion.
bool WriteQz2Tables(const std::filesystem::path& root, const std::vector<std::string>& tags) {
  static const char* const kQz2Tags[] = {
      "ENG", "FRA", "HAB", "HOL", "POR", "PRU", "RUS", "SPA", "SWE", "TUR", "VEN", "POL", "ADE", "ALD", "ARA",
      "AST", "BAD", "BAY", "KLE", "BOH", "KNI", "CRI", "CYR", "DAN", "GEN", "HAN", "HSA", "HEL", "HEI", "HES",
      "HUN", "HYD", "IRA", "KAZ", "KOL", "LAT", "LOR", "MAM", "MOR", "MLO", "MOL", "MYS", "OHI", "OMA", "PAP",
      "PAR", "PER", "PFA", "SAC", "SAV", "SCO", "SIB", "STE", "SUD", "THU", "TOS", "TRI", "TUN", "WAL", "WUR"};
  constexpr int32_t TagCount = int32_t(std::size(kQz2Tags));
  std::string country = std::string("our tag;qz2 tag") + Eol, reverse = std::string("qz2 tag;our tag") + Eol;
  for (int32_t id = 1; id < FirstKingdom + KingdomCount; ++id)
    country += tags[size_t(id)] + ";" + kQz2Tags[id % TagCount] + Eol;
  for (int32_t id = FirstKingdom; id < FirstKingdom + TagCount; ++id)
    reverse += std::string(kQz2Tags[id % TagCount]) + ";" + tags[size_t(id)] + Eol;
  static const char* const kCultures[][2] = {{"german", "catholic"}, {"frankish", "catholic"}, {"greek", "orthodox"},
                                             {"turkish", "muslim"},  {"italian", "catholic"}, {"norse", "pagan"}};
  std::string provinces = std::string("our province;qz2 province") + Eol;
  std::string cultures = std::string("qz2 province;culture;religion") + Eol;
  for (int32_t county = 1; county <= CountyCount; ++county) {
    provinces += std::to_string(county) + ";" + std::to_string(county) + Eol;
    const auto& culture = kCultures[county % std::size(kCultures)];
    cultures += std::to_string(county) + ";" + culture[0] + ";" + culture[1] + Eol;
  }
  bool ok = WriteFile(root / "db" / "qz2_country.csv", country, "benchworld");
  ok = WriteFile(root / "db" / "qz2_rev_country.csv", reverse, "benchworld") && ok;
  ok = WriteFile(root / "db" / "qz2_prov.csv", provinces, "benchworld") && ok;
  return WriteFile(root / "db" / "qz2_culture.csv", cultures, "benchworld") && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--game") {
    withSea = true;
    ++argv;
    --argc;
  }
  if (argc != 3) {
    std::fprintf(stderr, "usage: benchworld [--game] <fixed tag list> <world folder>\n");
    return 2;
  }
  const std::filesystem::path root = argv[2];
  std::vector<std::string> tags;
  if (!ReadTags(argv[1], tags)) {
    std::fprintf(stderr, "benchworld: cannot read the fixed tags from %s\n", argv[1]);
    return 1;
  }
  std::string sampleText, csv, error;
  Sample sample;
  if (!ReadFile(root / "scenarios" / "sample_1066.qzg", sampleText) || !ReadSample(sampleText, sample, error)) {
    std::fprintf(stderr, "benchworld: scenarios/sample_1066.qzg: %s\n", error.empty() ? "cannot read" : error.c_str());
    return 1;
  }
  if (!ReadFile(root / "db" / "province.csv", csv)) {
    std::fprintf(stderr, "benchworld: cannot read %s\n", (root / "db" / "province.csv").c_str());
    return 1;
  }
  WorldWriter world(sample, tags);
  csv = world.ProvinceTable(csv);
  int32_t sea = 0, countries = 0;
  for (int32_t county = 1; county <= CountyCount; ++county) sea += IsSea(county);
  for (int32_t title = 1; title < FirstKingdom + KingdomCount; ++title) countries += world.IsCountry(title);

  CMapDescription description;
  for (int32_t county = 1; county <= CountyCount; ++county) {
    description.neighbours[county] = NeighboursOf(county);
    if (IsSea(county)) description.seeds.push_back({county, SeedOf(county)});
  }
  const std::vector<CMapProvinceRow> rows = ParseProvinceRows(csv);
  const CGeneratedMap map = GenerateMap(description, rows);
  if (!WriteMapTables(root / "map", map, description, rows, "benchworld", 20)) return 1;
  bool ok = WriteFile(root / "db" / "province.csv", csv, "benchworld");
  ok = WriteFile(root / "scenarios" / "bench_world.qzg", world.Scenario(), "benchworld") && ok;
  ok = WriteQz2Tables(root, tags) && ok;
  if (ok)
    std::printf("benchworld: %d counties, %d countries, %d characters\n", CountyCount - sea, countries,
                world.CharacterCount());
  return ok ? 0 : 1;
}
