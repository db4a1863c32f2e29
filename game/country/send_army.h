#pragma once

class CCountry;
class CUnit;

// The country's order to send one of its armies to a country (CCountry::IssueSendArmy): the order
// exists, but carries nothing out.
void IssueSendArmy(CCountry& country, CUnit* army, CCountry* to);
