#include "scriptevents/mean_time_to_happen.h"

#include <cmath>
#include <cstdio>

#include "core/keyword_ids.h"
#include "core/parser.h"
#include "core/token.h"

namespace {

bool g_eventPolling = false;

// A sum of days brought back to an integer; one that leaves the range is reported and keeps the old
// value.
bool ToDays(CParser& parser, float sum, int32_t& days) {
  if (!(sum > -2147483648.0f && sum < 2147483648.0f)) {
    parser.ReportError("number expected in event file");
    return false;
  }
  days = int32_t(sum);
  return true;
}

// q^step by repeated squaring, in extended precision: the step is a whole number of days, and the
// library's general power of two long doubles costs ten times as much, on every sampled subject.
long double PowerOf(long double q, int32_t step) {
  uint32_t n = step < 0 ? 0u - uint32_t(step) : uint32_t(step);
  long double result = 1.0L;
  for (long double factor = q; n != 0; n >>= 1, factor *= factor)
    if (n & 1u) result *= factor;
  return step < 0 ? 1.0L / result : result;
}

}  // namespace

void SetEventPolling(bool on) { g_eventPolling = on; }
bool IsEventPolling() { return g_eventPolling; }

bool ReadStatementNumber(CParser& parser, float& number) {
  if (parser.rhs.id == TOKEN_NUMBER && std::sscanf(parser.rhs.text, "%f", &number) == 1 && std::isfinite(number))
    return true;
  parser.ReportError("number expected in event file");
  return false;
}

int CEventModifier::ReadField(CParser& parser) {
  if (parser.lhs.id != KW_FACTOR) return CConditionList::ReadField(parser);
  float n = 0.0f;
  if (!ReadStatementNumber(parser, n)) return -2;
  factor_ = n;
  if (n < 1.0f) reducingFactor_ = n;
  return 0;
}

int CMeanTimeToHappen::ReadField(CParser& parser) {
  float n = 0.0f;
  switch (parser.lhs.id) {
    case KW_DAYS:
      if (!ReadStatementNumber(parser, n) || !ToDays(parser, float(days_) + n, days_)) return -2;
      return 0;
    case KW_MONTHS:
      if (!ReadStatementNumber(parser, n) || !ToDays(parser, n * 30.0f + float(days_), days_)) return -2;
      return 0;
    case KW_YEARS:
      if (!ReadStatementNumber(parser, n) || !ToDays(parser, n * 360.0f + float(days_), days_)) return -2;
      return 0;
    case KW_MODIFIER: {
      if (parser.rhs.id != TOKEN_OPEN_BRACE) return CScriptObject::ReadField(parser);
      auto modifier = std::make_unique<CEventModifier>(scope_);
      modifier->ReadBlock(parser);
      modifiers_.push_back(std::move(modifier));
      return 0;
    }
    default:
      return CScriptObject::ReadField(parser);
  }
}

double CMeanTimeToHappen::GetChance(const CEvaluationContext& context, int32_t step) const {
  float d = float(days_);
  for (const auto& modifier : modifiers_)
    if (modifier->Evaluate(context)) d = modifier->GetFactor() * d;
  if (!(d > 0.0f)) return 1.0;
  constexpr long double Log2E = 1.442695040888963407359924681001892137L;
  // ln 0.5 / d in extended precision too: a float quotient would put the chance at step = d 1e-8 off 0.5.
  const long double q = std::exp2(static_cast<long double>(logHalf_) / static_cast<long double>(d) * Log2E);
  return double(1.0L - PowerOf(q, step));
}

float CMeanTimeToHappen::GetMeanDays() const {
  const float floor = g_eventPolling ? PollingFloorDays : FloorDays;
  float d = float(days_);
  for (const auto& modifier : modifiers_) d = modifier->GetReducingFactor() * d;
  return d < floor ? floor : d;
}
