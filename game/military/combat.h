#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/date.h"
#include "core/named_object.h"
#include "core/object_id.h"
#include "core/registry.h"
#include "military/military_composition.h"

class CCombatSide;
class CParser;
class CProvince;
class CQZEvent;
class CSaveNode;
class CUnit;

// The phases of a battle, fought five battle days each.
enum CombatPhase : uint32_t {
  PhaseManeuver = 0,
  PhaseAdvance = 1,
  PhaseSkirmish = 2,
  PhaseFront = 3,
  PhaseFlank = 4,
  PhaseRetreat = 5,  // only from saved games
  PhasePursue = 6,   // only from saved games
  PhaseOver = 7,
};

// One battle between two sides of hostile units in one land province, registered under a run-time
// handle. The deciding machine fights it one battle day per game day and ends it when a side gives
// up; the other machines keep a copy that the deciding machine's events build, step and end.
class CCombat : public CNamedObject, public CDynamicObject {
public:
  static constexpr int32_t DaysPerPhase = 5;

  // Registers under the handle; the sides belong to the combat from now on.
  CCombat(CProvince* province, const CObjectId& id, std::unique_ptr<CCombatSide> defenders,
          std::unique_ptr<CCombatSide> attackers);
  ~CCombat() override;

  int HandleEvent(CQZEvent& event) override;
  virtual const char* GetTypeName() const { return "Combat"; }
  virtual void JudgeDecisive(CCombatSide& winner, CCombatSide& loser);
  virtual bool IsValid();
  virtual void AddUnit(CUnit* unit, bool attacker);
  virtual bool RemoveUnit(CUnit* unit);
  virtual bool DeleteUnit(CUnit* unit, bool attacker);
  virtual void Retreat(CUnit* unit, uint32_t province, bool attacker);
  virtual void End();
  virtual bool TryJoin(CUnit* unit);
  virtual void AddAttacker(CUnit* unit);
  virtual void AddDefender(CUnit* unit);
  virtual void Start();
  virtual void Resolve();
  virtual void ScheduleNextPhase();
  // Through the battle results' slot.
  virtual void RecordResult();
  virtual void PrepareStart();
  virtual void RefreshSides();
  virtual void FightDay();
  virtual bool IsOver() const;
  // One battle day's turn of the phase counter, and of the phase every DaysPerPhase days.
  void AdvancePhase();
  // On a client's copy: a division's battle-day losses that the host reports, counted for its side as
  // the host counted them while firing.
  void CountReportedLosses(bool attacker, const CMilitaryComposition& losses);

  // The block of a saved game (combat_block.cpp).
  CSaveNode* Write() const;
  // The battle-won notice's two lines: what the attackers lost, a line end, what the defenders lost.
  std::string GetLossesText();

  // The phase's text; "" once over.
  const char* GetPhaseName() const;
  // BATTLE_OF and the province's name.
  std::string GetBattleName() const;
  void RebuildCountryLists();
  void ReplaceCountry(uint32_t oldId, uint32_t newId);

  CCombatSide& GetAttackers() const { return *attackers_; }
  CCombatSide& GetDefenders() const { return *defenders_; }
  CCombatSide& GetSide(bool attacker) const { return attacker ? *attackers_ : *defenders_; }
  CProvince* GetProvince() const { return province_; }
  uint32_t GetProvinceId() const { return provinceId_; }
  uint32_t GetKind() const { return kind_; }
  uint32_t GetPhase() const { return phase_; }
  int32_t GetPhaseCounter() const { return phaseCounter_; }
  void SetPhase(uint32_t phase, int32_t counter) {
    phase_ = phase;
    phaseCounter_ = counter;
  }
  bool IsEnded() const { return ended_ != 0; }
  bool IsBusy() const { return busy_ != 0; }
  bool IsDecisive() const { return decisive_ != 0; }
  const CDate& GetStartDate() const { return startDate_; }
  void SetStartDate(const CDate& date) { startDate_ = date; }
  // Men killed on each side, by troop type.
  CMilitaryComposition& GetLosses(bool attacker) { return attacker ? attackerLosses_ : defenderLosses_; }
  const CMilitaryComposition& GetLosses(bool attacker) const { return attacker ? attackerLosses_ : defenderLosses_; }

  // The combat registered under the handle, or null.
  static CCombat* Find(const CObjectId& id);

protected:
  uint32_t kind_ = 0;

private:
  // The attacks of the phase, attackers first.
  void FireAttacks();
  // When neither side has given up, the first side whose commanding agents want out retreats.
  void CheckAIRetreat();
  void SendStartMessages();
  void PostEnded(const CObjectId& target, bool now);

  uint8_t ended_ = 0;
  int32_t phaseCounter_ = 0;
  uint8_t decisive_ = 0;
  uint8_t busy_ = 0;
  CProvince* province_ = nullptr;
  std::unique_ptr<CCombatSide> attackers_;
  std::unique_ptr<CCombatSide> defenders_;
  uint32_t provinceId_ = 0;
  CDate startDate_;
  uint32_t phase_ = PhaseManeuver;
  CMilitaryComposition attackerLosses_;
  CMilitaryComposition defenderLosses_;
};

// A `combat` block of a saved game after its "{": the combat is made in its province once the whole block
// has been read, and on the deciding machine its units join again and it starts where it stopped. Answers
// 0 when the block was read, with the combat, or none when its province is off the map or one side has no
// unit left; -2 when it could not be read (the combat is null, the rest of the block may be left unread).
int ReadCombatBlock(CParser& parser, CCombat*& combat);
// Files the ended battle with the crusade and the wars, and on the deciding machine tells the countries
// and the computer players (combat_result.cpp).
void RecordCombatResult(CCombat& combat);
// The battles' results and saved blocks: the combat's result slot, the scenario reader's combat blocks.
void FillBattleResultSlots();
// The phase of a saved game's keyword; 7 for any other.
uint32_t KeywordToPhase(uint32_t keyword);

// The battles' slots: the map's land combats, the start-up read of db\combat.txt.
void FillCombatSlots();
