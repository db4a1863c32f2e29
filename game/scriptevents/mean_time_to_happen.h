#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "scriptevents/condition.h"

class CEvaluationContext;
class CParser;

// A block of conditions with a factor that multiplies an event's mean time (or an action's weight)
// while every condition holds. factor = <number>, condition = { ... }.
class CEventModifier : public CConditionList {
public:
  explicit CEventModifier(uint32_t scope) : CConditionList(scope) {}

  int ReadField(CParser& parser) override;

  float GetFactor() const { return factor_; }
  // The factor when it is below 1, else 1.
  float GetReducingFactor() const { return reducingFactor_; }

private:
  float factor_ = 1.0f;
  float reducingFactor_ = 1.0f;
};

// An event's mean_time_to_happen block: a base time (days, months and years adding up) and the
// modifiers that lengthen or shorten it for a subject.
class CMeanTimeToHappen : public CScriptObject {
public:
  static constexpr float FloorDays = 1440.0f;
  static constexpr float PollingFloorDays = 4.0f;

  explicit CMeanTimeToHappen(uint32_t scope) : scope_(scope) {}

  int ReadField(CParser& parser) override;

  // The chance that the event fires for the context within step days: 1 - 0.5^(step / d), d the base
  // times the factors of the modifiers that hold; 1 when d is not above 0.
  double GetChance(const CEvaluationContext& context, int32_t step) const;
  // The shortest mean the block can give: the base times every reducing factor, never below the floor
  // (1440 days, 4 while event polling is on).
  float GetMeanDays() const;

  int32_t GetDays() const { return days_; }
  size_t GetModifierCount() const { return modifiers_.size(); }

private:
  uint32_t scope_;
  int32_t days_ = 0;
  float logHalf_ = -0.6931472f;
  std::vector<std::unique_ptr<CEventModifier>> modifiers_;
};

// The console's event polling: while on, events are sampled as if the shortest mean were 4 days.
void SetEventPolling(bool on);
bool IsEventPolling();

// The number of a statement's right-hand side; false (reported as "number expected in event file")
// when it is none.
bool ReadStatementNumber(CParser& parser, float& number);
