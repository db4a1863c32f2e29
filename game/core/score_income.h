#pragma once

#include <array>
#include <cstdint>

#include "core/score_triple.h"

class CParser;
class CSaveBlockNode;

// A month's income in the lines the economy window lists; its total is what the country adds up.
class CScoreIncome : public CScoreBase {
public:
  enum Entry : int32_t {
    TaxPeasants = 0,
    TaxBurghers = 1,
    TaxClergy = 2,
    TaxNobles = 3,
    Negotiations = 4,
    Buildings = 5,
    // The three province lines below are worked out anew each month and never saved.
    Plunder = 6,
    ProvinceGold = 7,
    ImprovementCost = 8,
    EntryCount = 9,
  };

  CScoreIncome() = default;
  // The triple in that entry, every other entry zero.
  CScoreIncome(int32_t entry, const CScoreTriple& value);

  // The entries 0 to 5 that are not zero, each as its triple's block.
  CSaveBlockNode* Write() const override;
  // Those of GetTotal.
  float GetGold() const override { return GetTotal().GetGold(); }
  float GetPrestige() const override { return GetTotal().GetPrestige(); }
  float GetPiety() const override { return GetTotal().GetPiety(); }
  bool IsZero() const override { return GetTotal().IsZero(); }
  // All nine entries, the unsaved ones too, added in entry order.
  CScoreTriple GetTotal() const override;

  // Reads the block after its "{" as Read of a triple does, each entry key handing its block to the
  // entry. Answers 0, -1 or -2 as that does.
  int Read(CParser& parser);

  // Entry indices are 0 to 8.
  void AddToEntry(int32_t entry, const CScoreTriple& value) { entries_[entry].Add(value); }
  CScoreTriple GetEntry(int32_t entry) const { return entries_[entry]; }
  CScoreIncome Negated() const;
  void Add(const CScoreIncome& other);
  // Every entry part by part by the other's gold, prestige and piety.
  void MultiplyBy(const CScoreBase& other);

private:
  std::array<CScoreTriple, EntryCount> entries_;
};
