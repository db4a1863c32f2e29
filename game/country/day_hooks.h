#pragma once

#include <functional>

class CCharacter;
class CCountry;
class CUnit;

// What the countries' days and the global state's month need of subsystems built after them. Each
// owner fills its slots where the program starts; an empty slot is the absent service noted beside it.
struct CDayHooks {
  // --- Characters: a character's monthly loyalty, prestige and piety changes. Empty: no change. ---
  // A month's loyalty pass begins (what it may remember of the last one goes). Empty: nothing.
  std::function<void()> beginMonthlyLoyalty;
  std::function<float(CCharacter&)> monthlyLoyaltyChange;
  std::function<float(CCharacter&)> monthlyPrestigeChange;
  std::function<float(CCharacter&)> monthlyPietyChange;
  // --- Console: the switch that lifts the fog of war is cleared. Empty: nothing. ---
  std::function<void()> clearFogSwitch;
  // --- Main interface: refreshes its view of the local country. Empty: nothing. ---
  std::function<void(CCountry&)> refreshView;
  // --- Scripted events: the database picks the country's first random event. Empty: none. ---
  std::function<void(CCountry&)> pickFirstRandomEvent;
  // --- Units: a unit redraws its map picture. Empty: nothing. ---
  std::function<void(CUnit&)> refreshUnitPicture;
};

extern CDayHooks g_dayHooks;
inline CDayHooks& DayHooks() { return g_dayHooks; }
