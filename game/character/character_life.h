#pragma once

#include <string>

class CCharacter;
class CCountry;

// Small shared pieces of the character's life steps (court placement, death, inheritance).

// One dynasty record, or both without one (a handle that resolves to no dynasty counts as none).
bool IsSameDynastyLine(const CCharacter& a, const CCharacter& b);

// The character's label in messages: his name with his primary title, else a council post before his
// name, else his name; the empty text without a character.
std::string CharacterLabel(const CCharacter* character);

// The label of the country's ruler; empty without country or ruler.
std::string RulerLabel(const CCountry* country);
