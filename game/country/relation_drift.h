#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "character/trait_ids.h"
#include "country/country_tag.h"

class CCharacter;
class CCountry;

// How a ruler's relation with another drifts in a month: same religion +0.5 (else -1), same culture
// +0.5, at war -2, rivals -1.5, friends +1, then the mean with his opinion of the other.
// The part before the opinion: the sum of the ruler pair's standing.
inline float RelationStanding(bool sameReligion, bool sameCulture, bool atWar, bool rivals, bool friends) {
  float v = sameReligion ? 0.5f : -1.0f;
  if (sameCulture) v += 0.5f;
  float w = atWar ? v - 2.0f : v;
  if (rivals) w -= 1.5f;
  if (friends) w += 1.0f;
  return w;
}
// A relation after a drift of x: a month's drift adds nothing that would take it further past 100 either
// way; the game start adds thirty months' drift at once. Relations stay within +-200.
// Written without branches: the month's turn takes it for two million pairs.
inline float RelationAfterDrift(float relation, float x, bool monthly) {
  const bool held = ((relation > 100.0f) & (x > 0.0f)) | ((relation < -100.0f) & (x < 0.0f));
  const float held0 = held ? 0.0f : x;
  const float thirty = 30.0f * x;
  float value = relation + (monthly ? held0 : thirty);
  value = value < -200.0f ? -200.0f : value;
  return value > 200.0f ? 200.0f : value;
}
inline float RelationDrift(bool sameReligion, bool sameCulture, bool atWar, bool rivals, bool friends, float opinion) {
  return (opinion + RelationStanding(sameReligion, sameCulture, atWar, rivals, friends)) * 0.5f;
}

// What the month's relation drift and rank read of every country, gathered into one dense table for a
// whole turn. The month's turn and the game start drift every pair of countries (two million pairs in a
// full-size world); read from the characters each pair costs five calls into two rulers spread over
// memory. None of what the table holds changes while the countries take their turn: rulers, their
// religion, culture, traits, rivalries and friendships change only through events and the day's
// processing, and the countries' scores only when a game is read. The global state builds the table for
// the month's turn and the game start, before the countries take them, and clears it at every other
// event it sees; any change of the live countries or of the character world clears it too. The
// countries read it only on the day it was built for; a ruler whose world answers opinions and feelings
// only pair by pair (ICharacterWorld::GetDriftTraits) is read as before.
class CRulerDriftTable {
public:
  // Gathers every country in Countries, for the turn of the day number `day`.
  void Build(int32_t day);
  void Clear();
  // Built for the turn of that day number.
  bool Serves(int32_t day) const { return built_ && day_ == day; }

  // 1 + the number of gathered countries with a higher score.
  uint32_t RankOf(float score) const;
  // CCountry::GetRelationDrift of `ours` toward every country, by slot (empty slots left alone).
  void Drifts(const CCountry& ours, float (&drifts)[CountryTagCount]) const;

