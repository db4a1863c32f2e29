/*
 * Reads the effects of an event file and runs them in file order. ReadEffectBlock takes the type
 * statement, has CreateEffect make the object for that scope and keyword, and lets the object read
 * the rest of its block; a list then hands Prepare, Execute and Describe on to each of its
 * effects. The makers sit in one table that RegisterEffectMaker changes, so a keyword must be
 * registered before a file that uses it is read. The field readers in between are those the
 * concrete effects inherit.
 */
#include "scriptevents/effect_list.h"

#include <cstdlib>
#include <map>
#include <utility>

#include "character/trait.h"
#include "core/keyword_ids.h"
#include "core/parser.h"
#include "core/text_database.h"
#include "core/text_helpers.h"
#include "core/token.h"
#include "map/advance.h"
#include "scriptevents/evaluation_context.h"
#include "scriptevents/mean_time_to_happen.h"
#include "scriptevents/script_block.h"

CEffectList::CEffectList(uint32_t scope) : scope_(scope) {}
CEffectList::~CEffectList() = default;

int CEffectList::ReadField(CParser& parser) {
  switch (parser.lhs.id) {
    case KW_AI_CHANCE:
      aiChance_ = int32_t(std::atoi(parser.rhs.text));
      return 0;
    case KW_MODIFIER: {
      if (parser.rhs.id != TOKEN_OPEN_BRACE) break;
      auto modifier = std::make_unique<CEventModifier>(scope_);
      modifier->ReadBlock(parser);
      modifiers_.push_back(std::move(modifier));
      return 0;
    }
    case KW_EFFECT:
      // A rejected effect is left out and the list reads on, so one bad block does not cost the
      // others.
      if (std::unique_ptr<CEffect> effect = ReadEffectBlock(parser, scope_)) effects_.push_back(std::move(effect));
      return 0;
    default:
      break;
  }
  // The base's answer is dropped: the list answers 0 for every statement.
  CEffect::ReadField(parser);
  return 0;
}

// File order matters, because effects draw from one generator: reordering them would change what
// each one draws.
void CEffectList::Prepare(const CEvaluationContext& context) {
  for (const auto& effect : effects_) effect->Prepare(context);
}

void CEffectList::Execute(const CEvaluationContext& context) {
  for (const auto& effect : effects_) effect->Execute(context);
}

void CEffectList::Describe(std::string& text, const CEvaluationContext& context) {
  for (const auto& effect : effects_) effect->Describe(text, context);
}

// The factors of all modifiers that hold multiply: a chance of 20 with factors 0.5 and 3 gives 30,
// and a factor of 0 rules the list out. The effects' own weights do not count.
float CEffectList::Weight(const CEvaluationContext& context) const {
  float w = float(aiChance_);
  for (const auto& modifier : modifiers_)
    if (modifier->Evaluate(context)) w = w * modifier->GetFactor();
  return w;
}

CToEffect::CToEffect() : CEffectList(SCOPE_PROVINCE) {}

// The inner effects see a context made with the second province. Execute and Describe build the
// same one, so all three passes concern the same province; without a second province none does
// anything.
void CToEffect::Prepare(const CEvaluationContext& context) {
  if (const CProvince* second = context.GetSecondProvince()) CEffectList::Prepare(CEvaluationContext(context, second));
}

void CToEffect::Execute(const CEvaluationContext& context) {
  if (const CProvince* second = context.GetSecondProvince()) CEffectList::Execute(CEvaluationContext(context, second));
}

void CToEffect::Describe(std::string& text, const CEvaluationContext& context) {
  if (const CProvince* second = context.GetSecondProvince())
    CEffectList::Describe(text, CEvaluationContext(context, second));
}

void CNoEffect::Describe(std::string& text, const CEvaluationContext&) {
  text += TextDatabase().GetText("EE_NO_EFFECT");
}

void ReadEffectTarget(CParser& parser, uint32_t& target) {
  // Stored even when the error is reported. The range check asks only for some keyword; whether it
  // names a character is settled by ResolveEffectTarget.
  target = parser.rhs.id;
  if (target < TOKEN_FIRST_KEYWORD || target > TOKEN_LAST_KEYWORD)
    parser.ReportError("Unknown target-type for event-effect.");
}

