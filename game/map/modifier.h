#pragma once

#include <cstdint>
#include <string>

#include "core/score_triple.h"
#include "map/four_estates.h"

class CParser;
class CProvince;
class CSaveBlockNode;
class CScoreIncome;

// What the income rules read of a province's owner: its three tax levels, its demesne efficiency for
// the modifier's demesne shift and the stewardship factor of its government.
struct CIncomeOwnerTerms {
  float censusTax = 0;
  float tolls = 0;
  float crownDuty = 0;
  float demesneEfficiency = 1;  // counted within 0..1
  float stewardshipFactor = 1;
};

// The bonuses acting on one province: factors on its income, build times, movement, assassinations,
// transport, tolls and recruiting, and amounts added to its demesne, attrition, support, monthly
// score, estate loyalty and plunder. Improvements, effects and advances each carry one; a province
// holds their combination, rebuilt after every change.
class CModifier {
public:
  CModifier() = default;
  CModifier(const CModifier&) = default;
  CModifier& operator=(const CModifier&) = default;
  virtual ~CModifier() = default;

  // A modifier is never saved, always rebuilt: no node.
  virtual CSaveBlockNode* Write() const { return nullptr; }
  // The statements of the block whose "{" was read, up to and including its "}". A repeated keyword
  // overwrites; a number that is not one keeps the field. Answers 0 at the "}", -1 at the end of input.
  virtual int Read(CParser& parser);

  // Folds the other record in: factors multiply, amounts add.
  CModifier& Combine(const CModifier& other);

  // One line per entry that is not neutral, in the tooltip's fixed order.
  std::string GetTooltipText() const;
  // The construction time under the build-time factor, in whole months toward zero.
  int32_t GetBuildMonths(float constructionTime) const;

  // The province's monthly income by budget line under this, its own combined modifier.
  CScoreIncome GetProvinceIncome(CProvince& province) const;
  // The estate taxes before modifiers, as the estates window shows them.
  CScoreIncome GetProvinceBaseTaxes(CProvince& province) const;
  // The income test of improvements: every rate taken as 1, no demesne or stewardship factor.
  CScoreIncome GetProvincePotentialIncome(CProvince& province) const;
  CScoreIncome GetProvincePlunder(const CProvince& province) const;
  // The income rule itself, for a province of the base value and raw loyalty; owner null for none.
  CScoreIncome ComputeIncome(float baseValue, const CFourEstates& loyalty, const CIncomeOwnerTerms* owner) const;

  // Script keywords: percentage_score and the rest in the order of the file format.
  CScoreTriple percentageScore{1, 1, 1};
  float percentageBuildTime = 1;
  float percentageSpeed = 1;
  float percentageAssasinationSuccess = 1;
  float percentageTransportationCost = 1;
  float demesne = 0;
  float tolls = 1;
  float speed = 1;  // the recruiting factor
  float attrition = 0;
  float supportable = 0;
  CScoreTriple periodicScore;
  CFourEstates periodicLoyalty;
  CScoreTriple pillageScore;
  CFourEstates loyalty;
};

// The estates' shares of a province's taxes: peasants 0.5, burghers 0.3, clergy and nobles 0.1 each.
const CFourEstates& EstateTaxShares();
// A newly made record: what every province's rebuild starts from.
CModifier GetDefaultModifier();
// Entry 8 (construction cost) holds the cost; every other entry is zero.
CScoreIncome ImprovementCostIncome(const CScoreTriple& cost);

// Fills the slots that the province rules answer: the realm's province income and levy totals, the
// effects' start-up load and the heresy effect of the map modes.
void FillModifierSlots();
