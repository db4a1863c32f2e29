#pragma once

#include <cstdint>
#include <vector>

class CProvince;

// The computer's budget rule, apart from the country it reads: the lowest monthly loyalty change among
// the vassal rulers (0.01 when none is lower) gives the scutage; the lowest monthly change of each
// estate over the demesne (0.01 when none is lower; 0 peasants, 1 burghers, 2 clergy, 3 nobles) gives
// the estate levels.
float ChooseScutage(float lowestVassalChange);
// Peasants, burghers, clergy, nobles: the census tax, tolls, church and crown duty to ask.
void ChooseEstateLevels(const float (&lowestChange)[4], float (&levels)[4]);
// The day numbers on which the country of the id sets its budget.
inline bool IsBudgetDay(int32_t dayNumber, uint32_t countryId) {
  return (int64_t(dayNumber) + countryId) % 20 == 17;
}

// The best improvement for one province: none is {-1, 44, -999999}.
struct CImprovementChoice {
  int32_t province = -1;
  int32_t type = 44;
  float score = -999999.0f;
};
CImprovementChoice ChooseProvinceImprovement(CProvince& province);
