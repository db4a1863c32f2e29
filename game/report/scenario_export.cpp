/*
 * Turns the gathered world into one text file of brace blocks. ExportScenario checks the path,
 * loads the conversion tables, builds the records and hands them to WriteQz2Scenario, which runs
 * the section writers in file order over one CQz2Writer. That writer passes bytes to a sink and
 * stops calling it after the first refusal, so success is asked for once, at the end. Writing also
 * marks centres of trade and forced religions in the records, so they must be built afresh before
 * another write. The file grows under a temporary name and is renamed when complete.
 */
#include "report/scenario_export.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/culture.h"
#include "core/text_database.h"
#include "core/text_format.h"
#include "events/game_clock.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/platform.h"
#include "report/qz2_records.h"

namespace {

// Indexed by CDate's month, which counts from 0: month 0 is JANUARY, month 11 DECEMBER.
constexpr const char* kMonths[12] = {"JANUARY", "FEBRUARY", "MARCH",     "APRIL",   "MAY",      "JUNE",
                                     "JULY",    "AUGUST",   "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};
constexpr CDate kEarliestStart{0, 0, 1419};
constexpr int32_t kCatholicNumbers[] = {22, 37, 46, 256};  // KNI, LAT, PAP, LIV
constexpr float kIncomeFactor = 0.26730820536613464f;
constexpr int32_t kMaxCentres = 15;
constexpr size_t kCopyBlock = 4096;

// One text line of the knownprovinces block. The ranges include both ends, so {231, 252} stands
// for 22 ids, and a single id is a range with equal ends.
struct KnownLine {
  const char* prefix;
  std::vector<std::pair<int32_t, int32_t>> ranges;
  const char* end;
};

// The same 350 qz2 provinces every exported country knows.
const std::vector<KnownLine>& KnownProvinceLines() {
  static const std::vector<KnownLine> lines = {
      {"    \t", {{231, 252}}, " \r\n"},
      {"\t\t", {{253, 258}, {263, 266}, {270, 270}, {273, 283}}, "\r\n"},
      {"\t\t", {{284, 305}}, "\r\n"},
      {"\t\t", {{306, 327}}, "\r\n"},
      {"\t\t", {{328, 349}}, "\r\n"},
      {"\t\t", {{350, 371}}, "\r\n"},
      {"\t\t", {{372, 393}}, "\r\n"},
      {"\t\t", {{394, 415}}, "\r\n"},
      {"\t\t", {{416, 437}}, "\r\n"},
      {"\t\t", {{438, 445}, {450, 450}, {461, 466}, {469, 470}, {474, 478}}, "\r\n"},
      {"\t\t", {{479, 486}, {490, 494}, {732, 740}}, "\r\n"},
      {"\t\t", {{741, 742}, {744, 746}, {806, 806}, {817, 817}, {819, 821}, {836, 838}, {840, 840}, {866, 873}}, "\r\n"},
      {"\t\t", {{874, 882}, {915, 927}}, "\r\n"},
      {"\t\t", {{928, 939}, {978, 987}}, "\r\n"},
      {"\t\t", {{988, 1007}}, "\r\n"},
      {"\t\t", {{1008, 1017}, {1057, 1058}, {1331, 1331}, {1361, 1362}, {1469, 1469}, {1466, 1466}}, "\r\n"},
      {"    \t", {{1609, 1613}}, "\r\n"},
  };
  return lines;
}

// Formats into the output; the first failure of the sink sticks.
class CQz2Writer {
public:
  // Keeps a reference to the sink, not a copy, so the sink has to outlive the writer.
  explicit CQz2Writer(const Qz2Sink& sink) : sink_(sink) {}

  void Put(const char* text) { Raw(text, std::char_traits<char>::length(text)); }
  void Format(const char* format, ...) __attribute__((format(printf, 2, 3))) {
    char line[512];
    va_list args;
    va_start(args, format);
    // vsnprintf returns the length the whole text needs, not what fitted. The min below keeps Raw
    // inside the buffer, so a 600-byte text is cut to 511 bytes; a negative result writes nothing.
    const int length = std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (length > 0) Raw(line, std::min(size_t(length), sizeof line - 1));
  }
  // Ids as "%d " with a line end after every twentieth.
  void IdList(const std::vector<int32_t>& ids) {
    // The count starts anew in each call: 45 ids give two full lines and five ids on a line left
    // open, and an empty list writes nothing.
    int32_t count = 0;
    for (int32_t id : ids) {
      Format("%d ", int(id));
      if (++count % 20 == 0) Put("\r\n");
    }
  }
  // A file of the installation copied as it is, in blocks; nothing when it does not open.
  void Copy(const char* gamePath) {
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(MapGamePath(gamePath).c_str(), "rb"),
                                                              &std::fclose);
    if (!file) return;
    char block[kCopyBlock];
    for (size_t n; (n = std::fread(block, 1, sizeof block, file.get())) > 0;) Raw(block, n);
  }
  bool Ok() const { return ok_; }

private:
  void Raw(const char* bytes, size_t size) {
    if (ok_ && size > 0) ok_ = sink_(bytes, size);
  }

  const Qz2Sink& sink_;
  bool ok_ = true;
};

const char* ProvinceReligionName(int32_t religion) {
  switch (religion) {
    case RELIGION_CATHOLIC: return "catholic";
    case RELIGION_ORTHODOX: return "orthodox";
    case RELIGION_MUSLIM: return "sunni";
    default: return "pagan";
  }
}

// Maps the source onto -3..3. The negative limits are strict: -100 gives -2 and -50 gives -1. From
// 0 up it is one level per hundred with the fraction cut off, so 250 gives 2; the cap of 3.1,
// applied before the cast, makes 900 give 3.
int32_t StabilityLevel(float source) {
  if (source < -100) return -3;
  if (source < -50) return -2;
  if (source < 0) return -1;
  return int32_t(std::min(source * 0.01f, 3.1f));
}

void WriteHeader(CQz2Writer& out, const Qz2Records& records, const std::vector<int32_t>& countries,
                 const CDate& start) {
  out.Put("#\r\n# Scenario Exported from Vordane\r\n#\r\n");
  out.Put("header = {\r\n");
  out.Format("\tstartyear = %d\r\n", int(start.year));
  out.Put("\tendyear = 1820\r\n\tselectable = { \r\n");
  int32_t written = 0;
  for (int32_t k : countries) {
    out.Format("%s ", Qz2TagOfNumber(k));
    if (++written % 8 == 0) out.Put("\r\n");
  }
  out.Put("\r\n\t }\r\n");
  for (int32_t i = 0; i < 8; ++i) out.Format("\t%s = {\r\n\t}\r\n", Qz2TagOfNumber(records.countryOrder[i]));
  out.Put("\r\n}\r\n\r\n\r\n");
}

void WriteGlobalData(CQz2Writer& out, const Qz2Records& records, const std::vector<int32_t>& countries,
                     const CDate& start) {
  out.Put("globaldata = { \r\n    startdate = { \r\n");
  out.Format("        year = %d\r\n        month = %s\r\n        day = %d\r\n    }\r\n", int(start.year),
             kMonths[std::clamp<int>(start.month, 0, 11)], int(start.day));
  out.Put("    enddate = { \r\n        year = 1820\r\n        month = december \r\n        day = 29 \r\n    }\r\n");
  int32_t alliance = 1;
  // A number is written as vassal once, under the first liege that lists it. If 12 and 40 both
  // list 90, number 12 gets it, since the countries come in ascending order.
  bool bound[Qz2TagCount] = {};
  for (int32_t k : countries)
    for (int32_t v : records.countries[k].vassals) {
      if (bound[v]) continue;
      bound[v] = true;
      out.Put("    alliance = { \r\n");
      out.Format("        id = { type = 6000 id = %d }  \r\n", int(alliance++));
      out.Put("        type = vassalization \r\n        expirydate = { year = 1821 }\r\n");
      out.Format("        participant = { %s %s } \r\n", Qz2TagOfNumber(k), Qz2TagOfNumber(v));
      out.Put("    } \r\n");
    }
  out.Put("}\r\n\r\n\r\n\r\n\r\n");
}

// Walks provinceOrder and gives a centre to an owner that has none yet, until 15 are written. The
// flag set in the owner's record is what limits him to one, and it stays set after the call.
void WriteCentresOfTrade(CQz2Writer& out, Qz2Records& records, const int32_t (&ownerOf)[Qz2ProvinceCount]) {
  int32_t written = 0;
  for (int32_t q : records.provinceOrder) {
    if (written >= kMaxCentres) break;
    // Only a province the file defines can hold a centre.
    if (records.provinces[q].sourceCount <= 0) continue;
    Qz2CountryRecord& owner = records.countries[ownerOf[q]];
    if (owner.hasCentreOfTrade) continue;
    owner.hasCentreOfTrade = true;
    ++written;
    out.Format("cot = { \r\n    location = %d \r\n", int(q));
    out.Format("\t\tmerchant = { TAG = %s level = 3  }\r\n    } \r\n", Qz2TagOfNumber(ownerOf[q]));
  }
  out.Put("\r\n");
}

void WriteProvinces(CQz2Writer& out, const Qz2Records& records) {
  for (int32_t q = 0; q < Qz2ProvinceCount; ++q) {
    const Qz2ProvinceRecord& record = records.provinces[q];
    if (record.sourceCount <= 0) continue;
    // The income loses its fraction before scaling, and the added 1 turns zero income into 1: 10.9
    // becomes 10, then 3.67, written as 3.
    const auto income = int32_t(record.income);
    out.Format("province = {\r\n\tid = %d\r\n\tmanpower = %d\r\n\tincome = %d\r\n", int(q), int(int32_t(record.manpower)),
               int(int32_t(double(income) * double(kIncomeFactor) + 1)));
    // Religion and culture are written just where they differ from the province's default, so the
    // default arrays must be loaded before this runs.
    if (record.religion != Qz2ProvinceReligion[q])
      out.Format("    religion = %s\r\n", ProvinceReligionName(record.religion));
    if (record.culture != Qz2ProvinceCulture[q]) out.Format("    culture = %s\r\n", CultureGroupName(record.culture));
    out.Put("}\r\n");
  }
  out.Put("\r\n\r\n\r\n");
}

// The capital of number k: the qz2 province of its representative's capital when it owns that one, else
// its first province.
int32_t CapitalOf(const Qz2SourceWorld& world, int32_t k, const Qz2CountryRecord& country) {
  // The range test guards the index into Qz2ProvinceOf, where 0 means no entry. The search among
  // the owned provinces matters because the capital's qz2 province may belong to another number,
  // and WriteCountry finds the city to mark as capital among the owned ones.
  if (const Qz2SourceCountry* live = world.Country(uint32_t(CountryOfQz2Number[k]))) {
    // A capital beyond the map's ids has no qz2 province.
    const int32_t capital = live->capital;
    if (capital >= 1 && capital < Qz2MapProvinceCount && Qz2ProvinceOf[capital] != 0 &&
        std::find(country.provinces.begin(), country.provinces.end(), Qz2ProvinceOf[capital]) != country.provinces.end())
      return Qz2ProvinceOf[capital];
  }
  // Needs a country with at least one province, which WriteQz2Scenario ensures by leaving out the
  // others.
  return country.provinces.front();
}

void WriteCountry(CQz2Writer& out, const Qz2SourceWorld& world, Qz2Records& records, int32_t k, int32_t& army) {
  Qz2CountryRecord& country = records.countries[k];
  const auto n = int32_t(country.provinces.size());
  out.Put("\r\n\r\ncountry = { \r\n");
  out.Format("    tag = %s\r\n", Qz2TagOfNumber(k));
  out.Format("    treasury = %.2f\r\n", double(std::min(country.treasury, 2000.0f)));
  // A hundred source points make one diplomat, held to 0..6: 350 gives 3.50, 900 gives 6.00.
  out.Format("    diplomats = %.2f \r\n", double(std::clamp(country.diplomatSource * 0.01f, 0.0f, 6.0f)));

  // Has to stand before the technology group is chosen and the religion written, as both read
  // country.religion.
  if (std::find(std::begin(kCatholicNumbers), std::end(kCatholicNumbers), k) != std::end(kCatholicNumbers))
    country.religion = RELIGION_CATHOLIC;
  const char* group = "exotic";
  switch (country.religion) {
    case RELIGION_CATHOLIC: group = "latin"; break;
    case RELIGION_ORTHODOX: group = "orthodox"; break;
    case RELIGION_MUSLIM: group = "muslim"; break;
    default: break;
  }
  out.Format("    religion = { type = %s }\r\n", ProvinceReligionName(country.religion));

  out.Put("    culture = {\r\n");
  bool anyCulture = false;
  if (country.mainCulture != 0) {
    out.Format("                type = %s\r\n", CultureGroupName(country.mainCulture));
    anyCulture = true;
  }
  // A further culture needs at least a third of the province count as entries in country.cultures:
  // with 7 provinces the limit is 2.33, so three entries are enough and two are not. A culture
  // without entries cannot pass, as n is at least 1.
  const float third = float(n) * (1.0f / 3.0f);
  for (int32_t c = 0; c < CultureCount; ++c) {
    if (c == country.mainCulture) continue;
    if (float(std::count(country.cultures.begin(), country.cultures.end(), c)) >= third) {
      out.Format("                type = %s\r\n", CultureGroupName(c));
      anyCulture = true;
    }
  }
  // Nothing qualified, so the first entry stands in and the block is not left empty;
  // country.cultures must hold an entry here.
  if (!anyCulture) out.Format("                type = %s\r\n", CultureGroupName(country.cultures.front()));
  out.Put("\t} \r\n");

  out.Put("    knownprovinces = { \r\n");
  for (const KnownLine& line : KnownProvinceLines()) {
    out.Put(line.prefix);
    bool first = true;
    for (const auto& [from, to] : line.ranges)
      for (int32_t id = from; id <= to; ++id) {
        out.Format(first ? "%d" : " %d", int(id));
        first = false;
      }
    out.Put(line.end);
  }
  out.Put("\t} \r\n");

  out.Put("    ownedprovinces = { \r\n");
  out.IdList(country.provinces);
  out.Put("\t}\r\n    controlledprovinces = { \r\n");
  out.IdList(country.provinces);
  out.Put("\t } \r\n    nationalprovinces = { \r\n");
  out.IdList(country.provinces);
  // Keeps owned provinces from being listed twice: owning 10 and 11 with national 11 and 12 writes
  // 10 and 11, then 12 alone.
  std::vector<int32_t> claimed;
  for (int32_t q : country.nationalProvinces)
    if (std::find(country.provinces.begin(), country.provinces.end(), q) == country.provinces.end()) claimed.push_back(q);
  out.IdList(claimed);
  out.Put("\t } \r\n");

  // Used as an accumulator. The eight policy fields are set to 0 by hand; the technology fields
  // start from what a new Qz2ProvinceRecord holds, which must be 0 for the sums to be right.
  Qz2ProvinceRecord sum;
  sum.aristocracy = sum.centralization = sum.innovative = sum.mercantilism = sum.offensive = sum.landPolicy =
      sum.quality = sum.serfdom = 0;
  for (int32_t q : country.provinces) {
    const Qz2ProvinceRecord& p = records.provinces[q];
    sum.infraTech += p.infraTech;
    sum.tradeTech += p.tradeTech;
    sum.landTech += p.landTech;
    sum.navalTech += p.navalTech;
    sum.aristocracy += p.aristocracy;
    sum.centralization += p.centralization;
    sum.innovative += p.innovative;
    sum.mercantilism += p.mercantilism;
    sum.offensive += p.offensive;
    sum.landPolicy += p.landPolicy;
    sum.quality += p.quality;
    sum.serfdom += p.serfdom;
  }
  // The policies use the mean over the provinces; infra, trade and land use a tenth of the mean.
  // With 4 provinces and an infraTech sum of 120 that is 120 / 40, level 3.
  const auto fn = float(n), tenth = float(10 * n);
  out.Put("    technology = {\r\n");
  out.Format("\t\tstability = { level = %d }\r\n", int(StabilityLevel(country.stabilitySource)));
  out.Format("        infra = { level = %d }\r\n", int(int32_t(sum.infraTech / tenth)));
  out.Format("\t  \ttrade = { level = %d }\r\n", int(int32_t(sum.tradeTech / tenth)));
  out.Format("        land = { level = %d } \r\n", int(int32_t(sum.landTech / tenth)));
  out.Format("        naval = { level = %d } \r\n", int(int32_t(sum.navalTech)));
  out.Format("        group = %s\r\n    } \r\n", group);

  // Each vassal country merged under the same number lowers the centralization by 3.
  const float centralization = std::max(sum.centralization / fn + country.vassalPenalty, 0.0f);
  out.Put("    policy = { \r\n");
  out.Format("        aristocracy = %d \r\n", int(int32_t(sum.aristocracy / fn)));
  out.Format("        centralization = %d\r\n", int(int32_t(centralization)));
  out.Format("        innovative = %d\r\n", int(int32_t(sum.innovative / fn)));
  out.Format("        mercantilism = %d \r\n", int(int32_t(sum.mercantilism / fn)));
  out.Format("        offensive = %d \r\n", int(int32_t(sum.offensive / fn)));
  out.Format("        land = %d\r\n", int(int32_t(sum.landPolicy / fn)));
  out.Format("        quality = %d \r\n", int(int32_t(sum.quality / fn)));
  out.Format("        serfdom = %d \r\n        }\r\n", int(int32_t(sum.serfdom / fn)));

  // Found once, before the cities, because the city marked as capital and the army's location must
  // agree.
  const int32_t capital = CapitalOf(world, k, country);
  for (int32_t q : country.provinces) {
    const Qz2ProvinceRecord& p = records.provinces[q];
    out.Format("\tcity = {\r\n        location = %d \r\n        population = %d\r\n", int(q), int(int32_t(p.population)));
    if (p.fortressLevel > 0) out.Format("\t\t fortress = { level = %d }  \r\n", int(p.fortressLevel));
    if (p.bailiff) out.Put("\t\t bailiff = yes\r\n");
    if (q == capital) out.Put("        capital = yes \r\n");
    out.Put("        } \r\n");
  }

  // A quarter of the men go over. The limit is tested after the scaling and is strict, so 400
  // infantry gives 100 and no army, while 404 gives 101 and one. Passing with either arm writes
  // both, and a country without an army uses up no id.
  const float foot = country.infantry * 0.25f, horse = country.cavalry * 0.25f;
  if (foot > 100 || horse > 100) {
    out.Put("\tlandunit = {  \r\n");
    out.Format("        id = { type = 5921 id = %d } \r\n", int(army++));
    out.Put("        name = \"Main Army\" \r\n");
    out.Format("        location = %d \r\n        infantry = %d \r\n", int(capital), int(int32_t(foot)));
    out.Format("        cavalry = %d  \r\n        artillery = 0 \r\n    } \r\n", int(int32_t(horse)));
  }
  out.Put("\r\n}\r\n\r\n");
}

bool IsPlainExportName(std::string_view name) {
  if (name.empty() || name.find("..") != std::string_view::npos) return false;
  // The cast matters where char is signed: a byte above 127 would otherwise be negative, count as
  // less than 32 and be refused.
  for (char c : name)
    if (c == '\\' || c == '/' || c == ':' || static_cast<unsigned char>(c) < 32 || c == 127) return false;
  return IsPlainFileName(name);
}

void ReportFailure(const char* path) {
  const std::string text = FormatPattern(TextDatabase().GetText("EXPORT_FAILED"), {path});
  PlatformMessageBox().ShowOk(TextDatabase().GetText("EXPORTGAME"), text.c_str(), MessageBoxIcon::Warning);
}

}  // namespace

