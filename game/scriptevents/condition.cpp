/*
 * Reads conditions from script blocks and tests them against an evaluation context.
 * ReadConditionBlock takes the type of a block, asks CreateCondition for an object and lets it
 * read its own fields; the and, or and not conditions call ReadConditionBlock again for their
 * children, so a tree grows by recursion and Evaluate walks down it. The makers sit in one table
 * keyed by scope and keyword, which RegisterConditionMaker changes. The leaf conditions defined
 * here look at global state such as the date, the settings and the countries, not at the context.
 */
#include "scriptevents/condition.h"

#include <cstdlib>
#include <map>
#include <utility>

#include "app/shell.h"
#include "character/title.h"
#include "core/date.h"
#include "core/keyword_ids.h"
#include "core/parser.h"
#include "core/settings.h"
#include "core/text_helpers.h"
#include "core/token.h"
#include "country/country.h"
#include "country/country_hooks.h"
#include "events/event_hooks.h"
#include "scriptevents/evaluation_context.h"
#include "scriptevents/script_block.h"

int CIntCondition::ReadField(CParser& parser) {
  if (parser.lhs.id != KW_VALUE) return CCondition::ReadField(parser);
  // atoi stops at the first character that is no digit, so "12.7" gives 12 and a text without a
  // leading number gives 0.
  value_ = int32_t(std::atoi(parser.rhs.text));
  return 0;
}

int CFloatCondition::ReadField(CParser& parser) {
  if (parser.lhs.id != KW_VALUE) return CCondition::ReadField(parser);
  value_ = float(StringToDouble(parser.rhs.text));
  return 0;
}

int CConditionList::ReadField(CParser& parser) {
  if (parser.lhs.id != KW_CONDITION) return CCondition::ReadField(parser);
  std::unique_ptr<CCondition> condition = ReadConditionBlock(parser, innerScope_);
  // The -2 tells the caller that the child could not be read; children read earlier stay in the
  // list.
  if (!condition) return -2;
  conditions_.push_back(std::move(condition));
  return 0;
}

// Stops at the first child that fails. An empty list is true.
bool CConditionList::Evaluate(const CEvaluationContext& context) const {
  for (const auto& condition : conditions_)
    if (!condition->Evaluate(context)) return false;
  return true;
}

// Stops at the first child that holds. An empty list is false, the opposite of the plain list.
bool COrCondition::Evaluate(const CEvaluationContext& context) const {
  for (const auto& condition : conditions_)
    if (condition->Evaluate(context)) return true;
  return false;
}

int CNotCondition::ReadField(CParser& parser) {
  if (parser.lhs.id != KW_VALUE) return CCondition::ReadField(parser);
  std::unique_ptr<CCondition> condition = ReadConditionBlock(parser, innerScope_);
  if (!condition) return -2;
  // There is room for one child only, so a second value replaces the first.
  inner_ = std::move(condition);
  return 0;
}

// Without a child the result is false, not the negation of nothing.
bool CNotCondition::Evaluate(const CEvaluationContext& context) const { return inner_ && !inner_->Evaluate(context); }

std::unique_ptr<CCondition> ReadConditionBlock(CParser& parser, uint32_t scope) {
  if (parser.rhs.id != TOKEN_OPEN_BRACE) {
    parser.ReportError("unknown condition type");
    return nullptr;
  }
  uint32_t type = 0;
  if (ReadBlockType(parser, type) != 0) return nullptr;
  std::unique_ptr<CCondition> condition = CreateCondition(scope, type);
  if (!condition) {
    parser.ReportError("unknown condition type");
    // Moves past the unknown block, so that its fields are not taken for fields of the enclosing
    // one.
    SkipRestOfBlock(parser);
    return nullptr;
  }
  condition->ReadBlock(parser);
  return condition;
}

