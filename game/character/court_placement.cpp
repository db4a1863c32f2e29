#include "character/court_placement.h"

#include "character/character.h"

void PlaceAtCourt(CCharacter&) {}
