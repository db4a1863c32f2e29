#include "ai/ai_choice_hooks.h"

CAIChoiceHooks& AIChoiceHooks() {
  static CAIChoiceHooks hooks;
  return hooks;
}