int CValueEffect::ReadField(CParser& parser) {
  if (parser.lhs.id != KW_VALUE) return CEffect::ReadField(parser);
  value_ = float(StringToDouble(parser.rhs.text));
  return 0;
}

int CTargetValueEffect::ReadField(CParser& parser) {
  if (parser.lhs.id == KW_VALUE) {
    value_ = float(StringToDouble(parser.rhs.text));
    return 0;
  }
  if (parser.lhs.id == KW_FOR) {
    ReadEffectTarget(parser, target_);
    return 0;
  }
  return CEffect::ReadField(parser);
}

int CAdvanceEffect::ReadField(CParser& parser) {
  if (parser.lhs.id != KW_VALUE) return CEffect::ReadField(parser);
  advance_ = AdvanceIndexFromToken(parser.rhs.id);
  return 0;
}

// TraitCount, one past the last trait, marks that none has been read.
CTraitEffect::CTraitEffect() : trait_(TraitCount) {}

int CTraitEffect::ReadField(CParser& parser) {
  if (parser.lhs.id == KW_VALUE) {
    const uint32_t trait = TraitFromKeyword(parser.rhs.id);
    // An unknown trait leaves trait_ as it was.
    if (trait >= TraitCount) {
      parser.ReportError("unknown trait in eventfile");
      return -2;
    }
    trait_ = trait;
    return 0;
  }
  if (parser.lhs.id == KW_FOR) {
    ReadEffectTarget(parser, target_);
    return 0;
  }
  return CEffect::ReadField(parser);
}

namespace {

// Built at the first call, so registration does not depend on the order in which source files are
// initialised.
std::map<std::pair<uint32_t, uint32_t>, EffectMaker>& Makers() {
  static std::map<std::pair<uint32_t, uint32_t>, EffectMaker> makers = {
      {{SCOPE_CHARACTER, KW_NO_EFFECT}, MakeEffect<CNoEffect>},
      {{SCOPE_PROVINCE, KW_NO_EFFECT}, MakeEffect<CNoEffect>},
      {{SCOPE_PROVINCE_PAIR, KW_TO}, MakeEffect<CToEffect>},
  };
  return makers;
}

// Only the character, province and province-pair scopes have effects.
bool HasEffects(uint32_t scope) {
  return scope == SCOPE_CHARACTER || scope == SCOPE_PROVINCE || scope == SCOPE_PROVINCE_PAIR;
}

}  // namespace

std::unique_ptr<CEffect> CreateEffect(uint32_t scope, uint32_t keyword) {
  if (!HasEffects(scope)) return nullptr;
  const auto& makers = Makers();
  const auto it = makers.find({scope, keyword});
  return it == makers.end() ? nullptr : it->second(scope);
}

EffectMaker RegisterEffectMaker(uint32_t scope, uint32_t keyword, EffectMaker maker) {
  auto& makers = Makers();
  const auto it = makers.find({scope, keyword});
  // Copied before the table changes, as erase invalidates the iterator. Registering A, then B,
  // then null answers null, A and B.
  const EffectMaker previous = it == makers.end() ? nullptr : it->second;
  if (maker)
    makers[{scope, keyword}] = maker;
  else if (it != makers.end())
    makers.erase(it);
  return previous;
}

std::unique_ptr<CEffect> ReadEffectBlock(CParser& parser, uint32_t scope) {
  if (parser.rhs.id != TOKEN_OPEN_BRACE) {
    parser.ReportError("unknown effect in event file");
    return nullptr;
  }
  uint32_t type = 0;
  if (ReadBlockType(parser, type) != 0) return nullptr;
  std::unique_ptr<CEffect> effect = CreateEffect(scope, type);
  if (!effect) {
    parser.ReportError("unknown effect in event file");
    // Without this the rejected block's statements and closing brace would be taken for those of
    // the enclosing block.
    SkipRestOfBlock(parser);
    return nullptr;
  }
  effect->ReadBlock(parser);
  return effect;
}
