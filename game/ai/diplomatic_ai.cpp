// The daily diplomatic procedure of a computer-played country and its choices of enemies and wars.
#include "ai/diplomatic_ai.h"

#include "ai/ai_country.h"

void DiplomaticAI(CAICountry&) {}

void CAICountry::ChooseTargets() {}

void CAICountry::ConsiderTargetWars() {}

void CAICountry::GrabEnemyTitles() {}

float CAICountry::GrabTitlesFrom(CCountry&, float budget) { return budget; }

void CAICountry::InterveneInRealmWars() {}

void CAICountry::AttackEnemyVassals() {}
