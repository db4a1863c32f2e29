#include "character/character_death.h"

#include "character/character.h"
#include "core/date.h"

namespace {

CDate g_lastTitledDeath;

}  // namespace

void Die(CCharacter&, const CDate&) {}

void ResetLastTitledDeath() { g_lastTitledDeath = CDate(); }
