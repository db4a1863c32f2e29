#pragma once

class CQZEvent;

// The unit-request receiver {2, 1}: on the host (or in single play) it judges the requests to disband
// and merge armies and to cancel a construction, and carries out the accepted ones on every machine.
// Answers 3 for a merge involving an army being deleted, else 0.
int HandleUnitRequest(CQZEvent& event);

// Game initialisation makes the receiver and the shut-down takes it away again.
void FillUnitRequestSlots();
