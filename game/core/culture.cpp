/*
 * Answers questions about cultures and religions from constant tables, so nothing here changes
 * while the game runs. A culture number is a row's place in kCultures and a religion number is a
 * row's place in kReligions, which makes the order of the rows part of their meaning. Lookups by
 * number check the range first and fall back to a fixed answer; lookups by name or token walk a
 * table and take the first match. Display texts go through the text database by the row's key.
 * CEmptyRecord, at the end, uses none of the tables.
 */
#include "core/culture.h"

#include <iterator>

#include "core/keyword_ids.h"
#include "core/lexer.h"
#include "core/parser.h"
#include "core/save_node.h"
#include "core/text_database.h"
#include "core/text_helpers.h"
#include "core/token.h"

namespace {

// The group and exportCulture columns hold culture numbers themselves: saxon, row 6, has group 46
// (norse) and exportCulture 14 (german). Moving a row therefore means changing these columns in
// other rows as well.
struct CultureRow {
  const char* name;
  const char* textKey;
  int32_t group;
  const char* exportGroup;
  int32_t exportCulture;
  int32_t religion;
};

// Short forms for the religion column below. That column is set per culture and not per group:
// norwegian has C and norse has P, though both are in group 46.
constexpr int32_t C = RELIGION_CATHOLIC;
constexpr int32_t O = RELIGION_ORTHODOX;
constexpr int32_t M = RELIGION_MUSLIM;
constexpr int32_t P = RELIGION_PAGAN;

// The game groups and the export columns are separate tables that do not agree (saxon plays with the
// Norse but exports as german); each serves only its own caller.
constexpr CultureRow kCultures[CultureCount] = {
    {"none", "CULTURE_NONE", 0, "none", 0, P},
    {"lappish", "CULTURE_LAPPISH", 45, "ugric", 10, P},
    {"norwegian", "CULTURE_NORWEGIAN", 46, "scandinavian", 46, C},
    {"swedish", "CULTURE_SWEDISH", 46, "scandinavian", 46, C},
    {"danish", "CULTURE_DANISH", 46, "scandinavian", 46, C},
    {"scottish", "CULTURE_SCOTTISH", 44, "gaelic", 44, C},
    {"saxon", "CULTURE_SAXON", 46, "german", 14, C},
    {"irish", "CULTURE_IRISH", 44, "gaelic", 44, C},
    {"welsh", "CULTURE_WELSH", 44, "gaelic", 44, C},
    {"english", "CULTURE_ENGLISH", 16, "anglosaxon", 9, C},
    {"finnish", "CULTURE_FINNISH", 45, "ugric", 10, P},
    {"prussian", "CULTURE_PRUSSIAN", 45, "baltic", 12, P},
    {"lettigallish", "CULTURE_LETTIGALLISH", 45, "baltic", 12, P},
    {"lithuanian", "CULTURE_LITHUANIAN", 45, "lithuanian", 13, P},
    {"german", "CULTURE_GERMAN", 14, "german", 14, C},
    {"dutch", "CULTURE_DUTCH", 14, "dutch", 15, C},
    {"frankish", "CULTURE_FRANKISH", 16, "french", 16, C},
    {"norman", "CULTURE_NORMAN", 16, "french", 16, C},
    {"basque", "CULTURE_BASQUE", 43, "basque", 18, C},
    {"castillan", "CULTURE_CASTILLAN", 43, "iberian", 43, C},
    {"catalan", "CULTURE_CATALAN", 43, "iberian", 43, C},
    {"italian", "CULTURE_ITALIAN", 21, "italian", 21, C},
    {"latin", "CULTURE_LATIN", 21, "italian", 21, C},
    {"hungarian", "CULTURE_HUNGARIAN", 41, "magyar", 23, C},
    {"southslavic", "CULTURE_SOUTH_SLAVIC", 42, "slavonic", 24, O},
    {"russian", "CULTURE_RUSSIAN", 42, "russian", 25, O},
    {"greek", "CULTURE_GREEK", 40, "greek", 26, O},
    {"georgian", "CULTURE_GEORGIAN", 40, "georgian", 27, O},
    {"armenian", "CULTURE_ARMENIAN", 40, "armenian", 28, O},
    {"abghazian", "CULTURE_ABGHAZIAN", 33, "turkish", 33, M},
    {"alan", "CULTURE_ALAN", 33, "turkish", 33, M},
    {"cuman", "CULTURE_CUMAN", 33, "turkish", 33, M},
    {"pecheneg", "CULTURE_PECHENEG", 33, "turkish", 33, M},
    {"turkish", "CULTURE_TURKISH", 33, "turkish", 33, M},
    {"muslim", "CULTURE_MUSLIM", 34, "arabic", 34, M},
    {"persian", "CULTURE_PERSIAN", 33, "persian", 35, M},
    {"mongol", "CULTURE_MONGOL", 36, "mongol", 36, P},
    {"polish", "CULTURE_POLISH", 41, "polish", 37, C},
    {"bohemian", "CULTURE_BOHEMIAN", 41, "czech", 38, C},
    {"portuguese", "CULTURE_PORTUGUESE", 43, "iberian", 43, C},
    // Byzantine; the odd keyword is what the scenario files use.
    {"xceeujhis", "CULTURE_BYZANTINE", 40, "greek", 26, O},
    {"westernslavic", "CULTURE_WESTERN_SLAVIC", 41, "polish", 37, C},
    {"easternslavic", "CULTURE_EASTERN_SLAVIC", 42, "ruthenian", 42, O},
    {"iberian", "CULTURE_IBERIAN", 43, "iberian", 43, C},
    {"celtic", "CULTURE_CELTIC", 44, "gaelic", 44, C},
    {"ugricbaltic", "CULTURE_UGRIC_BALTIC", 45, "ugric", 10, P},
    {"norse", "CULTURE_NORSE", 46, "scandinavian", 46, P},
    {"templar_knight", "CULTURE_TEMPLAR", 47, "italian", 21, C},
    {"teutonic_order", "CULTURE_TEUTONIC", 48, "german", 14, C},
    {"hospitaler_knights", "CULTURE_HOSPITALER", 49, "italian", 21, C},
};

// Must pass before a row is read by number. Row 0 is a real row, so the functions that return a
// name or text fall back to it instead of answering a null pointer.
constexpr bool InTable(int32_t culture) { return culture >= 0 && culture < CultureCount; }

struct ReligionRow {
  uint32_t keyword;
  const char* textKey;
};

// The Religion value is the subscript here, so the rows must stand in the order of the enum.
constexpr ReligionRow kReligions[] = {
    {KW_CATHOLIC, "CATHOLIC"}, {KW_ORTHODOX, "ORTHODOX"}, {KW_MUSLIM, "MOSLEM"},
    {KW_JEWISH, "JEWISH"},     {KW_PAGAN, "PAGAN"},
};
// Checks the number of rows but not their order. A faith added to the enum ahead of
// RELIGION_UNKNOWN stops the build here until it has a row.
static_assert(std::size(kReligions) == RELIGION_UNKNOWN);

}  // namespace

