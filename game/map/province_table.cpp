#include "map/province_table.h"

#include <memory>

#include "core/culture.h"
#include "core/table_reader.h"
#include "core/text_database.h"
#include "country/country_tag.h"
#include "map/geography.h"
#include "map/port.h"
#include "map/province.h"

namespace {

std::unique_ptr<CTableReader> g_table;

// Passes over what is left of the line, unless the last field ended it.
void SkipRestOfLine(CTableReader& reader) {
  if (!reader.EndedAtLineEnd()) reader.SkipLines(1);
}

CPoint ReadPoint(CTableReader& reader) {
  CPoint point;
  reader.ReadInt(point.x);
  reader.ReadInt(point.y);
  return point;
}

}  // namespace

bool CProvince::ReadCsvRow(CTableReader& reader, int32_t /*index*/) {
  int32_t id = 0;
  reader.ReadInt(id);
  provinceId_ = uint32_t(id);
  // Only map rows register; any other id (negative ones too) would stand for a record that is not
  // there.
  if (id < 0 || id >= ProvinceRowCount) {
    SkipRestOfLine(reader);
    return true;
  }
  RegisterAs(ObjectKind::Province, uint32_t(id));

  char text[256];
  reader.ReadString(text);
  SetName(TextDatabase().GetText(text));
  reader.SkipFields(1);
  reader.ReadString(text);
  region_ = RegionIndexFromName(text);
  AddProvinceToRegion(region_, this);
  reader.ReadString(text);
  area_ = AreaIndexFromName(text);
  AddProvinceToArea(area_, this);
  reader.ReadInt(portSeaZone_);
  reader.ReadString(text);
  terrain_ = TerrainFromName(text);
  reader.SkipFields(1);
  reader.ReadString(text);
  culture_ = CultureIndexByName(text);
  reader.ReadFloat(baseValue_);
  for (int32_t index = 0; index < HomeTagCount; ++index) {
    reader.ReadString(text);
    SetHomeTag(index, CountryIdOfTag(text));
  }

  const CPoint centre = box_.Centre();
  const auto missing = [](const CPoint& p) { return p.x <= 0 && p.y <= 0; };
  town_ = ReadPoint(reader);
  if (town_.x == 0 && town_.y == 0) town_ = centre;
  const CPoint siege = ReadPoint(reader);
  SetSiegePosition(missing(siege) ? centre : siege);
  siegeCopy_ = siege_;
  portPoint_ = ReadPoint(reader);
  if (missing(portPoint_)) portPoint_ = centre;
  manufactory_ = ReadPoint(reader);
  if (missing(manufactory_)) manufactory_ = centre;

  // Four building places of three numbers each; only their count is kept.
  buildingPositionCount_ = 0;
  for (int i = 0; i < 4; ++i) {
    const CPoint at = ReadPoint(reader);
    int32_t third = 0;
    reader.ReadInt(third);
    if (at.x > 0) ++buildingPositionCount_;
  }
  SkipRestOfLine(reader);

  // A sea zone that is no map province makes no port.
  if (portSeaZone_ > 0 && portSeaZone_ <= MaxProvinceId) SetPort(std::make_unique<CPort>());
  return true;
}

void OpenProvinceTable() {
  if (!g_table) g_table = std::make_unique<CTableReader>("db\\province.csv");
}

void CloseProvinceTable() { g_table.reset(); }

bool IsProvinceTableOpen() { return g_table != nullptr; }

void ReadProvinceRows() {
  if (!g_table || !GetProvince(0)) return;
  ResetGeographyLists();
  g_table->Rewind();
  g_table->SkipLines(1);
  for (int32_t id = 0; id < ProvinceRowCount; ++id) {
    CProvince* province = GetProvince(id);
    province->Reset();
    province->ReadCsvRow(*g_table, id);
  }
}
