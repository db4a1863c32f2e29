#pragma once

#include <atomic>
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
// the month's turn and the game start, before the countries take them, and retires it at every other
// event it sees; any change of the live countries or of the character world clears it too. The
// countries read it only on the day it was built for; a ruler whose world answers opinions and feelings
// only pair by pair (ICharacterWorld::GetDriftTraits) is read as before.
class CRulerDriftTable {
public:
  // Gathers every country in Countries, for the turn of the day number `day`.
  void Build(int32_t day);
  void Clear();
  // Ends what it serves, as Clear does, but leaves the turns being added to the helper threads: they
  // read nothing Clear would take until whatever reads or writes a relation next waits for them.
  void Retire();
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
  // two threads write one relation and no random number is drawn. Where they read nothing but the
  // table, the kept turns and the rows, the helper threads add them while the caller goes on.
  bool Defer(const CCountry& ours, const float* row, bool monthly);
  // Adds the turns kept so far, or waits for those being added. Whatever reads or writes a relation
  // row calls it first, so the rows are never seen half drifted; the table's Clear and Build call it
  // too.
  void Flush() {
    if (!turns_.empty()) ApplyTurns();
  }
  // The turns kept and not yet being added.
  size_t KeptTurns() const { return running_ ? 0 : turns_.size(); }

private:
  // The pairs are taken a square of DriftBlock by DriftBlock slots at a time.
  static constexpr uint32_t DriftBlock = 64;
  static constexpr uint32_t DriftBlocks = (CountryTagCount + DriftBlock - 1) / DriftBlock;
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
    const uint8_t* opinionTraits = nullptr;  // the traits he thinks anything of, ascending, when the
    const float* opinionValues = nullptr;    // opinions are whole, and his opinion of each
    uint32_t opinionCount = 0;
    const uint8_t* traitIds = nullptr;      // else his traits
    uint32_t traitCount = 0;
    const uint8_t* named = nullptr;      // by slot: named his rival (bit 1) or friend (bit 2)
    const uint8_t* atWarWith = nullptr;  // by country id
  };
  // His drift toward the ruler of every slot; 0 toward the others (empty, no ruler, read pair by pair).
  void DriftRow(const COwnSide& own, float* drifts) const;
  // The same toward the slots of one block of DriftBlock slots (the last one shorter), from drifts[0].
  void DriftBlockOf(const COwnSide& own, uint32_t block, float* drifts) const;
  // The traits he thinks anything of, from his opinion of each.
  static uint32_t OpinionTraits(const float* opinionOfTrait, uint8_t* traits);
  // A turn kept by Defer. The copies of what its drifts read lie in the kept_ vectors: his traits, the
  // traits he thinks anything of and his opinion of each (whole opinions), and who names him and whom
  // he is at war with, as lists.
  struct CTurn {
    uint32_t countryId = 0;
    bool monthly = false;
    bool ruled = false;
    uint32_t religion = 0;
    uint32_t culture = 0;
    uint32_t traitsAt = 0;
    uint32_t traitCount = 0;
    uint32_t opinionsAt = 0;  // the traits he thinks anything of, in keptOpinionTraits_
    uint32_t opinionCount = 0;
    uint32_t namedAt = 0;     // the slots that name him a rival or friend, then those he is at war with,
    uint32_t namedCount = 0;  // in keptSlots_
    uint32_t warCount = 0;
  };
  // Adds the kept turns; once they are all kept (leaveRunning) the helper threads may be left adding
  // them, to be waited for by ApplyTurns.
  void StartTurns(bool leaveRunning);
  void ApplyTurns();
  // Takes squares of the pairs until none is left; run on each thread of the turns' run.
  void TakeSquares();
  // Forgets the turns once added.
  void EndTurns();
  // What a kept turn's drifts read.
  COwnSide OwnSideOf(uint32_t turn) const;
  // Every turn reads its own ruler as the table holds him (ruled or not, his faith and culture), every
  // opinion is whole and every war is by slot. Then a square's drifts both ways come from the table's
  // columns and the turns' lists (AddMutuals, MendDrifts), with no turn's whole row of drifts.
  bool TurnsReadAsGathered() const;
  // Adds turn t's opinion of the traits of each ruler of a block to mutuals (every `stride` floats from
  // the block's first slot).
  void AddMutuals(uint32_t t, uint32_t block, float* mutuals, uint32_t stride) const;
  // The drifts of turn t toward the slots of a block that name him or that he is at war with (out,
  // with the opinions summed in mutuals, both every `stride` floats from the block's first slot).
  void MendDrifts(uint32_t t, uint32_t block, float* out, const float* mutuals, uint32_t stride) const;
  // A named slot in keptSlots_ carries what it names him above its slot.
  static constexpr uint16_t SlotBits = 0x0FFF, NamedRival = 1 << 12, NamedFriend = 2 << 12;
  static_assert(CountryTagCount <= SlotBits, "a slot fits below what names him");
  // Adds the turns to the pairs of a square of rows (a0 <= a < endA, b0 <= b < endB, the ranges apart)
  // the short way, where it can; false where not. ab holds each a's drift toward each b, ba
  // each b's toward each a, both by a, then b.
  bool TakeWholeSquare(uint32_t a0, uint32_t endA, uint32_t b0, uint32_t endB, const float (*ab)[DriftBlock],
                       const float (*ba)[DriftBlock]);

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
  // The same by block of slots: those of trait t in block k from blockHoldersAt_[t * blocks + k] to the
  // next entry.
  std::vector<uint32_t> blockHoldersAt_;
  std::vector<const CCharacter*> parties_;
  std::vector<float> scores_;  // ascending, without NaNs (they are never higher)
  // What the drift reads of each slot, side by side by slot (religions, cultures and base opinions over
  // whole blocks, zeros past the last slot).
  std::vector<uint8_t> kinds_;
  std::vector<uint32_t> religions_;
  std::vector<uint32_t> cultures_;
  std::vector<uint32_t> warIds_;  // the country id, CountryTagCount where out of range
  std::vector<float> baseOpinions_;
  std::vector<int32_t> gatheredMasks_;  // -1 where a gathered ruler sits, 0 elsewhere
  std::vector<CListing> rivalListings_;
  std::vector<CListing> friendListings_;
  std::vector<uint32_t> traitsFrom_;  // each slot's traits in traitIds_: from traitsFrom_[slot] to [slot + 1]
  bool anyPairByPair_ = false;  // some slot is read pair by pair: no turn waits
  bool warIdsAreSlots_ = true;  // each gathered slot's country has the slot's id
  uint32_t gathered_ = 0;       // countries in the table
  uint32_t taken_ = 0;          // turns kept since it was built, added or not
  // The turns kept, in the order taken, and each country id's turn (-1: none).
  std::vector<CTurn> turns_;
  std::vector<int32_t> turnOf_;
  std::vector<uint8_t> keptTraitIds_;
  std::vector<uint8_t> keptOpinionTraits_;
  std::vector<float> keptOpinionValues_;  // his opinion of each of them
  std::vector<uint16_t> keptSlots_;
  // The named and war lists spread out, CountryTagCount a turn, when the turns' drifts are read a whole
  // row at a time.
  std::vector<uint8_t> keptNamed_;  // by slot: names him a rival (bit 1) or a friend (bit 2)
  std::vector<uint8_t> keptAtWar_;  // by country id
  std::vector<uint16_t> liveIds_;  // the live rows by block of the square, kept from turn to turn
  uint32_t liveFrom_[DriftBlocks + 1] = {};  // those of block k from liveFrom_[k] to [k + 1]
  bool common_ = false;                      // the turns read as gathered (TurnsReadAsGathered)
  std::atomic<uint32_t> nextSquare_{0};      // the next square a thread of the run takes
  bool running_ = false;                     // the helper threads are adding the turns
};

// The one table of the game.
CRulerDriftTable& RulerDriftTable();

// The kept turns' drifts are added on helper threads from this many pair updates on (tests lower it).
void SetRelationDriftThreadsFrom(uint32_t pairs);
