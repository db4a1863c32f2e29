#pragma once

#include <cstdint>

class CCharacter;
class CQZEvent;
struct CObjectId;

// How characters come into a game besides being read from a file: born to a mother, made from the data
// of a character-creation event, or made as a random relative of a ruler. Each operation fills an empty
// record that is already registered under its handle; the caller appends it to the list of all
// characters. Every machine runs them on the same event data: the game's generator is seeded from the
// event first, so all machines draw the same numbers in the same order.
// (Other texts name these CCharacter::InitNewborn, CCharacter::InitFromEventData, CCharacter::InitRandom
// and CCharacter::RandomizeDna.)

// A newborn from a BIRTH record (422): parents, home province, birth date, attributes, sex, religion and
// culture from the record; name, dna and birth defects from the seeded generator; the father's country
// and dynasty. Without a father: the mother's country (NONE without one), no dynasty, no kinship test.
// The caller has checked the record (BirthRecordIsValid).
void InitNewborn(CCharacter& child, const CQZEvent& birth);

// A character from a CHARACTER_CREATION record (448): a courtier of one of seven kinds, a pretender or a
// bastard. The caller has checked the record (CreationRecordIsValid).
void InitFromEventData(CCharacter& character, const CQZEvent& creation);

// A random male relative of the model, seeded with the seed.
void InitRandom(CCharacter& character, const CCharacter& model, uint32_t seed);

// A new character registered under the handle, made by InitRandom from the model and the seed and
// appended to the list of all characters. Answers it, or null when the handle is taken or no game runs.
CCharacter* CreateRandomCharacter(const CCharacter& model, const CObjectId& id, uint32_t seed);

// The dna from the parents (each position the father's or the mother's, now and then a fresh digit), or
// 14 random digits when either parent does not resolve.
void RandomizeDna(CCharacter& character);

// A child's dna of 14 digits from two: for each of the seven two-digit fields, first's or second's field
// or two fresh digits. Seeds the game's generator with the seed. out holds at least 15 bytes; first and
// second at least 14 characters (a shorter text counts as '0's past its end).
void MixDna(char* out, const char* first, const char* second, uint32_t seed);

// A made character's second personality trait against the first: a B equal to A always changes, a
// neighbour of A keeps its value except at the ends of the list.
uint32_t AdjustSecondTrait(uint32_t a, uint32_t b);

// Kinds of made characters (the creation record's kind).
namespace MadeKind {
inline constexpr uint32_t Pretender = 6;
inline constexpr uint32_t Bastard = 7;
}  // namespace MadeKind

// The checks before a record's values index anything: culture 0..49, religion 0..4, female 0 or 1,
// province 0..1007, the record long enough, and (creation) the name ending inside its 64 bytes.
bool BirthRecordIsValid(const CQZEvent& birth);
bool CreationRecordIsValid(const CQZEvent& creation);
