#pragma once

#include <cstdint>
#include <string>

#include "military/military_composition.h"

class CParser;

// What an advance changes in battle, read from its weapon, armor and combat_multiplier blocks in
// db\advances.txt. Every getter takes troop types 0..6 and answers the stored value truncated toward
// zero (1.9 answers 1.0). Each reader reads the block after its "{" up to its "}" and answers 0, -1 at
// the end of input, or -2 at a key it does not know: reported, and the rest of its block passed over.

class CAdvanceWeapon {
public:
  CAdvanceWeapon();

  int Read(CParser& parser);

  float GetAttack(int32_t type) const;
  float GetAttackMultiplier(int32_t attacker, int32_t target) const;
  // Over the seven target types: truncated multiplier x truncated attack of the attacker.
  float GetTotalAttack(int32_t attacker) const;
  // The attack lines under ADV_ATTACK, then each attacking type's multipliers as percentages under
  // ADV_ATTACKMUL filled with the type's name.
  void AppendTooltip(std::string& out) const;

  CMilitaryComposition attack;                       // attack
  CMilitaryComposition multipliers[TroopTypeCount];  // heavy_cav ... militia: entry j against target type j
};

class CAdvanceArmor {
public:
  int Read(CParser& parser);

  float GetDefence(int32_t type) const;
  // The defence lines under ADV_DEFENCE.
  void AppendTooltip(std::string& out) const;

  CMilitaryComposition defence;  // defence
};

class CAdvanceCombatMultiplier {
public:
  int Read(CParser& parser);

  float GetShock(int32_t type) const;
  float GetMorale(int32_t type) const;
  // Entry by entry.
  void MultiplyBy(const CAdvanceCombatMultiplier& other);
  void Scale(float factor);
  // Shock lines under ADV_SHOCK, then morale lines under ADV_MORALE, as plain values.
  void AppendTooltip(std::string& out) const;

  CMilitaryComposition shock{true};   // shock
  CMilitaryComposition morale{true};  // morale
};
