#pragma once

#include <cstdint>
#include <string>

#include "character/attributes.h"
#include "character/trait_ids.h"
#include "core/saveable.h"
#include "core/score_triple.h"

class CParser;
class CSaveNode;

// The trait of a keyword token, or TraitCount for a token that is no trait keyword.
uint32_t TraitFromKeyword(uint32_t tokenId);
// The keyword token of a trait; 0 outside 0..93.
uint32_t TraitToKeyword(uint32_t traitId);

// A set of traits: one flag a trait id. Ids outside 0..93 are ignored.
class CTraitSet final : public CSaveable {
public:
  CTraitSet() = default;
  CTraitSet(const CTraitSet&) = default;
  CTraitSet& operator=(const CTraitSet&) = default;
  ~CTraitSet() = default;

  // { chaste = yes energetic = yes }: one statement a set flag, in id order.
  CSaveNode* Write() const override;
  // Reads the block after its "{" up to its "}" or the end of input: each statement a trait keyword, set
  // by the value yes (any other value changes nothing). A word that is no trait is reported ("Unknown
  // trait type") and passed over. Answers 0.
  int ReadItem(CParser& parser);

  void Add(uint32_t traitId);
  void Remove(uint32_t traitId);
  bool Has(uint32_t traitId) const { return traitId < TraitCount && (bits_[traitId / 64] >> (traitId % 64) & 1) != 0; }
  bool IsEmpty() const;

  // The sums read the loaded trait table and walk only the traits in the set(s), in id order.
  // opinion_of of every trait in the set: how everyone regards its holder.
  float GetBaseOpinionSum() const;
  // How a holder of this set regards a holder of the other: a's opinion of b for each a here, b there.
  float GetOpinionSum(const CTraitSet& other) const;
  // The same over two id lists in ascending order: the month's relation drift keeps the rulers' ids
  // in one dense table.
  static float GetOpinionSum(const uint8_t* ids, uint32_t count, const uint8_t* otherIds, uint32_t otherCount);
  const uint8_t* GetIds() const { return ids_; }
  uint32_t GetCount() const { return count_; }
  // Every trait's opinion of every trait is a whole number of at most 1024 either way: then every sum of
  // them is exact (below 2^24) and comes out the same bit for bit in any order.
  static bool OpinionSumsAreWhole();
  // Adds to each entry the set's opinion of that trait: the opinion rows of its traits.
  void AddOpinionRows(float (&sums)[TraitCount]) const;
  CAttributes GetAttributeModifiers() const;
  CScoreTriple GetPeriodicScore() const;

private:
  // One bit a trait id: a character's day asks one flag of everyone, and the bits stand on one line.
  uint64_t bits_[(TraitCount + 63) / 64] = {};
  // The set ids in ascending order, kept beside the flags: the sums run once a month for every pair
  // of rulers.
  uint8_t ids_[TraitCount] = {};
  uint8_t count_ = 0;
};

// A's opinion of B, 0..1, from the sum of A's traits' opinions of B's and the opinion_of of B's traits.
inline float OpinionFromTraitSums(float mutual, float general) {
  const float opinion = (mutual + general + 50.0f) * 0.01f;
  return opinion < 0.0f ? 0.0f : opinion > 1.0f ? 1.0f : opinion;
}

// One trait's definition from db\traits.txt. Everything starts at 0 and every set empty, so a trait the
// file leaves out adds nothing.
class CTrait final : public CSaveable {
public:
  CTrait() = default;
  ~CTrait() = default;

  // Definitions are never saved: null.
  CSaveNode* Write() const override { return nullptr; }
  // One statement of a trait block, in lhs = rhs of the parser (a block value is read here). A key it does
  // not know is reported ("unknown lhs in trait file") and passed over, its block with it. Answers 0, or -1
  // when the input ended inside a block.
  int ReadItem(CParser& parser);
  // The statements of the block after its "{", up to its "}" or the end of input.
  void ReadBlock(CParser& parser);

  uint32_t GetId() const { return id; }
  // The texts of TRAIT_NAME_ and TRAIT_DESC_ followed by the trait's key name (CHASTE, PLAGUE_INFESTED).
  const char* GetNameText() const;
  std::string GetDescText() const;

  uint32_t id = 0;
  CTraitSet antithesis;  // the traits that gaining this one drives out
  CTraitSet terminates;
  float opinion[TraitCount] = {};  // how a holder regards a holder of each trait
  float opinionOf = 0;             // how everyone regards a holder
  CAttributes attributes;
  CScoreTriple periodicScore;  // a year's gold, prestige and piety
};

// Makes the 94 definitions afresh and reads db\traits.txt into them; a word at the top that is no trait
// is reported ("unknown lhs in trait file") and ends the reading, keeping what was read.
void LoadTraits();
void FreeTraits();
// Null outside 0..93 and while the table is not loaded.
CTrait* GetTrait(uint32_t traitId);