const char* CultureName(int32_t culture) { return kCultures[InTable(culture) ? culture : 0].name; }

// An unknown name, a null pointer and "none" give the same answer, so the result alone does not
// tell a misspelt culture from no culture.
int32_t CultureIndexByName(const char* name) {
  if (!name) return 0;
  for (int32_t i = 0; i < CultureCount; ++i)
    if (CompareNoCase(kCultures[i].name, name) == 0) return i;
  return 0;
}

const char* CultureDisplayName(int32_t culture) {
  return TextDatabase().GetText(kCultures[InTable(culture) ? culture : 0].textKey);
}

// Row 0 has group 0 too, so a number outside the table compares as being in the same group as
// "none".
int32_t CultureGroupOf(int32_t culture) { return InTable(culture) ? kCultures[culture].group : 0; }

const char* CultureGroupName(int32_t culture) { return kCultures[InTable(culture) ? culture : 0].exportGroup; }

// Row 0 may skip the table because its exportCulture is 0 anyway. Saxon (6) gives 14, while 50
// gives 50.
int32_t ExportCultureOf(int32_t culture) {
  return culture >= 1 && culture < CultureCount ? kCultures[culture].exportCulture : culture;
}

int32_t DefaultReligionOf(int32_t culture) { return InTable(culture) ? kCultures[culture].religion : RELIGION_PAGAN; }

// Relies on the row order: 29 is abghazian and 36 is mongol, so a row inserted before or among
// them shifts the range. The range covers groups 33, 34 and 36.
bool IsEasternCulture(int32_t culture) { return culture >= 29 && culture <= 36; }

uint32_t ReligionToKeyword(int32_t religion) {
  return religion >= 0 && religion < RELIGION_UNKNOWN ? kReligions[religion].keyword : uint32_t(KW_NONE);
}

int32_t ReligionFromKeyword(uint32_t tokenId) {
  // The table has one keyword for each faith, so the second spelling is handled before the walk.
  // ReligionToKeyword answers KW_MUSLIM for it, so a moslem that is read is written back as
  // muslim.
  if (tokenId == KW_MOSLEM) return RELIGION_MUSLIM;
  for (int32_t i = 0; i < RELIGION_UNKNOWN; ++i)
    if (kReligions[i].keyword == tokenId) return i;
  return RELIGION_UNKNOWN;
}

int32_t ReligionFromName(const char* name) {
  if (!name) return RELIGION_UNKNOWN;
  // A separate list, because muslim needs two entries here and kReligions holds keys of the text
  // database, not words to match.
  static constexpr struct {
    const char* text;
    int32_t religion;
  } kNames[] = {{"catholic", RELIGION_CATHOLIC}, {"orthodox", RELIGION_ORTHODOX}, {"moslem", RELIGION_MUSLIM},
                {"muslim", RELIGION_MUSLIM},     {"jewish", RELIGION_JEWISH},     {"pagan", RELIGION_PAGAN}};
  for (const auto& entry : kNames)
    if (CompareNoCase(entry.text, name) == 0) return entry.religion;
  return RELIGION_UNKNOWN;
}

const char* ReligionDisplayName(int32_t religion) {
  // Stops below RELIGION_PAGAN because 4 and the numbers outside the table end at the same row: 4
  // and 5 both show Pagan's text.
  const bool known = religion >= 0 && religion < RELIGION_PAGAN;
  return TextDatabase().GetText(kReligions[known ? religion : RELIGION_PAGAN].textKey);
}

// Allocates a new node at each call; it gets no children because the record has no fields to save.
CSaveBlockNode* CEmptyRecord::Write() const { return new CSaveBlockNode(); }

int CEmptyRecord::Read(CParser& parser) { return parser.SkipBlock(); }
