#pragma once

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/keyword_ids.h"
#include "core/parser.h"
#include "map/province.h"
#include "platform/random.h"
#include "scriptevents/condition.h"
#include "scriptevents/effect_list.h"
#include "scriptevents/evaluation_context.h"
#include "scriptevents/script_world.h"
#include "support/script_files.h"

// What the probes evaluated, in order.
inline std::vector<int>& ProbeLog() {
  static std::vector<int> log;
  return log;
}

// A condition that answers its value (non-zero holds) and records it when evaluated.
class CProbeCondition : public CIntCondition {
public:
  bool Evaluate(const CEvaluationContext&) const override {
    ProbeLog().push_back(value_);
    return value_ != 0;
  }
};

inline std::unique_ptr<CCondition> MakeProbe(uint32_t) { return std::make_unique<CProbeCondition>(); }

// What a probe effect saw at each call: the call ('P'repare, 'X'ecute, 'D'escribe), its value, the
// context's first province, the context's seed and the generator's state.
struct ProbeCall {
  char call;
  int value;
  int32_t province;
  uint32_t seed;
  uint32_t generator;
  friend bool operator==(const ProbeCall&, const ProbeCall&) = default;
};
inline std::vector<ProbeCall>& ProbeCalls() {
  static std::vector<ProbeCall> calls;
  return calls;
}

// An effect that records its calls and describes itself as [value].
class CProbeEffect : public CValueEffect {
public:
  void Prepare(const CEvaluationContext& context) override { Record('P', context); }
  void Execute(const CEvaluationContext& context) override { Record('X', context); }
  void Describe(std::string& text, const CEvaluationContext& context) override {
    Record('D', context);
    text += '[';
    text += std::to_string(int(value_));
    text += ']';
  }

private:
  void Record(char call, const CEvaluationContext& context) const {
    const CProvince* province = context.GetProvince();
    ProbeCalls().push_back(
        {call, int(value_), province ? int32_t(province->GetId()) : -1, context.GetSeed(), GameRandom().State()});
  }
};

inline std::unique_ptr<CEffect> MakeProbeEffect(uint32_t) { return std::make_unique<CProbeEffect>(); }

// The text of a fixture under tests/fixtures/events/.
inline std::string EventFixture(const char* name) {
  std::ifstream in(std::string(VORDANE_FIXTURES) + "/events/" + name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// no_effect, which names no condition, stands for the probe in the character and province scopes;
// event, which names no effect, for the probe effect.
class ProbeWorld : public ScriptWorld {
protected:
  static constexpr uint32_t Probe = KW_NO_EFFECT;
  static constexpr uint32_t ProbeEffect = KW_EVENT;

  ProbeWorld() {
    EnsureKeywordDictionary();
    previous_[0] = RegisterConditionMaker(SCOPE_CHARACTER, Probe, MakeProbe);
    previous_[1] = RegisterConditionMaker(SCOPE_PROVINCE, Probe, MakeProbe);
    previousEffect_[0] = RegisterEffectMaker(SCOPE_CHARACTER, ProbeEffect, MakeProbeEffect);
    previousEffect_[1] = RegisterEffectMaker(SCOPE_PROVINCE, ProbeEffect, MakeProbeEffect);
    ProbeLog().clear();
    ProbeCalls().clear();
  }
  ~ProbeWorld() override {
    RegisterConditionMaker(SCOPE_CHARACTER, Probe, previous_[0]);
    RegisterConditionMaker(SCOPE_PROVINCE, Probe, previous_[1]);
    RegisterEffectMaker(SCOPE_CHARACTER, ProbeEffect, previousEffect_[0]);
    RegisterEffectMaker(SCOPE_PROVINCE, ProbeEffect, previousEffect_[1]);
  }

  // A parser over the text, standing after its first statement's "=" and value.
  CParser& ParserAfterFirstStatement(const std::string& text) {
    parser_ = ParserOver(dir, text);
    parser_->ReadStatement();
    return *parser_;
  }

  ConditionMaker previous_[2] = {};
  EffectMaker previousEffect_[2] = {};
  std::unique_ptr<CParser> parser_;
};
