#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "core/date.h"
#include "core/object_id.h"
#include "core/saveable.h"

class CCharacter;
class CCountry;
class CDivision;
template <class T>
struct CListNode;
class CNamedValueDictionary;
class CParser;
class CQZEvent;
class CSaveBlockNode;
class CSaveNode;
class CWarList;
class ScenarioInfo;

// One entry of the monthly ranking.
struct CRankingEntry {
  uint32_t countryId = 0;
  float score = 0.0f;
};

// The state of the game world that belongs to no country, province or character: the game's name and
// dates, the wars, the monthly ranking, the table of living characters, per-country war counts and
// spare strength, the marriageable women, the named flags of the scripted events and the scenario
// information. One static object for the whole run; start-up calls Init, shut-down Shutdown. During a
// game it takes every broadcast right after the map view, before the countries.
class CGlobals final : public CSaveable {
public:
  static constexpr uint32_t CountryCount = 1423;
  static constexpr size_t NameSize = 256;

  CGlobals();
  ~CGlobals();
  CGlobals(const CGlobals&) = delete;
  CGlobals& operator=(const CGlobals&) = delete;

  // Start-up: a new, empty scenario information. Answers 0.
  int Init();
  // Shut-down: the marriageable women forgotten, the scenario information deleted.
  void Shutdown();

  // The `globaldata` block after its "{", up to and including its "}". Answers 0 at the "}", -2 at a
  // key it does not know ("Globals : Unexpected field") and when the input ends inside the block.
  int Read(CParser& parser);
  // The `globaldata` block (count 0): startdate (today), enddate, desc, the wars whose parties both
  // resolve, the flags.
  CSaveNode* Write() const override;
  // Runs the event's daily, monthly or start-of-game work, or sets a named flag. Answers 0.
  int HandleEvent(CQZEvent& event);

  // --- The daily phases, GLOBAL 1..5 ---
  void RebuildCharacterTable();
  void RebuildRelationFlags();
  void RebuildWarFlags();
  // Phase 4 over every character; on the host it notes the empty divisions of the real countries.
  void RefreshLeaders();
  // Phase 5: kills the empty divisions the last phase 4 noted.
  void KillEmptyDivisions();

  // --- Monthly ---
  void BuildRanking();
  void MonthlyUpdate();
  void RebuildNeighbourRealms();

  // --- Set-up and end of a game ---
  // Deletes the dead who have left no trace: no title, claim, living parent, child or spouse, dead for
  // more than 360 days.
  void PurgeDeadCharacters();
  void EndOfGameCleanup();
  // Every country computer-played, REBE the rebels.
  static void ResetPlayerTypes();

  // --- What the rest of the game reads ---
  const CDate& GetStartDate() const { return startDate_; }
  void SetStartDate(const CDate& date);
  const CDate& GetEndDate() const { return endDate_; }
  void SetEndDate(const CDate& date) { endDate_ = date; }
  const char* GetName() const { return name_; }
  void SetName(const char* name);
  CWarList& Wars();
  CNamedValueDictionary& Flags() { return *flags_; }
  // The scenario information (the game object's header holder): made by Init, deleted by Shutdown.
  ScenarioInfo* GetScenarioInfo() const;
  void SetScenarioInfo(std::unique_ptr<ScenarioInfo> info);

  const CRankingEntry* GetRanking() const { return ranking_; }
  uint32_t GetWarCount(uint32_t countryId) const { return countryId < CountryCount ? warCounts_[countryId] : 0; }
  float GetSpareStrength(uint32_t countryId) const {
    return countryId < CountryCount ? spareStrength_[countryId] : 0.0f;
  }
  const std::vector<CCharacter*>& GetLivingCharacters() const { return living_; }
  uint32_t GetLivingCount() const { return uint32_t(living_.size()); }
  uint32_t GetLivingWomenCount() const { return livingWomen_; }
  // The court filling orders a new woman.
  void CountNewWoman() { ++livingWomen_; }
  const std::vector<CCharacter*>& GetMarriageableWomen() const { return marriageable_; }
  // How often a list of marriageable women has been changed, counted over the whole run (never the same
  // count twice, whatever the object): a copy taken at a count still matches the list while it stands.
  static uint64_t MarriageableChanges();
  void ForgetMarriageable(CCharacter* character);
  // The block had a `desc`: it is written back as "fantasy".
  bool IsFantasy() const { return fantasy_; }

private:
  CDate startDate_;
  CDate endDate_;
  char name_[NameSize] = {};
  std::unique_ptr<CNamedValueDictionary> flags_;
  CRankingEntry ranking_[CountryCount] = {};
  uint16_t warCounts_[CountryCount] = {};
  float spareStrength_[CountryCount] = {};
  std::vector<CCharacter*> living_;  // grows as needed
  // The countries' rulers by id while the table of living characters is rebuilt.
  const CCharacter* rulers_[CountryCount] = {};
  // Their handles (NullObjectId for none), for the rulers' vassal lists.
  CObjectId rulerIds_[CountryCount] = {};
  // Each country's next vassal node to write while the vassal lists are rebuilt.
  CListNode<uint32_t>* vassalCursors_[CountryCount] = {};
  // The characters that the last rebuild found dead, in list order; read by the day's leader refresh
  // right after (see HandleEvent) and emptied then.
  std::vector<CCharacter*> dead_;
  // Phase 4 over the candidates.
  void RefreshLeadersAmong(const std::vector<CCharacter*>& candidates);
  // The empty divisions phase 4 found on the host, by country in the order of its walk, for phase 5.
  std::vector<std::pair<CCountry*, CDivision*>> emptyDivisions_;
  uint32_t livingWomen_ = 0;
  // What the last walk over every character found, kept while no one left the list of all characters
  // and no one's life changed (the list's counts of changes as they were then, the life epoch and the
  // side asked): the dead in list order, the living women, the characters walked, and by country the
  // ruler found among the living (null: none known to be). The table of a day that finds them unchanged
  // is taken from these, the rulers' vassal lists written from the countries' rulers; those who joined
  // at the tail since are walked on to.
  struct CWalkKey {
    uint64_t listChanges = 0;
    uint64_t listReshapes = 0;
    uint64_t lifeEpoch = 0;
    bool host = false;
    bool operator==(const CWalkKey&) const = default;
  };
  bool walkHolds_ = false;
  CWalkKey walkKey_;
  std::vector<CCharacter*> walkDead_;
  uint32_t walkWomen_ = 0;
  size_t walkCount_ = 0;
  CCharacter* walkRulers_[CountryCount] = {};
  std::vector<CCharacter*> marriageable_;
  bool fantasy_ = false;
};

// The one global state.
CGlobals& Globals();

// Fills the slots the global state serves: start-up's Init and ResetPlayerTypes, shut-down's Shutdown,
// the event hooks' globalState and startDate, the game object's name, end date, reading of
// `globaldata`, character table rebuild, purge and end-of-game steps, and the realm's spare strength.
void FillGlobalSlots();
