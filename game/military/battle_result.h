#pragma once

#include <cstdint>

#include "core/date.h"
#include "core/saveable.h"
#include "military/military_composition.h"

class CParser;
class CSaveNode;

// The record of one finished battle: where and when it was fought, what each side lost, who won, how
// many countries fought on each side and whether the war's aggressor was the attacking side. "Attacker"
// and "defender" are the battle's sides; the aggressor is the side that declared the war. A plain value:
// wars keep copies of it and the battle-result event carries one.
class CBattleResult : public CSaveable {
public:
  // The largest province id the record takes; others would index past the province table.
  static constexpr uint32_t LastProvince = 1003;

  CBattleResult() = default;
  CBattleResult(uint32_t province, const CDate& startDate, const CDate& endDate,
                const CMilitaryComposition& attackerLosses, const CMilitaryComposition& defenderLosses,
                uint8_t aggressorIsAttacker, uint8_t attackerWon, int32_t attackers, int32_t defenders);
  CBattleResult(const CBattleResult&) = default;
  CBattleResult& operator=(const CBattleResult&) = default;
  virtual ~CBattleResult() = default;

  // The block: all nine statements, always, in the order of the fields.
  CSaveNode* Write() const override;
  virtual void Unused(int) {}
  // Statements after the block's "{" up to its "}". A province outside 0..LastProvince is reported and
  // read as 0. Answers 0 at the "}", -1 at the end of input, -2 at a key it does not know (reported; its
  // value is passed over and the rest of the block left to the caller).
  virtual int Read(CParser& parser);

  CDate GetEndDate() const { return endDate; }
  // Answers the new flag; the war turns its results round when its sides change places.
  uint8_t ToggleAggressor();

  // -1..1 from the aggressor's view: the losing side's men, truncated, x 0.002, at most 1; positive when
  // the aggressor won.
  float GetWarScore() const;
  // The crusade's score from the attacking or the defending side's view, by the province's weight.
  float GetAttackerCrusadeScore() const;
  float GetDefenderCrusadeScore() const;

  uint32_t province = 0;
  CDate startDate;
  CDate endDate;
  CMilitaryComposition attackerLosses;
  CMilitaryComposition defenderLosses;
  uint8_t aggressorIsAttacker = 1;
  uint8_t attackerWon = 0;
  int32_t attackerCount = 0;  // countries on each side
  int32_t defenderCount = 0;
};
