/*
 * Reads, runs and describes the effects whose outcome is drawn at random: a list that runs as a
 * whole or not at all, and a list of which one weighted entry runs. ReadField stores the chance or
 * the weights, Execute draws from GameRandom, and Describe turns the same stored numbers into
 * percentages without drawing. In the weighted list, weights_ and effects_ run in parallel, index
 * for index, and total_ is the sum of the weights.
 */
#include "scriptevents/random_effects.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <utility>

#include "core/keyword_ids.h"
#include "core/parser.h"
#include "core/text_database.h"
#include "core/text_format.h"
#include "core/text_helpers.h"
#include "core/token.h"
#include "platform/random.h"
#include "scriptevents/evaluation_context.h"

namespace {

std::string Pattern(const char* key, int32_t number) { return FormatPattern(TextDatabase().GetText(key), {number}); }

}  // namespace

int CRandomEffect::ReadField(CParser& parser) {
  if (parser.lhs.id == KW_CHANCE) {
    chance_ = float(StringToDouble(parser.rhs.text));
    return 0;
  }
  if (parser.lhs.id == KW_EFFECT) return CEffectList::ReadField(parser);
  CEffect::ReadField(parser);
  return 0;
}

int32_t CRandomEffect::GetPercent() const {
  const float held = chance_ < 0.0f ? 0.0f : (chance_ > 100.0f ? 100.0f : chance_);
  return int32_t(std::nearbyint(held));
}

void CRandomEffect::Execute(const CEvaluationContext& context) {
  const int32_t p = GetPercent();
  // The remainder is at most 99, so a percent of 100 lets every draw pass. The number is drawn
  // even at 0 or 100, so each run uses up one.
  if (GameRandom().Next() % 100 < p) CEffectList::Execute(context);
}

void CRandomEffect::Describe(std::string& text, const CEvaluationContext& context) {
  std::string entries;
  CEffectList::Describe(entries, context);
  text += Pattern("EE_RANDOM_CHARACTER", GetPercent());
  if (effects_.size() > 1)
    text += " = (\n" + entries + ")\n";
  else
    text += entries;
}

void CProvinceRandomEffect::Describe(std::string& text, const CEvaluationContext& context) {
  std::string entries;
  CEffectList::Describe(entries, context);
  text += Pattern("EE_RANDOM_PROVINCE", GetPercent());
  text += " (" + entries + ")\n";
}

int CRandomListEffect::ReadField(CParser& parser) {
  if (parser.lhs.id != TOKEN_NUMBER) {
    CEffect::ReadField(parser);
    // A block after an unknown key is passed over whole.
    parser.SkipValueBlock();
    return 0;
  }
  int32_t weight = int32_t(std::atoi(parser.lhs.text));
  if (weight < 0) {
    parser.ReportError("negative weight in random_list");
    weight = 0;
  }
  std::unique_ptr<CEffect> effect = ReadEffectBlock(parser, scope_);
  // Leaving before the three updates below keeps total_, weights_ and effects_ in step.
  if (!effect) return 0;
  total_ += weight;
  weights_.push_back(weight);
  effects_.push_back(std::move(effect));
  return 0;
}

void CRandomListEffect::Execute(const CEvaluationContext& context) {
  // Also keeps the remainder below from dividing by zero.
  if (total_ <= 0) return;
  int32_t r = GameRandom().Next() % total_;
  for (size_t k = 0; k < effects_.size(); ++k) {
    // With weights 10, 30 and 60 and r = 35, the first entry leaves 25 and the second -5, so the
    // second runs. An entry of weight 0 cannot turn r negative and is passed over.
    r -= weights_[k];
    if (r < 0) {
      effects_[k]->Execute(context);
      return;
    }
  }
}

void CRandomListEffect::Describe(std::string& text, const CEvaluationContext& context) {
  std::string entries = Pattern("EE_RANDOMLIST_HEADER_CHARACTER", int32_t(weights_.size()));
  for (size_t k = 0; k < effects_.size(); ++k) {
    // Each share is rounded alone, so the shown figures need not add up to 100: three equal
    // weights give 33 each.
    const float share = total_ > 0 ? float(weights_[k]) * 100.0f / float(total_) : 0.0f;
    entries += Pattern("EE_RANDOM_ENTRY", int32_t(std::nearbyint(share)));
    effects_[k]->Describe(entries, context);
  }
  text += entries;
}

void RegisterRandomEffects() {
  RegisterEffectMaker(SCOPE_CHARACTER, KW_RANDOM, MakeEffectInScope<CRandomEffect>);
  RegisterEffectMaker(SCOPE_PROVINCE, KW_RANDOM, MakeEffect<CProvinceRandomEffect>);
  RegisterEffectMaker(SCOPE_CHARACTER, KW_RANDOM_LIST, MakeEffectInScope<CRandomListEffect>);
  RegisterEffectMaker(SCOPE_PROVINCE, KW_RANDOM_LIST, MakeEffect<CProvinceRandomListEffect>);
}
