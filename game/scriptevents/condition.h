#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/script_object.h"

class CEvaluationContext;
class CParser;

// A test of an event file: a trigger, a modifier's block, the inner block of a scope-changing test.
// Made by CreateCondition from the scope of its block and the keyword after type; evaluating it never
// changes it.
class CCondition : public CScriptObject {
public:
  virtual bool Evaluate(const CEvaluationContext& context) const = 0;
};

// A condition with value = <integer>; without one it tests against 0.
class CIntCondition : public CCondition {
public:
  int ReadField(CParser& parser) override;

protected:
  int32_t value_ = 0;
};

// A condition with value = <number>, kept as a 32-bit float; without one it tests against 0.
class CFloatCondition : public CCondition {
public:
  int ReadField(CParser& parser) override;

protected:
  float value_ = 0.0f;
};

// The condition and, and every block of conditions: condition = { type = <keyword> ... } statements,
// each made in the list's inner scope. Holds when every condition holds, tested in order up to the
// first that fails; an empty list holds.
class CConditionList : public CCondition {
public:
  explicit CConditionList(uint32_t innerScope) : innerScope_(innerScope) {}

  int ReadField(CParser& parser) override;
  bool Evaluate(const CEvaluationContext& context) const override;

  uint32_t GetInnerScope() const { return innerScope_; }
  size_t GetCount() const { return conditions_.size(); }
  const CCondition* GetCondition(size_t index) const { return conditions_[index].get(); }

protected:
  uint32_t innerScope_;
  std::vector<std::unique_ptr<CCondition>> conditions_;
};

// Holds when any of its conditions holds, tested in order up to the first that does; an empty or fails.
class COrCondition : public CConditionList {
public:
  using CConditionList::CConditionList;
  bool Evaluate(const CEvaluationContext& context) const override;
};

// The negation of its one inner condition, value = { type = <keyword> ... }; a later one replaces an
// earlier. Without one it fails, as the negation of an empty and.
class CNotCondition : public CCondition {
public:
  explicit CNotCondition(uint32_t innerScope) : innerScope_(innerScope) {}

  int ReadField(CParser& parser) override;
  bool Evaluate(const CEvaluationContext& context) const override;

  const CCondition* GetInner() const { return inner_.get(); }

private:
  uint32_t innerScope_;
  std::unique_ptr<CCondition> inner_;
};

// Scopes in which a maker is known; AnyScope for the conditions valid in every scope.
inline constexpr uint32_t AnyScope = 0xFFFFFFFFu;

using ConditionMaker = std::unique_ptr<CCondition> (*)(uint32_t scope);

// A new condition for the keyword in the scope, not yet read; null for a keyword the scope does not
// know. The makers of the scope come first, then those of every scope.
std::unique_ptr<CCondition> CreateCondition(uint32_t scope, uint32_t keyword);
// Adds or replaces the maker of (scope, keyword), answering the one it replaces; a null maker removes
// it. The conditions of the different scopes register here.
ConditionMaker RegisterConditionMaker(uint32_t scope, uint32_t keyword, ConditionMaker maker);

// Reads the block of a condition statement, after its "{": the type statement, then the new
// condition's block. Null after "type has to be first" or "unknown condition type"; the rejected block
// is passed over whole, so the statements after it stay with the enclosing block.
std::unique_ptr<CCondition> ReadConditionBlock(CParser& parser, uint32_t scope);
