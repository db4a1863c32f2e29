#pragma once

class CCharacter;

// What a link with another character is worth in prestige, 0..50. The court score weighs the other and
// the other's ruler, for the ruler of a country that deals with him; the personal score weighs the other
// and the ruler of the second argument's country (the same on every machine), for the character himself.
float RequestPrestigeScore(const CCharacter* a, const CCharacter* b);
float RequestPrestigeScoreSwapped(const CCharacter* a, const CCharacter* b);
float MarriagePrestigeScore(const CCharacter* a, const CCharacter* b);
// The personal score of b towards a, with the same reference ruler as MarriagePrestigeScore (a, b).
float MarriagePrestigeScoreSwapped(const CCharacter* a, const CCharacter* b);
