#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "core/date.h"
#include "core/list.h"
#include "core/named_object.h"
#include "core/object_id.h"
#include "core/point.h"
#include "core/registry.h"
#include "core/saveable.h"
#include "military/military_composition.h"

class CAIAgent;
class CCharacter;
class CCombat;
class CCountry;
class CDivision;
class CParser;
class CProvince;
class CQZEvent;
class CSaveNode;
class CSprite;
class CSpriteInstance;
class CUnitList;
class CUnitStrengthBar;

class CPathArrows;

// The base of what stands on the map: a location and its picture there, a sprite instance made with the
// default key.
class CMapObject {
public:
  CMapObject();
  virtual ~CMapObject();
  CMapObject(const CMapObject&) = delete;
  CMapObject& operator=(const CMapObject&) = delete;

  virtual void SetLocation(uint32_t province) { location_ = province; }
  uint32_t GetLocationId() const { return location_; }
  CSpriteInstance& GetSprite() { return *sprite_; }
  const CSpriteInstance& GetSprite() const { return *sprite_; }

protected:
  uint32_t location_ = 0;
  std::unique_ptr<CSpriteInstance> sprite_;
};

// An army standing in or marching through provinces: its owner, its divisions (owned), its move path,
// the battle it is in, its retreat and exile marks, the agents that watch it and its pictures. It is a
// run-time object: events addressed to its handle reach HandleEvent.
class CUnit : public CNamedObject, public CMapObject, public CDynamicObject, public CSaveable {
public:
  // Display states.
  static constexpr uint32_t Idle = 0;
  static constexpr uint32_t AttackerInBattle = 1;
  static constexpr uint32_t DefenderInBattle = 2;
  static constexpr uint32_t Moving = 3;
  // The movement states: which handler takes the movement events.
  enum class State : uint8_t { Normal, Moving, InBattle };

  explicit CUnit(CCountry* owner);
  ~CUnit() override;
  CUnit(const CUnit&) = delete;
  CUnit& operator=(const CUnit&) = delete;

  static int32_t GetLiveCount();

  int HandleEvent(CQZEvent& event) override;
  // The statements of a unit block after its "{" up to its "}". Answers 0, -1 at the end of input, -2
  // for a movement list that cannot be read.
  virtual int Read(CParser& parser);
  CSaveNode* Write() const override;
  // The commander's army name (ARMYNAME), or the name as it stands when there is no commander.
  const char* GetName() const override;
  virtual CUnit* GetSelf() { return this; }
  virtual void SetOwner(CCountry* owner);
  virtual float GetUpkeep() const;
  virtual void ShowPath();
  virtual void HidePath();
  virtual void SetInProvince(uint32_t province);
  virtual void CancelAllMovement();
  virtual void UpdateStrengthBar();
  // The unit list of the province it stands in.
  virtual CUnitList* GetProvinceUnits() const;
  virtual void UpdateSpriteKey();
  virtual void UpdateSpriteDirection();
  virtual int32_t GetDivisionCount() const;
  // On the host or in single play, a battle goes on where it stands; false on a client.
  virtual bool IsInBattleProvince() const;

  // --- Divisions (owned; the list keeps its order) ---
  const CList<CDivision*>& GetDivisions() const { return divisions_; }
  // Appends at the tail; the unit owns it from now on.
  void AddDivision(std::unique_ptr<CDivision> division);
  // Hands the division back to the caller; null when the unit does not hold it.
  std::unique_ptr<CDivision> RemoveDivision(CDivision* division);
  CMilitaryComposition GetStrength() const;
  float GetTotalMen() const;
  float GetAttackPower() const;
  // Retreating, in a battle, or holding a division.
  bool IsInPlay() const;

  // --- Where it stands and goes ---
  CProvince* GetLocation() const;
  uint32_t GetNextProvince() const { return path_.empty() ? 0 : path_.front(); }
  uint32_t GetDestination() const { return path_.empty() ? location_ : path_.back(); }
  const std::deque<uint32_t>& GetPath() const { return path_; }
  bool IsMoving() const { return !path_.empty(); }
  CDate GetArrivalDate() const;
  void SetMovePath(bool replace, const uint16_t* provinces, uint32_t count);
  void ApplyMovePath(bool replace, const std::vector<uint32_t>& provinces);
  void OnUnitMove(uint32_t province);
  // Asks the owner to disband this unit when another standing unit of the owner is already here.
  bool RequestDisbandIfJoined();
  // The scheduled arrival of the current step is dropped (it stays in the scheduler without target).
  void CancelPendingArrival();
  // The movement receiver's record of the arrival it scheduled for this unit.
  void SetPendingArrival(bool pending) { pendingStep_ = pending; }
  bool HasPendingArrival() const { return pendingStep_; }
  const CDate& GetStepStartDate() const { return stepStartDate_; }
  const CDate& GetStoredArrivalDate() const { return arrivalDate_; }
  void SetStepDates(const CDate& start, const CDate& arrival) {
    stepStartDate_ = start;
    arrivalDate_ = arrival;
  }
  uint32_t GetInterruptedProvince() const { return nextProvince_; }
  uint32_t GetDaysTravelled() const { return daysTravelled_; }
  uint32_t GetPreviousProvince() const { return previousProvince_; }
  void SetPreviousProvince(uint32_t province) { previousProvince_ = province; }
  State GetState() const { return state_; }

