#pragma once

#include <cstdint>

#include "core/named_object.h"
#include "core/registry.h"
#include "events/family_receiver.h"

class CCombat;
class CCountry;
struct CObjectId;
class CProvince;
class CQZEvent;
class CUnit;

// The fixed receiver {2, 2}: keeps the battles in step with where the units stand. It starts a battle
// when a unit meets an idle hostile unit on land, lets idle units join the battles of their province,
// deletes a combat once it has ended and looks for new battles among the units left, and resolves
// combats that a peace or a dissolution has made invalid. It decides on the host (or in single play)
// only, and changes combats and provinces only through events run at once everywhere.
// (Also known as CUnitMoveReceiver; its JoinCombatInProvince as JoinExistingCombat, StartCombatIfHostile
// as StartNewCombat, ValidateCountryCombats as ValidateCombats or RecheckCountryUnits.)
class CCombatReceiver : public CNamedObject, public CFamilyReceiver {
public:
  // Holds {2, 2} and becomes the router's combat family.
  CCombatReceiver();

  // On a client 0. COMBAT_REMOVE_UNIT, COMBAT_ENDED and UNITMOVECANCEL answer 3, also when what they
  // name does not resolve or their record is short; anything else 0.
  int HandleEvent(CQZEvent& event) override;

  // For a unit that now stands in the province: out of a combat it still stands in, then into a battle
  // there, or a new one. Nothing on water or for province 0.
  void CheckUnitStillInCombat(CUnit* unit, uint32_t province);
  // The country's units' invalid combats are resolved, then its idle units checked again. Host only.
  void ValidateCountryCombats(CCountry& country);
  // The kind word of the combat the unit joined, 0 when none took it. Battles holding units of the
  // unit's own country are offered it first.
  uint32_t JoinCombatInProvince(CProvince* province, CUnit* unit);
  // A new battle with the first idle unit of the province the unit may fight, itself attacking.
  bool StartCombatIfHostile(CProvince* province, CUnit* unit);
  void CreateCombat(CProvince* province, uint32_t kind, const CObjectId& handle, CUnit* attacker, CUnit* defender);
  // The ended combat is deleted through its province; the idle units there look for battle again.
  void OnCombatEnded(CCombat* combat);
};

// The game's combat receiver; null while no game is set up.
CCombatReceiver* GetCombatReceiver();

// Game initialisation's steps that make and delete the receiver, and the realm's slots it answers
// (the rechecks of a country's units after a peace, a switch of allegiance or a dissolution).
void FillCombatReceiverSlots();
