#pragma once

class CProvince;

// The day's siege of a land province: the hostile units that stand still outside any battle press the
// castle, led by the best leader among them (a claimant on the county first, the last day's leader
// kept otherwise); at full progress control passes. On the host the garrison may push back.
void UpdateSiege(CProvince& province);
// The progress a strength makes in a day against the province's highest castle.
float SiegeProgressPerDay(float strength, const CProvince& province);
// Fills MapHooks().siegeStep.
void FillSiegeSlots();
