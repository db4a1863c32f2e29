// A file of trigger and mean_time_to_happen blocks of any content: every block reads to its end in
// each scope, evaluates without a subject, and its chance stays a probability.

#include <string_view>

#include "core/keyword_ids.h"
#include "core/parser.h"
#include "fuzz_support.h"
#include "scriptevents/condition.h"
#include "scriptevents/evaluation_context.h"
#include "scriptevents/mean_time_to_happen.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzRun run;
  run.Write("events.txt", std::string_view(reinterpret_cast<const char*>(data), size));
  const CEvaluationContext context;
  for (uint32_t scope = SCOPE_CHARACTER; scope <= SCOPE_NONE; ++scope) {
    CParser parser("events.txt", "r");
    for (int statements = 0; parser.ReadStatement() == STATEMENT_READ && statements < 1000; ++statements) {
      if (parser.lhs.id == KW_MEAN_TIME_TO_HAPPEN) {
        CMeanTimeToHappen block(scope);
        block.ReadBlock(parser);
        const double chance = block.GetChance(context, 30);
        FUZZ_CHECK(chance >= 0.0 && chance <= 1.0);
        FUZZ_CHECK(block.GetMeanDays() >= CMeanTimeToHappen::PollingFloorDays);
      } else {
        CConditionList trigger(scope);
        trigger.ReadBlock(parser);
        (void)trigger.Evaluate(context);
      }
    }
  }
  return 0;
}
