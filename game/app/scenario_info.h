#pragma once

#include <cstdint>
#include <memory>

#include "core/keyword_ids.h"
#include "core/list.h"
#include "core/object_id.h"
#include "core/saveable.h"

class CParser;
class CSaveBlockNode;
class CSaveNode;

// A country a player may choose, as the front end shows it before the game is loaded: the ruler's
// titles, portrait and sex, and the tier of his highest title.
class CSelectableNation final : public CSaveable {
public:
  static constexpr size_t DnaSize = 20;  // 19 characters
  static constexpr const char* DefaultDna = "01234567890123456789";

  explicit CSelectableNation(uint32_t countryId);

  // The nation block after its "{": gender, dna, type and title. Answers 0 at its "}", -1 at the end
  // of input, -2 at any other key ("Selectable Nation : Unexpected field").
  int Read(CParser& parser);
  // A new block (count 0): gender, type, dna, title.
  CSaveNode* Write() const override;
  // The country handle {3, id}, which prints as the nation's tag.
  CObjectId GetHandle() const { return CObjectId(ObjectKind::Country, id); }

  uint32_t id;
  CList<uint32_t> titles;
  char dna[DnaSize];
  uint32_t female = 0;
  uint32_t tier = KW_COUNTY;  // the keyword id of county, duchy or kingdom
};

// The header of a scenario or saved game: what the front end needs to list and set up a game without
// loading it (name, years, nations, imposed options, the map's owners and capitals for the preview),
// and what a saved game needs beyond the world (the player's country, the run-time id counters, the
// option file).
class ScenarioInfo final : public CSaveable {
public:
  static constexpr uint32_t CountryCount = 1423;
  static constexpr uint32_t ProvinceCount = 1004;
  static constexpr size_t TextSize = 256;

  ScenarioInfo();
  ~ScenarioInfo();
  ScenarioInfo(const ScenarioInfo&) = delete;
  ScenarioInfo& operator=(const ScenarioInfo&) = delete;

  // The header block after its "{". Answers 0 at its "}", -1 at the end of input, -2 at a key that is
  // neither a header key nor a known country tag ("ScenarioInfo : Unexpected field") or a nation
  // block that failed.
  int Read(CParser& parser);
  // A new block (count 0), computed from the running game: its name, years, the local country, the
  // settings' options, the option file (the game's file name + ".cfg", also kept in optionFile), the
  // highest run-time ids, the nations the world offers now, and every country's capital and every
  // province's owner.
  CSaveNode* Write() const override;
  bool HasNation(uint32_t countryId) const { return countryId < CountryCount && nations[countryId] != nullptr; }

  uint32_t nationIds[CountryCount] = {};  // in the order read; nationCount of them
  char name[TextSize] = {};
  mutable char optionFile[TextSize] = {};
  char tutorialFile[TextSize] = {};
  uint8_t tutorial = 0;
  std::unique_ptr<CSelectableNation> nations[CountryCount];  // by country id
  uint32_t nationCount = 0;
  int32_t startYear = 0;
  int32_t endYear = 0;
  uint8_t savedGame = 0;   // the header named the player's country
  int32_t optionMode = 0;  // 1: the front end copies the three options into the settings
  int32_t aiAggressiveness = -1;
  int32_t difficulty = -1;
  int32_t gameSpeed = -1;
  uint32_t provinceOwners[ProvinceCount] = {};
  uint32_t capitals[CountryCount] = {};

private:
  void Reset();
  void AddNation(std::unique_ptr<CSelectableNation> nation);
  void WriteNations(CSaveBlockNode& block) const;
};

// The country the saved game's player ruled, which the single-player screen preselects: a header's
// "saved" sets it, its "name" clears it.
extern uint32_t savedCountryId;

// Reads numbers up to the "}" into consecutive entries from index 0, up to capacity; further numbers,
// commas and other tokens are passed over. Answers 0, -1 when the input ends first.
int ReadNumberArray(CParser& parser, uint32_t* array, uint32_t capacity);
template <size_t N>
int ReadNumberArray(CParser& parser, uint32_t (&array)[N]) {
  return ReadNumberArray(parser, array, uint32_t(N));
}

// The one scenario information, held here until the global state takes it over. Null until a header
// is read, and after a game's shut-down.
ScenarioInfo* GetScenarioInfo();
// Replaces it (the old one deleted).
void SetScenarioInfo(std::unique_ptr<ScenarioInfo> info);
// The one there is, an empty one made first when there is none: a game without header saves one and
// counts as a standard game.
ScenarioInfo& ScenarioInfoOrEmpty();
