/*
 * Builds the table of country records and answers lookups in it by id, tag and colour name.
 * Loading resets the records, writes the generated county tags and the fixed tags, and then lets
 * the rows of db\country.csv fill in the records whose tags they name. Tag lookups go through a
 * hash index over the same records that is rebuilt on demand, so code that writes a tag must mark
 * the index stale. Flags are put together from palettes delivered by a hook. County cultures come
 * from the provinces in a separate step, which must follow the load because loading clears them.
 */
#include "country/country_tag.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>

#include "core/culture.h"
#include "core/logs.h"
#include "core/parser.h"
#include "core/save_node.h"
#include "core/table_reader.h"
#include "core/text_database.h"
#include "core/text_helpers.h"
#include "map/province.h"

namespace {

// Subtracted from a fixed id, this gives its place in kFixedTags: id 1401 is entry 401.
constexpr uint32_t kFirstFixedId = 1000;
constexpr uint32_t kCountyCount = 999;

// The included list must be in id order and hold 423 entries; a shorter one would leave null
// pointers for SetTag to copy from.
constexpr const char* kFixedTags[CountryTagCount - kFirstFixedId] = {
#include "country/fixed_tags.inc"
};

// A name's position is the colour number stored in the records, so the order must not change:
// Black is 0, DarkOrange 22.
constexpr const char* kColourNames[CountryColourCount] = {
    "Black",    "Green",       "Orange",      "LightBlue", "LightGray", "LightBrown", "DarkYellow", "Yellow",
    "DarkGray", "LightYellow", "Gray",        "DarkGreen", "Blue",      "LightRed",   "White",      "DarkBrown",
    "Red",      "LightGreen",  "LightOrange", "Brown",     "DarkBlue",  "DarkRed",    "DarkOrange",
};
constexpr uint32_t kUnknownColour = 18;  // LightOrange

CCountryTag g_tags[CountryTagCount];

// Tag (folded to lower case) to the first record in id order that carries it; rebuilt after the tags
// change.
struct TagIndex {
  std::unordered_map<std::string, uint32_t> first;
  // True from the start, so the first lookup builds the index.
  bool stale = true;
};
TagIndex g_index;

// The map compares its keys exactly, so stored tags and looked-up text must both pass through
// here.
std::string Folded(const char* text) {
  std::string folded(text);
  for (char& c : folded) c = FoldAsciiCase(c);
  return folded;
}

void RebuildIndex() {
  g_index.first.clear();
  // emplace leaves a key that is already there alone, so with ascending ids the lowest id wins a
  // duplicate tag.
  for (uint32_t i = 0; i < CountryTagCount; ++i) g_index.first.emplace(Folded(g_tags[i].tag), i);
  g_index.stale = false;
}

// The id must be below CountryTagCount; it is not checked here.
void SetTag(uint32_t id, const char* tag) {
  CopyString(tag, g_tags[id].tag);
  g_tags[id].id = id;
  g_index.stale = true;
}

// Letters, digits, '_' and '-': anything else would reach into the path of the palette's picture.
bool IsPlainName(const char* name) {
  if (!*name) return false;
  for (const char* c = name; *c; ++c) {
    const bool plain =
        (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9') || *c == '_' || *c == '-';
    if (!plain) return false;
  }
  return true;
}

// The palette of a flag colour, or false when it is missing.
bool FindFlagPalette(const char* pattern, const char* colour, CPaletteTables& out) {
  const auto& find = CountryHooks().findPalette;
  if (!find || !IsPlainName(colour)) return false;
  char name[CCountryTag::TextSize + 32];
  // A colour of up to 255 characters fits: the longer pattern adds 16 characters and the
  // terminator, within the 32 spare bytes.
  std::snprintf(name, sizeof name, pattern, colour);
  return find(name, false, out) && out.colours && out.exact && out.half && out.bright;
}

// Both ends are included: 2 to 141 is 140 entries, or 560 bytes from each of the four tables.
void CopyEntries(CFlagPalette& flag, const CPaletteTables& from, int first, int last) {
  const size_t bytes = size_t(last - first + 1) * sizeof(uint32_t);
  std::memcpy(flag.colours + first, from.colours + first, bytes);
  std::memcpy(flag.exact + first, from.exact + first, bytes);
  std::memcpy(flag.half + first, from.half + first, bytes);
  std::memcpy(flag.bright + first, from.bright + first, bytes);
}

// Reads db\country.csv into the records its tags name.
void ReadCountryFile() {
  CTableReader reader("db\\country.csv");
  reader.SkipLines(1);
  char tag[CCountryTag::TextSize];
  char colour[CCountryTag::TextSize];
  char culture[CCountryTag::TextSize];
  char top[CCountryTag::TextSize];
  char bottom[CCountryTag::TextSize];
  for (;;) {
    const bool more = reader.ReadString(tag);
    // An empty tag ends the file when nothing more follows; with more to come it goes on to the
    // lookup below.
    if (CompareNoCase(tag, "END") == 0 || (!more && !*tag)) break;
    reader.ReadString(colour);
    reader.ReadString(culture);
    reader.ReadString(top);
    const bool lineGoesOn = reader.ReadString(bottom) && !reader.EndedAtLineEnd();
    // Columns after the fifth are dropped, so that the next read starts at a tag.
    if (lineGoesOn) reader.SkipLines(1);

    // 0 means an unknown tag, but it is also the id of the "----" record, so a row for either is
    // an error.
    const uint32_t id = CountryIdOfTag(tag);
    if (id == 0) CriticalError("%s", "Error in DB");
    CCountryTag& record = g_tags[id];
    CopyString(TextDatabase().GetText(tag), record.name);
    record.colour = ColorIndexByName(colour);
    record.culture = uint32_t(CultureIndexByName(culture));
    if (record.culture == 0) CriticalError("%s", "Error in DB");
    record.BuildFlag(top, bottom);
    if (!more) break;
  }
}

}  // namespace

void CCountryTag::BuildFlag(const char* top, const char* bottom) {
  const auto& find = CountryHooks().findPalette;
  if (!find) return;
  CPaletteTables base;
  CPaletteTables topTables;
  CPaletteTables bottomTables;
  const bool hasBase =
      find("flag_top_green_regular.bmp", true, base) && base.colours && base.exact && base.half && base.bright;
  const bool hasTop = FindFlagPalette("flag_top_%s.bmp", top, topTables);
  const bool hasBottom = FindFlagPalette("flag_bottom_%s.bmp", bottom, bottomTables);
  // The base must go first, since it covers all 256 entries and would wipe out the two colour
  // ranges. Entries 0 and 1 come from it alone.
  if (hasBase) CopyEntries(flag, base, 0, 255);
  if (hasBottom) CopyEntries(flag, bottomTables, 2, 141);
  if (hasTop) CopyEntries(flag, topTables, 142, 255);
}

void LoadCountryTags() {
  // Every load starts from fresh records: a tag the file leaves out keeps nothing of an earlier load.
  for (CCountryTag& record : g_tags) record = CCountryTag();
  g_index.stale = true;
  SetIdToTagHook(IdToTag);
  SetTagToIdHook(CountryIdOfTag);

  char countyOf[CCountryTag::TextSize];
  CopyString(TextDatabase().GetText("COUNTY_OF"), countyOf);
  uint32_t colour = 0;
  for (uint32_t id = 1; id <= kCountyCount; ++id) {
    CCountryTag& record = g_tags[id];
    char text[16];
    std::snprintf(text, sizeof text, "C%03u", id);
    SetTag(id, text);
    std::snprintf(text, sizeof text, "PROV%u", id);
    CopyString((std::string(countyOf) + ' ' + TextDatabase().GetText(text)).c_str(), record.name);
    record.colour = colour;
    // Colours run in a circle: C001 gets 0, C023 gets 22 and C024 gets 0 again.
    colour = colour == CountryColourCount - 1 ? 0 : colour + 1;
    record.BuildFlag("purple_regular", "gold_regular");
  }

  SetTag(0, "----");
  if (CountryHooks().loadPalette) CountryHooks().loadPalette("t-infantry c-min.bmp");
  // The fixed tags must stand before the file is read, because its rows find their records by tag.
  for (uint32_t id = kFirstFixedId; id < CountryTagCount; ++id) SetTag(id, kFixedTags[id - kFirstFixedId]);

  ReadCountryFile();
}

const CCountryTag* GetCountryTag(uint32_t id) { return id < CountryTagCount ? &g_tags[id] : nullptr; }

uint32_t CountryIdOfTag(const char* tag) {
  // Tags written since the last lookup are taken in here, so a run of SetTag calls costs one
  // rebuild.
  if (g_index.stale) RebuildIndex();
  const auto found = g_index.first.find(Folded(tag));
  return found == g_index.first.end() ? 0 : g_tags[found->second].id;
}

const char* IdToTag(uint32_t id) {
  // Records hold either their own id or 0.
  if (id < CountryTagCount && g_tags[id].id == id) return g_tags[id].tag;
  return "NONE";
}

const char* GetCountryName(uint32_t id) { return id < CountryTagCount ? g_tags[id].name : ""; }

const char* GetCountryShortName(uint32_t id) {
  if (id >= 1 && id <= kCountyCount) {
    char key[16];
    std::snprintf(key, sizeof key, "PROV%u", id);
    return TextDatabase().GetText(key);
  }
  return GetCountryName(id);
}

uint32_t ColorIndexByName(const char* name) {
  for (uint32_t i = 0; i < uint32_t(CountryColourCount); ++i)
    if (CompareNoCase(name, kColourNames[i]) == 0) return i;
  return kUnknownColour;
}

void SetCountyCultures() {
  // A county without a province keeps the culture it has; for the others this replaces whatever
  // the file gave.
  for (uint32_t id = 1; id <= kCountyCount; ++id)
    if (const CProvince* province = GetProvince(int32_t(id))) g_tags[id].culture = uint32_t(province->GetCulture());
}
