/*
 * Constant-initialised before any dynamic initialiser runs; each starts from state 1 until seeded.
 */
#include "platform/random.h"

constinit CRandom g_gameRandom;
constinit CRandom g_presentationRandom;
