#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "scriptevents/effect_list.h"
#include "scriptevents/evaluation_context.h"

// random = { chance = <percent> effect = { ... } ... }: the effects run when rand() % 100 falls below the
// chance, held to 0..100 and rounded to the nearest integer (halves to even). Neither ai_chance nor
// modifier is read.
class CRandomEffect : public CEffectList {
public:
  explicit CRandomEffect(uint32_t scope) : CEffectList(scope) {}
  int ReadField(CParser& parser) override;
  void Execute(const CEvaluationContext& context) override;
  // EE_RANDOM_CHARACTER with the rounded chance; more than one effect go inside " = (\n" and ")\n".
  void Describe(std::string& text, const CEvaluationContext& context) override;
  // The chance as the draw compares it.
  int32_t GetPercent() const;

protected:
  float chance_ = 0.0f;
};

// The province scope's: EE_RANDOM_PROVINCE, the effects always inside " (" and ")\n".
class CProvinceRandomEffect : public CRandomEffect {
public:
  CProvinceRandomEffect() : CRandomEffect(SCOPE_PROVINCE) {}
  void Describe(std::string& text, const CEvaluationContext& context) override;
};

// random_list = { <weight> = { type = <keyword> ... } ... }: exactly one entry runs, by weight. An entry
// whose effect cannot be made is dropped whole; a negative weight is reported and counts 0; a total of
// 0 runs nothing.
class CRandomListEffect : public CEffectList {
public:
  explicit CRandomListEffect(uint32_t scope) : CEffectList(scope) {}
  int ReadField(CParser& parser) override;
  void Execute(const CEvaluationContext& context) override;
  // EE_RANDOMLIST_HEADER_CHARACTER with the number of entries, then each entry's EE_RANDOM_ENTRY percent
  // and its description (both scopes use these keys).
  void Describe(std::string& text, const CEvaluationContext& context) override;

  int32_t GetTotal() const { return total_; }
  const std::vector<int32_t>& GetWeights() const { return weights_; }

protected:
  int32_t total_ = 0;
  std::vector<int32_t> weights_;
};

class CProvinceRandomListEffect : public CRandomListEffect {
public:
  CProvinceRandomListEffect() : CRandomListEffect(SCOPE_PROVINCE) {}
};

// random and random_list in the character and province scopes.
void RegisterRandomEffects();
