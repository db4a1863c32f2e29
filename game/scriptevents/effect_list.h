#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "scriptevents/effect.h"

class CEvaluationContext;
class CEventModifier;
class CParser;

// A block of effects: an event's immidiate block, each of its actions, the bodies of random, random_list
// and to. Reads ai_chance = <integer>, modifier = { ... } and effect = { type = <keyword> ... }, the
// effects made in the list's scope. Preparing, executing and describing forward to every effect in file
// order; descriptions follow one another in the text.
class CEffectList : public CEffect {
public:
  explicit CEffectList(uint32_t scope);
  ~CEffectList() override;

  // Answers 0 for every statement; errors are reported.
  int ReadField(CParser& parser) override;
  void Prepare(const CEvaluationContext& context) override;
  void Execute(const CEvaluationContext& context) override;
  void Describe(std::string& text, const CEvaluationContext& context) override;
  // ai_chance times the factor of every modifier that holds, in file order, rounded to float at each
  // step; 0 without ai_chance.
  float Weight(const CEvaluationContext& context) const override;

  uint32_t GetScope() const { return scope_; }
  int32_t GetAiChance() const { return aiChance_; }
  size_t GetCount() const { return effects_.size(); }
  const CEffect* GetEffect(size_t index) const { return effects_[index].get(); }
  size_t GetModifierCount() const { return modifiers_.size(); }

protected:
  uint32_t scope_;
  std::vector<std::unique_ptr<CEffect>> effects_;
  int32_t aiChance_ = 0;
  std::vector<std::unique_ptr<CEventModifier>> modifiers_;
};

// to = { ... } of a province-pair block: its effects act on the pair's second province, in a province
// context made from the pair's; nothing happens and nothing is described without a second province.
class CToEffect : public CEffectList {
public:
  CToEffect();

  void Prepare(const CEvaluationContext& context) override;
  void Execute(const CEvaluationContext& context) override;
  void Describe(std::string& text, const CEvaluationContext& context) override;
};

// no_effect: does nothing, described by the text of EE_NO_EFFECT.
class CNoEffect : public CEffect {
public:
  void Execute(const CEvaluationContext&) override {}
  void Describe(std::string& text, const CEvaluationContext& context) override;
};

// The value bases of the catalogue effects; their own classes describe and execute them.

// value = <number>.
class CValueEffect : public CEffect {
public:
  int ReadField(CParser& parser) override;
  float GetValue() const { return value_; }

protected:
  float value_ = 0.0f;
};

// value = <number>, for = <target keyword>; a target of 0 is the context's own character.
class CTargetValueEffect : public CEffect {
public:
  int ReadField(CParser& parser) override;
  float GetValue() const { return value_; }
  uint32_t GetTarget() const { return target_; }

protected:
  float value_ = 0.0f;
  uint32_t target_ = 0;
};

// value = <advance keyword>; a keyword that names no advance leaves AdvanceCount (none).
class CAdvanceEffect : public CEffect {
public:
  int ReadField(CParser& parser) override;
  int32_t GetAdvance() const { return advance_; }

protected:
  int32_t advance_ = 0;
};

// value = <trait keyword>, for = <target keyword>; until a trait is read, TraitCount (none).
class CTraitEffect : public CValueEffect {
public:
  CTraitEffect();

  int ReadField(CParser& parser) override;
  uint32_t GetTrait() const { return trait_; }
  uint32_t GetTarget() const { return target_; }

protected:
  uint32_t trait_;
  uint32_t target_ = 0;
};

// Reads for = <target keyword> into target: the right-hand side's token id. One that is no keyword is
// reported ("Unknown target-type for event-effect.") and kept, so it names nobody.
void ReadEffectTarget(CParser& parser, uint32_t& target);

using EffectMaker = std::unique_ptr<CEffect> (*)(uint32_t scope);

// The makers of the effect classes: one made with its own defaults, one made for the block's scope.
template <class T>
std::unique_ptr<CEffect> MakeEffect(uint32_t) {
  return std::make_unique<T>();
}
template <class T>
std::unique_ptr<CEffect> MakeEffectInScope(uint32_t scope) {
  return std::make_unique<T>(scope);
}

// A new effect for the keyword in the scope, nothing read yet; null for the character-pair and no
// scopes, a scope above 3 and a keyword the scope does not know.
std::unique_ptr<CEffect> CreateEffect(uint32_t scope, uint32_t keyword);
// Adds or replaces the maker of (scope, keyword), answering the one it replaces; a null maker removes
// it. The effect catalogues register here.
EffectMaker RegisterEffectMaker(uint32_t scope, uint32_t keyword, EffectMaker maker);

// Reads the block of an effect statement, after its "{": the type statement, then the new effect's
// block. Null after "type has to be first" or "unknown effect in event file"; the rejected block is
// passed over whole, so the statements after it stay with the enclosing list.
std::unique_ptr<CEffect> ReadEffectBlock(CParser& parser, uint32_t scope);