  // The turn's drift of the country `ours`, whose relation row is `row`, kept to be added later with
  // every other country's (CCountry::AddRelationDrifts with these drifts); what it reads of `ours` is
  // copied now. False where it cannot wait: a ruler or a table slot read pair by pair, a country not in
  // its slot, or a second turn of one country. Once every gathered country has taken its turn the
  // drifts are added at once, pair by pair in the order the turns were taken, on a few threads: no
  // two threads write one relation and no random number is drawn.
  bool Defer(const CCountry& ours, const float* row, bool monthly);
  // Adds the turns kept so far. Whatever reads or writes a relation row calls it first, so the rows
  // are never seen half drifted; the table's Clear and Build call it too.
  void Flush() {
    if (!turns_.empty()) ApplyTurns();
  }
  size_t KeptTurns() const { return turns_.size(); }

private:
  struct CEntry {
    const CCountry* country = nullptr;  // the slot's country when gathered
    const CCharacter* ruler = nullptr;  // none: no drift
    bool pairByPair = false;            // his world answers opinions and feelings pair by pair
    uint32_t countryId = 0;
    uint32_t religion = 0;
    uint32_t culture = 0;
    float baseOpinion = 0.0f;  // opinion_of of his traits
    uint32_t traitsAt = 0;     // his trait ids in traitIds_
    uint32_t traitCount = 0;
    uint32_t rivalsAt = 0;  // whom he has rivalries and friendships with, in parties_
    uint32_t rivalCount = 0;
    uint32_t friendsAt = 0;
    uint32_t friendCount = 0;
  };
  // How a slot drifts: no country there, a country without ruler (no drift), a ruler read pair by pair,
  // or one read from the table.
  enum : uint8_t { NoCountry, NoRuler, PairByPair, Gathered };
  // Who lists a ruler among his rivals or friends: (the ruler listed, the lister's slot), ordered.
  using CListing = std::pair<const CCharacter*, uint16_t>;
  static void Mark(const std::vector<CListing>& listings, const CCharacter* ruler, uint8_t* marks, uint8_t bit);
  // What a drift reads of the country whose drift it is (a ruler with a gathered world).
  struct COwnSide {
    uint32_t religion = 0;
    uint32_t culture = 0;
    const float* opinionOfTrait = nullptr;  // his opinion of each trait, when the opinions are whole
    const uint8_t* traitIds = nullptr;      // else his traits
    uint32_t traitCount = 0;
    const uint8_t* named = nullptr;      // by slot: named his rival (bit 1) or friend (bit 2)
    const uint8_t* atWarWith = nullptr;  // by country id
  };
  // His drift toward the ruler of every slot; 0 toward the others (empty, no ruler, read pair by pair).
  void DriftRow(const COwnSide& own, float* drifts) const;
  // A turn kept by Defer. The copies of what its drifts read lie in the kept_ vectors at the turn's
  // place: his opinion of each trait (whole opinions) or his traits, who names him, his wars.
  struct CTurn {
    uint32_t countryId = 0;
    bool monthly = false;
    bool ruled = false;
    uint32_t religion = 0;
    uint32_t culture = 0;
    uint32_t traitsAt = 0;
    uint32_t traitCount = 0;
  };
  void ApplyTurns();
  // Adds the turns to the pairs of a square of rows (a0 <= a < endA, b0 <= b < endB, the ranges apart)
  // the short way, where it can; false where not.
  bool TakeWholeSquare(uint32_t a0, uint32_t endA, uint32_t b0, uint32_t endB);

  bool built_ = false;
  int32_t day_ = 0;
  // The trait table's opinions are whole numbers: a ruler's opinion of another's traits is the sum of
  // his opinions of each (CTraitSet::OpinionSumsAreWhole).
  bool wholeOpinions_ = false;
  std::vector<CEntry> entries_;
  std::vector<uint8_t> traitIds_;
  // The slots of the rulers with each trait: those of trait t from holdersAt_[t] to holdersAt_[t + 1].
  std::vector<uint32_t> holdersAt_;
  std::vector<uint16_t> holders_;
  std::vector<const CCharacter*> parties_;
  std::vector<float> scores_;  // ascending, without NaNs (they are never higher)
  // What the drift reads of each slot, side by side by slot.
  std::vector<uint8_t> kinds_;
  std::vector<uint32_t> religions_;
  std::vector<uint32_t> cultures_;
  std::vector<uint32_t> warIds_;  // the country id, CountryTagCount where out of range
  std::vector<float> baseOpinions_;
  std::vector<CListing> rivalListings_;
  std::vector<CListing> friendListings_;
  std::vector<uint32_t> traitsFrom_;  // each slot's traits in traitIds_: from traitsFrom_[slot] to [slot + 1]
  bool anyPairByPair_ = false;
  bool warIdsAreSlots_ = true;  // each gathered slot's country has the slot's id  // some slot is read pair by pair: no turn waits
  uint32_t gathered_ = 0;       // countries in the table
  uint32_t taken_ = 0;          // turns kept since it was built, added or not
  // The turns kept, in the order taken, and each country id's turn (-1: none).
  std::vector<CTurn> turns_;
  std::vector<int32_t> turnOf_;
  std::vector<float> keptOpinions_;  // TraitCount a turn
  std::vector<uint8_t> keptTraitIds_;
  std::vector<uint8_t> keptNamed_;    // CountryTagCount a turn
  std::vector<uint8_t> keptAtWar_;    // CountryTagCount a turn
  std::vector<float*> driftRows_;  // the kept turns' drifts, by turn
  std::vector<uint16_t> liveIds_;  // the live rows by block of the square, kept from turn to turn
};

// The one table of the game.
CRulerDriftTable& RulerDriftTable();

// The kept turns' drifts are added on helper threads from this many pair updates on (tests lower it).
void SetRelationDriftThreadsFrom(uint32_t pairs);
