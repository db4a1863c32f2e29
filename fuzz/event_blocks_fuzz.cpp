// A file of event, trigger, mean_time_to_happen and effect blocks of any content: every block reads to
// its end in each scope, evaluates, weighs, describes and runs without a subject, and its chance stays a
// probability.

#include <string>
#include <string_view>

#include "core/keyword_ids.h"
#include "core/parser.h"
#include "fuzz_support.h"
#include "scriptevents/character_value_effects.h"
#include "scriptevents/condition.h"
#include "scriptevents/effect_list.h"
#include "scriptevents/evaluation_context.h"
#include "scriptevents/keyword_conditions.h"
#include "scriptevents/keyword_effects.h"
#include "scriptevents/mean_time_to_happen.h"
#include "scriptevents/random_effects.h"
#include "scriptevents/scripted_event.h"
#include "scriptevents/scripted_event_messages.h"

namespace {

// Every condition and effect keyword, as the game registers them.
void RegisterEveryKeyword() {
  // The static's initialiser runs once per process, on the first input, and the commas make it a
  // list of calls whose last value, true, is kept. Later inputs find the keywords already
  // registered.
  static const bool registered = (RegisterKeywordConditions(), RegisterCharacterValueEffects(), RegisterRandomEffects(),
                                  RegisterCourtEffects(), RegisterProvinceEffects(), RegisterRealmEffects(), true);
  static_cast<void>(registered);
}

bool IsEventKeyword(uint32_t id) {
  return id == KW_CHARACTER_EVENT || id == KW_PROVINCE_EVENT || id == KW_CHARACTER_X_CHARACTER_EVENT ||
         id == KW_PROVINCE_X_PROVINCE_EVENT;
}

}  // namespace

// The run is declared first, so its game folder is the current directory when the parsers open
// events.txt by its bare name, and it is destroyed last, after the parsers have gone.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzRun run;
  RegisterEveryKeyword();
  run.Write("events.txt", std::string_view(reinterpret_cast<const char*>(data), size));
  const CEvaluationContext context;
  for (uint32_t scope = SCOPE_CHARACTER; scope <= SCOPE_NONE; ++scope) {
    // A new parser for each scope starts again at the top of the file, so the same bytes are read
    // under each scope of the loop.
    CParser parser("events.txt", "r");
    for (int statements = 0; parser.ReadStatement() == STATEMENT_READ && statements < 1000; ++statements) {
      if (parser.lhs.id == KW_MEAN_TIME_TO_HAPPEN) {
        CMeanTimeToHappen block(scope);
        block.ReadBlock(parser);
        const double chance = block.GetChance(context, 30);
        // A NaN chance fails this too, since no ordered comparison with NaN holds.
        FUZZ_CHECK(chance >= 0.0 && chance <= 1.0);
        FUZZ_CHECK(block.GetMeanDays() >= CMeanTimeToHappen::PollingFloorDays);
      } else if (IsEventKeyword(parser.lhs.id)) {
        CScriptedEvent event(scope);
        event.ReadBlock(parser);
        const double chance = event.GetChance(context, 30);
        FUZZ_CHECK(chance >= 0.0 && chance <= 1.0);
        FUZZ_CHECK(event.GetActionCount() >= 0 && event.GetActionCount() <= 4);
        (void)event.GetName();
        // All four indexes are tried whatever the action count: an event with two actions is also
        // asked for 2 and 3, which must do no harm.
        for (int32_t i = 0; i < 4; ++i) {
          (void)event.GetActionWeight(i, context);
          (void)event.DescribeAction(i, context);
          event.RunAction(i, context);
        }
        (void)event.DescribeImmediate(context);
        event.RunImmediate(context);
        CTriggerEvent trigger(event.GetId(), context);
        event.HandleEvent(trigger);
        // The remainder runs from 0 to 4, one past the loop above: an input of 14 bytes sends 4.
        CExecuteEffectEvent execute(event.GetId(), uint32_t(size % 5), context);
        event.HandleEvent(execute);
      } else if (parser.lhs.id == KW_ACTION_A || parser.lhs.id == KW_IMMIDIATE) {
        CEffectList list(scope);
        list.ReadBlock(parser);
        std::string text;
        list.Prepare(context);
        list.Describe(text, context);
        list.Execute(context);
        (void)list.Weight(context);
      } else {
        // Whatever word is left, known or not, has its block read as a trigger.
        CConditionList trigger(scope);
        trigger.ReadBlock(parser);
        (void)trigger.Evaluate(context);
      }
    }
  }
  return 0;
}
