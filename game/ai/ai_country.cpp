// The computer-played country: its slots, the requests it answers and its daily step.
#include "ai/ai_country.h"

#include "ai/diplomatic_ai.h"
