#pragma once

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/keyword_ids.h"
#include "core/parser.h"
#include "scriptevents/condition.h"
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

// The text of a fixture under tests/fixtures/events/.
inline std::string EventFixture(const char* name) {
  std::ifstream in(std::string(VORDANE_FIXTURES) + "/events/" + name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// no_effect, which names no condition, stands for the probe in the character and province scopes.
class ProbeWorld : public ScriptWorld {
protected:
  static constexpr uint32_t Probe = KW_NO_EFFECT;

  ProbeWorld() {
    EnsureKeywordDictionary();
    previous_[0] = RegisterConditionMaker(SCOPE_CHARACTER, Probe, MakeProbe);
    previous_[1] = RegisterConditionMaker(SCOPE_PROVINCE, Probe, MakeProbe);
    ProbeLog().clear();
  }
  ~ProbeWorld() override {
    RegisterConditionMaker(SCOPE_CHARACTER, Probe, previous_[0]);
    RegisterConditionMaker(SCOPE_PROVINCE, Probe, previous_[1]);
  }

  // A parser over the text, standing after its first statement's "=" and value.
  CParser& ParserAfterFirstStatement(const std::string& text) {
    parser_ = ParserOver(dir, text);
    parser_->ReadStatement();
    return *parser_;
  }

  ConditionMaker previous_[2] = {};
  std::unique_ptr<CParser> parser_;
};