CDate Qz2StartDate(const CDate& today) { return today.IsNotBefore(kEarliestStart) ? today : kEarliestStart; }

bool WriteQz2Scenario(const Qz2SourceWorld& world, Qz2Records& records, const CDate& start, const Qz2Sink& sink) {
  CQz2Writer out(sink);
  std::vector<int32_t> countries;
  int32_t ownerOf[Qz2ProvinceCount] = {};
  for (int32_t k = 0; k < Qz2TagCount; ++k) {
    // Countries without provinces drop out here, which WriteCountry relies on when it divides by
    // the province count.
    if (records.countries[k].provinces.empty()) continue;
    countries.push_back(k);
    for (int32_t q : records.countries[k].provinces) ownerOf[q] = k;
  }
  WriteHeader(out, records, countries, start);
  WriteGlobalData(out, records, countries, start);
  WriteCentresOfTrade(out, records, ownerOf);
  out.Copy("db\\qz2_rotw_cot.txt");
  WriteProvinces(out, records);
  int32_t army = 1;
  for (int32_t k : countries) WriteCountry(out, world, records, k, army);
  out.Put("\r\n\r\n\r\n\r\n");
  out.Copy("db\\qz2_rotw_misc.txt");
  out.Put("include = \"db\\events.txt\"\r\n");
  return out.Ok();
}

