#pragma once

class CCharacter;
class CDate;

// The character's death (CCharacter::Die), dated the given day: he stops commanding and holding a council
// post, his relations end, and on the deciding side his estate is split among his heirs, who receive it
// through _CQZEVT_INHERIT_. Only one title holder dies a day; a second one's death is put off to the next.
// The placeholders never die.
void Die(CCharacter& character, const CDate& date);

// Forgets the day of the last death of a title holder. Every machine calls it when a game is set up or
// loaded, so a date left over from another game puts off no death on one machine alone.
void ResetLastTitledDeath();
