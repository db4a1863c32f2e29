#pragma once

#include <cstdint>

#include "country/country_hooks.h"

// Country ids: 1..999 the one-county countries (tags C001..C999, one per province id), 1000..1422
// fixed tags. 0 is no country.
inline constexpr uint32_t CountryTagCount = 1423;
inline constexpr uint32_t NoneCountryId = 1401;   // NONE
inline constexpr uint32_t RebelCountryId = 1422;  // REBE
inline constexpr int32_t CountryColourCount = 23;

// An id other than 0, NONE and REBE.
inline bool IsRealCountry(uint32_t id) { return id != 0 && id != NoneCountryId && id != RebelCountryId; }

// The static record of one country id: tag, display name, map colour, culture and flag palette. The
// table of 1,423 records lives for the whole run; LoadCountryTags fills it at start-up.
class CCountryTag {
public:
  static constexpr uint32_t TextSize = 256;

  // Composes the flag from the green base palette, then entries 2..141 from the bottom colour's
  // palette and 142..255 from the top colour's ("flag_bottom_%s.bmp", "flag_top_%s.bmp"). A colour
  // that is no plain name counts as a missing palette; a missing palette leaves its entries alone.
  void BuildFlag(const char* top, const char* bottom);

  char tag[TextSize] = "----";
  char name[TextSize] = "";
  uint32_t id = 0;
  uint32_t colour = 0;  // 0..22
  uint32_t culture = 0;
  CFlagPalette flag;
};

// Builds the table: the one-county countries, record 0, the fixed tags, then db\country.csv. Called
// once at start-up, after the text database; from then on TagToId answers through the table and the
// save tree prints tags through IdToTag.
void LoadCountryTags();
// The record of an id, null outside 0..1422.
const CCountryTag* GetCountryTag(uint32_t id);

// The tag table's TagToId: the id of the first record in id order whose tag equals the text without
// regard to case; 0 when none does. TagToId (core) reaches it through its hook, which LoadCountryTags
// fills.
uint32_t CountryIdOfTag(const char* tag);
// The tag of the first record in id order with that id; "NONE" when none has it (0 answers "----").
const char* IdToTag(uint32_t id);
// The record's display name; empty outside 0..1422.
const char* GetCountryName(uint32_t id);
// For a one-county country its province's name (the text of "PROV%d"), for any other the display
// name.
const char* GetCountryShortName(uint32_t id);
// 0..22 for the 23 colour names, compared without regard to case; 18 (LightOrange) for any other.
uint32_t ColorIndexByName(const char* name);
// Each one-county country takes the culture of its province; nothing while no province array exists.
void SetCountyCultures();