std::string Qz2ExportName(std::string_view path) {
  const std::string_view folder = Qz2ExportFolder;
  // The length test comes first: it keeps path[folder.size()] inside the text and leaves at least
  // one character for the name. The comparison is exact in case and wants backslashes, so
  // "scenarios/qz2/a.qzg" gives nothing.
  if (path.size() <= folder.size() + 1 || path.substr(0, folder.size()) != folder || path[folder.size()] != '\\')
    return {};
  const std::string_view name = path.substr(folder.size() + 1);
  return IsPlainExportName(name) ? std::string(name) : std::string();
}

bool ExportScenario(const char* path) {
  const std::string name = Qz2ExportName(path ? path : "");
  if (name.empty()) {
    ReportFailure(path ? path : "");
    return false;
  }
  // Has to come before the writing, because WriteProvinces and CapitalOf read the conversion
  // arrays.
  LoadConversionTables();
  const Qz2SourceWorld world = GatherQz2World();
  Qz2Records& records = Qz2ExportRecords();
  BuildQz2Records(world, records);
  const CDate* today = GetCurrentDate();
  const CDate start = Qz2StartDate(today ? *today : CDate());

  namespace fs = std::filesystem;
  std::error_code error;
  fs::create_directories(MapGamePath(Qz2ExportFolder), error);
  const fs::path target = MapGamePath(std::string(Qz2ExportFolder) + "\\" + name);
  // Lies in the target's own folder, so the rename does not cross file systems; until then an
  // older target is untouched.
  const fs::path temporary = fs::path(target).concat(".part");
  bool written = false;
  if (std::FILE* file = std::fopen(temporary.c_str(), "wb")) {
    written = WriteQz2Scenario(world, records, start, [file](const char* bytes, size_t size) {
      return std::fwrite(bytes, 1, size, file) == size;
    });
    // fclose stands first in the && so the file is closed even after a failed write. Its result
    // counts, since buffered bytes may be written out just then.
    written = (std::fclose(file) == 0) && written;
    if (written) {
      fs::rename(temporary, target, error);
      written = !error;
    }
    // Takes away the partial file after a failed write, close or rename; an error of the removal
    // itself has no effect.
    if (!written) fs::remove(temporary, error);
  }
  if (!written) ReportFailure(path);
  return written;
}
