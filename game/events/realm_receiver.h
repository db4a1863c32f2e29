#pragma once

class CQZEvent;

// The realm receiver {2, 6}: on the host (or in single play) it judges the province and policy commands
// and the requests to raise a division, create a country or win a siege, and issues each accepted one
// again to the country that carries it out, at once here and on every peer. On a client it does nothing.
// A refused command is dropped without a word. Always answers 0; the event stays the caller's.
int HandleRealmRequest(CQZEvent& event);

// Game initialisation makes the receiver (the router's slot realmReceiver) and the game's end removes
// it; the day's constructions, the computer players' looting, the war set-up's levies and the estates'
// revolts issue their commands through the slots filled here.
void FillRealmReceiverSlots();
