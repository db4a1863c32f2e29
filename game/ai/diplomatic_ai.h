#pragma once

class CAICountry;

// The daily decision procedure of a computer-played country: its choices spread over the days of the
// month by the country's id, run in a fixed order.
void DiplomaticAI(CAICountry& country);
