#pragma once

#include <cstdint>

class CCharacter;
class CDate;
struct CObjectId;

// Pregnancy and birth on the deciding side: the daily chance of conception and the course of a
// pregnancy post the events that every machine then carries out through the character's handlers.
// (Other texts name these CCharacter::RollConception, CCharacter::AdvancePregnancy,
// CCharacter::PostBirth and CCharacter::GetMessageAudience.)

// The daily chance of a living wife conceiving by her husband; may post IMPREGNATION (421). `today` is
// the game's date, which the caller asks once for its whole walk.
void RollConception(CCharacter& woman, const CDate& today);
// The chance a day of a conception whose median wait is 900000 / f^4 days: 1 - 0.5^(f^4 / 900000).
double ConceptionChance(float f);
// Ends a pregnancy when it is due: a birth, or death in childbirth or a miscarriage.
void AdvancePregnancy(CCharacter& woman, const CDate& today);
// Draws the newborn's attributes, sex and culture and posts BIRTH (422) under a new run-time handle.
// Without a father who resolves, the mother's religion and culture.
void PostBirth(CCharacter& mother, const CObjectId& father);

// Who hears a character's family news, relative to the local player's country: 0 its ruler or the
// ruler's spouse, 1 a character of the same realm, 2 any other (the message types' PLAYER, REALM and
// OTHER variants).
uint32_t GetMessageAudience(const CCharacter& character);

// Message types of family news.
namespace BirthMessage {
inline constexpr uint32_t PregnantPlayer = 30;   // CHARPREGNANTPLAYER, +1 REALM, +2 OTHER
inline constexpr uint32_t BirthPlayer = 33;      // CHARBIRTHPLAYER, +1 REALM, +2 OTHER
inline constexpr uint32_t ChildbirthDeath = 36;  // CHILDBIRTHDEATH
inline constexpr uint32_t Miscarriage = 37;      // MISSCARRIGE
}  // namespace BirthMessage
