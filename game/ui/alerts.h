#pragma once

#include <cstdint>
#include <string>

class CCountry;

// The eight alerts of the top bar, as the realm of a country and its ruler raise them: 0 no heir of the
// ruler's dynasty, 1 members of the dynasty who could marry, 2 a demesne too large, 3 titles the ruler
// could create, 4 vassals who might accept another liege, 5 besieged demesne provinces, 6 empty court
// offices, 7 the ruler excommunicated. The main interface shows its own country's (IsAlertActive,
// GetAlertText).

// Any index outside 0..7 is never active.
bool IsRealmAlertActive(CCountry& country, int32_t index);
// The tooltip of the alert, cut at 16,383 characters; empty outside 0..7.
std::string GetRealmAlertText(CCountry& country, int32_t index);
