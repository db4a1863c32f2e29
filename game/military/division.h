#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>

#include "core/date.h"
#include "core/named_object.h"
#include "core/object_id.h"
#include "core/registry.h"
#include "map/province_sets.h"
#include "military/military_composition.h"

class CAdvance;
class CAdvanceCombatMultiplier;
class CCharacter;
class CCountry;
class CParser;
class CQZEvent;
class CSaveNode;
class CUnit;
struct CCreateDivisionPayload;

class CDivision;

// The most men of one troop type a division holds, far above any levy: a strength read from a file or
// received from another machine past it is reported and held to it, so that a battle day never cuts
// more blocks of a type than that many men make.
inline constexpr int32_t MaxDivisionMen = 100000;

// A share of one troop type of one division, as the combat cuts it for a battle day.
class CTroopBlock {
public:
  CTroopBlock(TroopType type, int32_t count, CDivision* division) : type_(type), count_(count), division_(division) {}

  CDivision* GetDivision() const { return division_; }
  TroopType GetType() const { return type_; }
  int32_t GetCount() const { return count_; }
  bool IsActive() const;
  void ApplyCasualties(int32_t n);
  void ApplyMoraleLoss(float x);

private:
  TroopType type_;
  int32_t count_;
  CDivision* division_;
};
using CTroopBlockList = std::list<std::unique_ptr<CTroopBlock>>;

// Men of the seven troop types under one leader, raised in one province; held by a unit on the map.
// Registered in the run-time registry and addressed by events.
class CDivision : public CNamedObject, public CDynamicObject {
public:
  static constexpr uint32_t InAction = 0;
  static constexpr uint32_t Routed = 2;

  CDivision() = default;
  ~CDivision() override;

  int HandleEvent(CQZEvent& event) override;
  // The statements of a division block after its "{" up to its "}". Answers 0, or -1 at the end of
  // input. The unit's reader sets owner, culture, home and unit first.
  virtual int Read(CParser& parser);
  virtual float GetMaxSpeed() const { return maxSpeed_; }
  CSaveNode* Write() const;

  // After registering under the payload's handle: the fields of a raising, the morale capacity, full
  // morale, and the leader's command.
  void InitFromPayload(const CCreateDivisionPayload& payload);

  // The character behind the leader handle, or null. Asking changes nothing: the leader rule (a handle
  // that resolves to no character becomes the anonymous soldier's, a leader from the unemployed pool
  // joins the owner's court) is kept by ApplyLeaderRule, on reading and in the daily walk.
  CCharacter* GetLeader() const;
  void ApplyLeaderRule();
  // Null stores the anonymous soldier.
  void SetLeader(CCharacter* leader);
  const CObjectId& GetLeaderId() const { return leader_; }

  // --- Strength (nothing while routed) ---
  CMilitaryComposition GetStrength() const;
  const CMilitaryComposition& GetStoredStrength() const { return strength_; }
  void SetStrength(const CMilitaryComposition& strength) { strength_ = strength; }
  // Truncated after each addition, unlike CMilitaryComposition::Total.
  int32_t GetTotalMen() const;
  float GetUpkeep() const;
  bool HasMorale() const { return morale_ > 0.001f; }
  float GetMorale() const { return morale_; }
  void SetMorale(float morale) { morale_ = morale; }
  float GetMoraleCapacity() const { return moraleCapacity_; }
  // The month's recovery while its unit is out of battle: a quarter standing, a fifth marching; at most 1.
  void RecoverMorale();
  uint32_t GetCombatState() const { return combatState_; }
  void SetRouted() { combatState_ = Routed; }
  void SetInAction() { combatState_ = InAction; }

  // --- Combat values from the known advances ---
  // Null when no known advance rates above 0; the earliest wins a tie.
  const CAdvance* GetBestWeaponAdvance(int32_t type) const;
  float GetBestWeaponValue(int32_t type) const;
  const char* GetBestWeaponName(int32_t type) const;
  float GetCombatMultiplier(int32_t type, int32_t target) const;
  const CAdvance* GetBestArmourAdvance(int32_t type) const;
  float GetBestArmourValue(int32_t type) const;
  const char* GetBestArmourName(int32_t type) const;
  float GetAttackPower() const;
  CAdvanceCombatMultiplier GetCombinedMultipliers() const;
  float GetShockValue(int32_t type);
  float GetSiegeValue() const;

  // --- Battle days ---
  // Appends the blocks, type by type; a block size below 1 counts as 1, and a type counts no more than
  // MaxDivisionMen men.
  void MakeTroopBlocks(CTroopBlockList& list) const;
  void AddPendingCasualties(int32_t type, int32_t n);
  void AddPendingMoraleLoss(float x) { pendingMoraleLoss_ += x; }
  const CMilitaryComposition& GetPendingLosses() const { return pendingLosses_; }
  float GetPendingMoraleLoss() const { return pendingMoraleLoss_; }
  // On the deciding side only: the day's losses broadcast as one event, then cleared.
  void PostPendingLosses();

  // The leader's name, then a line per troop type present and the equipment flags.
  std::string Describe();

  // --- Fields set by their owners ---
  CCountry* owner = nullptr;
  uint32_t location = 0;  // province id
  CDate date;             // raised
  CUnit* unit = nullptr;
  uint32_t culture = 3;
  uint32_t home = 0;  // province id
  CAdvanceSet advances;
  uint8_t siegeTrain = 0;
  uint8_t winterEquipment = 0;
  uint8_t mercenaries = 0;
  uint32_t assignment = 0;  // the computer player's own word for what it meant the division for

private:
  int ReadItem(CParser& parser);
  // The leader, or the anonymous soldier where the rule gives none; null when neither exists.
  CCharacter* GetLeaderOrSoldier();
  void ReleaseHomeProvince();

  uint32_t combatState_ = InAction;
  float maxSpeed_ = 0.0f;
  CMilitaryComposition strength_;
  CObjectId leader_;
  float moraleCapacity_ = 100.0f;
  float morale_ = 1.0f;
  float pendingMoraleLoss_ = 0.0f;
  CMilitaryComposition pendingLosses_;
  bool leaderRead_ = false;
};

// The text of SNAME_INFANTRY.
const char* GetInfantryName();

// The realm's division slots this code answers: a division's home province and upkeep (0 for an object
// that is no division).
void FillDivisionSlots();
