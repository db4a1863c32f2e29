#pragma once

#include <cstdint>

class CModifier;
class CParser;
class CSaveBlockNode;

// The three sets a province holds: its improvements, its effects and the advances it knows. Plain
// values, copied freely. Every operation takes any index: one outside the set's range is never a
// member, and adding or removing it changes nothing.

inline constexpr int32_t ImprovementTypeCount = 44;  // 44 also means "no improvement"
inline constexpr int32_t EffectTypeCount = 15;       // 15 also means "no effect"
inline constexpr int32_t AdvanceCount = 150;         // 150 also means "no advance"

// One flag per type, as the sets of improvements and effects keep them.
template <int32_t N>
class CFlagSet {
public:
  bool Has(int32_t type) const { return InRange(type) && flags_[type] != 0; }
  void Add(int32_t type) {
    if (InRange(type)) flags_[type] = 1;
  }
  void Remove(int32_t type) {
    if (InRange(type)) flags_[type] = 0;
  }
  // Takes in every type of the other set.
  void Union(const CFlagSet& other) {
    for (int32_t i = 0; i < N; ++i) flags_[i] |= other.flags_[i];
  }
  // Every type of the other set is present here.
  bool ContainsAll(const CFlagSet& other) const {
    for (int32_t i = 0; i < N; ++i)
      if (other.flags_[i] && !flags_[i]) return false;
    return true;
  }

private:
  static constexpr bool InRange(int32_t type) { return type >= 0 && type < N; }
  uint8_t flags_[N] = {};
};

// The improvements a province holds; its "improvements" block in saved games.
class CImprovementSet : public CFlagSet<ImprovementTypeCount> {
public:
  // One "keyword = yes" per type present, in type order.
  CSaveBlockNode* Write() const;
  // The statements after the block's "{" up to and including its "}": an improvement keyword is present
  // when its value is yes, absent otherwise; another key is reported ("Unknown ") and passed over.
  // Answers 0, or -1 at the end of input.
  int Read(CParser& parser);
  // The default record combined with the lasting effects of every type present, in type order.
  CModifier GetCombinedModifier() const;
};
// The type of an improvement keyword token; ImprovementTypeCount for any other token.
int32_t ImprovementFromToken(uint32_t tokenId);
// The keyword token of a type 0..43; 0 for any other.
uint32_t ImprovementToToken(int32_t type);
// The effects a province holds; its "effects" block in saved games.
class CEffectSet : public CFlagSet<EffectTypeCount> {
public:
  // One "keyword = yes" per type present, in type order.
  CSaveBlockNode* Write() const;
  // The statements after the block's "{" up to and including its "}": an effect keyword is present when
  // its value is yes, absent otherwise. Answers 0, or -1 at the end of input.
  int Read(CParser& parser);
  // The default record combined with the modifier of every type present, in type order.
  CModifier GetCombinedModifier() const;
};

// 160 bits in five 32-bit words, as divisions carry them in events: advance i is bit i mod 32 of
// word i / 32; bits 150..159 stay clear.
class CAdvanceSet {
public:
  static constexpr int32_t WordCount = 5;

  bool Has(int32_t advance) const { return InRange(advance) && (words_[advance / 32] >> (advance % 32)) & 1u; }
  void Add(int32_t advance) {
    if (InRange(advance)) words_[advance / 32] |= 1u << (advance % 32);
  }
  void Remove(int32_t advance) {
    if (InRange(advance)) words_[advance / 32] &= ~(1u << (advance % 32));
  }
  void Union(const CAdvanceSet& other) {
    for (int32_t i = 0; i < WordCount; ++i) words_[i] |= other.words_[i];
  }
  bool ContainsAll(const CAdvanceSet& other) const {
    for (int32_t i = 0; i < WordCount; ++i)
      if ((other.words_[i] & ~words_[i]) != 0) return false;
    return true;
  }
  uint32_t GetWord(int32_t word) const { return word >= 0 && word < WordCount ? words_[word] : 0; }

  // The province's "advances" block: one "keyword = yes" per known advance, in index order.
  CSaveBlockNode* Write() const;
  // The statements after the block's "{" up to and including its "}": an advance keyword = yes adds it
  // (any other value, no included, changes nothing); another word is reported ("Unknown ") and passed
  // over, its block with it. Answers 0, or -1 at the end of input.
  int Read(CParser& parser);
  // The position (1..4) in the group of that id of the advance to learn next: one past the furthest
  // member known, at most 4; 1 when none is known or no group has the id.
  int32_t GetNextGroupPosition(int32_t groupId) const;

private:
  static constexpr bool InRange(int32_t advance) { return advance >= 0 && advance < AdvanceCount; }
  uint32_t words_[WordCount] = {};
};
