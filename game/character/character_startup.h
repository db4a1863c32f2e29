#pragma once

// Fills the character subsystem's slots (the program's entry calls it): of start-up, LoadFirstNames,
// LoadLaws and LoadTraits; of shut-down, FreeLaws and FreeTraits; of the game object, the anonymous soldier, the list of all
// characters, the built-in ruler, the relations and dynasties, the character block's reader, the title
// table, the title reader and the title links made after loading; of the map, the anonymous soldier
// and the rulers' claims. Installs the character records as the countries' view of characters and
// titles.
void FillCharacterSlots();
// The character labels' texts (part of FillCharacterSlots): the full name, the primary title as held or
// else the court post, and the information text.
void FillCharacterTextSlots();
// The monthly loyalty, prestige and piety changes of the countries' days (part of FillCharacterSlots).
void FillLoyaltySlots();
void FillPrestigeSlots();
