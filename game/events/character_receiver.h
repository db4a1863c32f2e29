#pragma once

class CQZEvent;

// The console's intrigue switch ("xceeujhis"): while on, the assassinations of a country a human plays
// always succeed and are never discovered. Off at start.
extern bool IntrigueCheatSwitch;

// The character receiver {2, 10}. On the host (or in single play) it checks a request that changes a
// character and re-issues it, as a new event of the same type and record, to the object it concerns,
// so that every machine carries it out; an assassination leaves here with its outcome decided. A
// request that fails its check is dropped without a word. Changes nothing itself, except that a birth
// ends the mother's pregnancy on this machine before it is posted. The request stays the caller's.
// Answers 0.
int HandleCharacterRequest(CQZEvent& event);

// The day tick to every living character, in the order of the global state's table. Answers 0.
int DeliverDayToCharacters(CQZEvent& event);

// Puts both where the event system finds them: the router's receiver {2, 10} and the day's delivery to
// the characters.
void FillCharacterReceiverSlots();