  // --- Owner, commander, agents ---
  CCountry* GetOwner() const { return owner_; }
  // The division leader of the greatest title weight, the first on ties; the anonymous soldier when no
  // division has a leader.
  CCharacter* GetCommander() const;
  void SetAgent(CAIAgent* agent);
  CAIAgent* GetAgent() const { return agent_; }
  void AddWatcher(CAIAgent* agent);
  void RemoveWatcher(CAIAgent* agent);
  const std::vector<CAIAgent*>& GetWatchers() const { return watchers_; }

  // --- Battles ---
  void CombatStarted(const CObjectId& combat, bool attacker);
  void CombatEnded(const CObjectId& combat);
  CCombat* GetCombat() const { return combat_; }
  const CObjectId& GetCombatId() const { return combatId_; }
  bool IsInCombat() const { return combat_ != nullptr || !combatId_.IsNull(); }
  bool IsAttacker() const { return IsInCombat() && attacker_ != 0; }
  // Called by a combat side when the unit joins it; the argument is not used.
  void RefreshStrengthBar(int32_t unused);

  // --- Marks ---
  bool IsRetreating() const { return retreating_ != 0; }
  bool IsExiled() const { return exiled_ != 0; }
  void SetExiled(bool exiled) { exiled_ = exiled ? 1 : 0; }
  bool IsDeleted() const { return deleted_ != 0; }
  void MarkDeleted() { deleted_ = 1; }
  bool HasNoPicture() const { return noPicture_ != 0; }
  void SetNoPicture() { noPicture_ = 1; }
  bool IsPathShown() const { return pathShown_ != 0; }

  // --- Display (the map pictures draw from these) ---
  void SetDisplayState(uint32_t state);
  uint32_t GetDisplayState() const { return displayState_; }
  // Retreat ends; the flag shows the exile when exiled outside a battle.
  void ResetFlag();
  // Every division back in action; the retreat flag unless already retreating. Answers true.
  bool EnterRetreatMode(uint32_t province);
  void DrawPathArrows(bool flag);
  void ExtendPathArrows(size_t firstNewNode, bool flag);
  // The flag on its pole beside the soldier (the pole shows the flag's frame), the unit's own picture
  // and the strength bar under the soldier.
  CSprite& GetFlag() const { return *flag_; }
  CSprite& GetFlagPole() const { return *flagPole_; }
  CSprite& GetArmySprite() const { return *armySprite_; }
  CUnitStrengthBar& GetStrengthBar() const { return *strengthBar_; }
  // The ribbon along the move path: one point for the unit, then one per path province.
  const CPathArrows& GetPathArrows() const { return *arrows_; }

  // --- Supply and attrition (unit_supply.cpp) ---
  float GetAttrition(CProvince* province);
  std::string DescribeAttrition(CProvince* province);
  int32_t GetPathAttrition();

  // --- Entry, hostility and retreat (unit_entry.cpp) ---
  bool IsHostileTo(const CUnit* other) const;
  bool CanFight(const CUnit* other, CCombat* combat) const;
  bool IsFreeToEnter(CProvince* province);
  bool MayEnter(CProvince* province);
  bool MayEnterId(uint32_t province);
  bool MayMoveTo(uint32_t province);
  bool CanRetreatTo(uint32_t province);
  uint32_t ChooseRetreatProvince();

private:
  int HandleNormal(CQZEvent& event);
  int HandleMoving(CQZEvent& event);
  int HandleInBattle(CQZEvent& event);
  int OnMovementEvent(CQZEvent& event, bool cancelAllowed);
  void OnTimerDay();
  // True when the unit was left empty and its deletion posted.
  bool OnTickLoop();
  void OnUnitFinish(CQZEvent& event);
  // UNITDELETE for this unit to its owner: queued, or broadcast.
  void PostDeletion(bool broadcast);
  void SetFlagPicture(const char* file, int32_t frames);
  // The sprite key's culture for land: the group of the last division's culture, else of the owner's.
  uint32_t LandSpriteCulture() const;
  void ClearMovePath();
  int ReadItem(CParser& parser, std::vector<uint32_t>& movement, bool& movementRead, bool& retreat);

  uint32_t displayState_ = Idle;
  std::unique_ptr<CSprite> armySprite_;
  std::unique_ptr<CUnitStrengthBar> strengthBar_;
  std::unique_ptr<CSprite> flag_;
  std::unique_ptr<CSprite> flagPole_;
  CCombat* combat_ = nullptr;
  CObjectId combatId_;
  uint8_t attacker_ = 0;
  uint8_t retreating_ = 0;
  uint8_t exiled_ = 0;
  uint8_t deleted_ = 0;
  uint8_t pathShown_ = 0;
  uint8_t noPicture_ = 0;
  std::unique_ptr<CPathArrows> arrows_;
  CAIAgent* agent_ = nullptr;
  std::vector<CAIAgent*> watchers_;
  State state_ = State::Normal;
  CDate arrivalDate_;  // movetime
  CDate stepStartDate_;
  std::deque<uint32_t> path_;      // movement; the next province first
  uint32_t nextProvince_ = 0;      // of the step a battle interrupted
  uint32_t daysTravelled_ = 0;     // on that step when the battle began
  uint32_t previousProvince_ = 0;  // prevprov
  bool pendingStep_ = false;       // an arrival (57) is scheduled for this unit
  CCountry* owner_ = nullptr;
  CList<CDivision*> divisions_;
};

// The country's unit slots this code answers: a unit's battle, province, path, handle, divisions and
// deletion marks, and taking units off the map.
void FillUnitSlots();
