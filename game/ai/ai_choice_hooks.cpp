#include "ai/ai_choice_hooks.h"

// Made before every other static object, so that their initialisers may fill its slots.
__attribute__((init_priority(101))) CAIChoiceHooks g_aiChoiceHooks;