namespace {

// The conditions valid in every scope.

class CYearCondition : public CIntCondition {
public:
  bool Evaluate(const CEvaluationContext&) const override {
    const CDate today = EventHooks().today ? EventHooks().today() : CDate();
    // Only the year counts: a value of 1100 holds from the first day of 1100 and in every later
    // year.
    return today.year >= value_;
  }
};

class CCrusadeTargetCondition : public CIntCondition {
public:
  bool Evaluate(const CEvaluationContext&) const override {
    const auto& target = CountryHooks().crusadeTarget;
    return target && target() == value_;
  }
};

// value = <tag>, kept as its id.
class CTagCondition : public CCondition {
public:
  int ReadField(CParser& parser) override {
    if (parser.lhs.id != KW_VALUE) return CCondition::ReadField(parser);
    id_ = TagToId(parser.rhs.text);
    return 0;
  }

protected:
  uint32_t id_ = 0;
};

class CExistsCondition : public CTagCondition {
public:
  bool Evaluate(const CEvaluationContext&) const override { return Countries[id_] != nullptr; }
};

class CTitleExistsCondition : public CTagCondition {
public:
  bool Evaluate(const CEvaluationContext&) const override {
    const CTitle* title = CTitle::Get(id_);
    // A title that is known but has no current holder does not count as existing.
    return title && title->GetCurrentHolder();
  }
};

class CCrusadeCondition : public CCondition {
public:
  bool Evaluate(const CEvaluationContext&) const override {
    const auto& active = CountryHooks().crusadeActive;
    return active && active();
  }
};

class CAggressivenessCondition : public CIntCondition {
public:
  bool Evaluate(const CEvaluationContext&) const override {
    const CSettings* settings = GetSettings();
    // Both sides are compared as signed 64-bit numbers, so a negative value_ stays below a setting
    // of 0 even if the setting is held unsigned.
    return settings && int64_t(settings->record.aiAggressiveness) >= value_;
  }
};

class CDifficultyCondition : public CIntCondition {
public:
  bool Evaluate(const CEvaluationContext&) const override {
    const CSettings* settings = GetSettings();
    return settings && int64_t(settings->record.difficulty) >= value_;
  }
};

// Make drops the scope, which a leaf condition does not need; MakeInScope hands it on, so that
// children are looked up in the scope of their parent.
template <class T>
std::unique_ptr<CCondition> Make(uint32_t) {
  return std::make_unique<T>();
}
template <class T>
std::unique_ptr<CCondition> MakeInScope(uint32_t scope) {
  return std::make_unique<T>(scope);
}

std::map<std::pair<uint32_t, uint32_t>, ConditionMaker>& Makers() {
  // Built on the first call, so the general conditions are present before any registration or
  // lookup touches the table.
  static std::map<std::pair<uint32_t, uint32_t>, ConditionMaker> makers = {
      {{AnyScope, KW_AND}, MakeInScope<CConditionList>},
      {{AnyScope, KW_OR}, MakeInScope<COrCondition>},
      {{AnyScope, KW_NOT}, MakeInScope<CNotCondition>},
      {{AnyScope, KW_YEAR}, Make<CYearCondition>},
      {{AnyScope, KW_TARGET}, Make<CCrusadeTargetCondition>},
      {{AnyScope, KW_EXISTS}, Make<CExistsCondition>},
      {{AnyScope, KW_TITLE_EXISTS}, Make<CTitleExistsCondition>},
      {{AnyScope, KW_CRUSADE}, Make<CCrusadeCondition>},
      {{AnyScope, KW_AGGRESSIVENESS}, Make<CAggressivenessCondition>},
      {{AnyScope, KW_DIFFICULTY}, Make<CDifficultyCondition>},
  };
  return makers;
}

}  // namespace

std::unique_ptr<CCondition> CreateCondition(uint32_t scope, uint32_t keyword) {
  auto& makers = Makers();
  auto it = makers.find({scope, keyword});
  // An entry for the exact scope wins over the general one, so a scope can give a keyword its own
  // meaning.
  if (it == makers.end()) it = makers.find({AnyScope, keyword});
  return it == makers.end() ? nullptr : it->second(scope);
}

// A null maker removes the entry. The result is the former maker for exactly this scope, or null,
// even when a general one exists; passing it back in restores the earlier state.
ConditionMaker RegisterConditionMaker(uint32_t scope, uint32_t keyword, ConditionMaker maker) {
  auto& makers = Makers();
  const auto it = makers.find({scope, keyword});
  // Copied before the table changes, since the assignment overwrites the entry and erase makes the
  // iterator invalid.
  const ConditionMaker previous = it == makers.end() ? nullptr : it->second;
  if (maker)
    makers[{scope, keyword}] = maker;
  else if (it != makers.end())
    makers.erase(it);
  return previous;
}
