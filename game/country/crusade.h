#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/object_id.h"
#include "core/registry.h"
#include "core/saveable.h"

class CBattleResult;
class CCharacter;
class CCountry;
class CParser;
class CQZEvent;
template <class T>
class CList;

// The state of Christendom: whether a crusade is under way and against which province. Registered
// under {14, 13}; made by the game's set-up, deleted at its end. Its block lives in `globaldata`.
class CCrusade final : public CIdentifiedObject, public CSaveable {
public:
  CCrusade();
  ~CCrusade() override = default;

  bool IsActive() const { return active_; }
  bool HasEnded() const { return ended_; }
  uint32_t GetTarget() const { return target_; }

  // 0.05 without a target; 10 for the target itself, 2 for a province sharing its second home tag,
  // 0.25 for any other.
  float GetTargetWeight(uint32_t provinceId) const;
  // The gold of every owned province's income, weighted by the province's target weight and its
  // owner's ruler's faith (muslim 5, jewish 1, pagan 3, Christians 0): the sum kept today, else summed
  // now. Asking keeps nothing: a tooltip must not fix the sum a later rule reads.
  float GetCrusadeValue() const;
  // The rule that reads the value (a month's piety) keeps it for the rest of the day: summed once a day.
  void KeepTodaysValue();
  // Piety twice and prestige once the side's crusade score of the battle to each catholic ruler of the
  // listed countries, five times as much to one who has taken the cross.
  void AwardBattle(const CBattleResult& battle, uint8_t attackerSide, const CList<uint32_t>& countries);
  // The target's name and the country's rounded crusade piety; the text without argument.
  std::string GetTooltipText(const CCountry* country) const;
  static std::string GetDelayedRolloverText();

  // START_CRUSADES, CRUSADES_LOST and CRUSADES_WON; answers 0.
  int HandleEvent(CQZEvent& event) override;
  // The `crusade` block after its "{": 0 at its "}", -2 at an unknown key (reported), -1 when the input
  // ends first. A target outside the provinces reads as 0.
  int Read(CParser& parser);
  CSaveNode* Write() const override;

  static float ReligionWeight(uint32_t religion);
  // How many times the value was summed (the once-a-day cache is observable in tests).
  uint32_t GetValueComputations() const { return computations_; }

private:
  bool active_ = true;
  bool ended_ = false;
  uint32_t target_ = 0;
  float SumValue() const;

  float cachedValue_ = 0.0f;
  int32_t cacheDay_ = INT32_MIN;
  mutable uint32_t computations_ = 0;  // counts sums, not state
};

// The papacy: the character who controls it, registered under {14, 12}. It chooses its controller among
// the catholic feudal rulers and proposes the next pope.
class CPapacy final : public CIdentifiedObject, public CSaveable {
public:
  static constexpr uint32_t PapalCountryId = 1323;  // PAPA

  CPapacy();
  ~CPapacy() override = default;

  // The live country PAPA, or null.
  static CCountry* GetPapalCountry();
  // The ruler of PAPA, or null without PAPA.
  CCharacter* GetPope();
  // The character behind the controller handle; null while there is no PAPA, whose handle is kept.
  CCharacter* GetController() const;
  const CObjectId& GetControllerId() const { return controller_; }
  void SetControllerId(const CObjectId& id) { controller_ = id; }

  // On the deciding machine: the first qualifying man of the pope's line, else the most pious
  // qualifying ruler, is posted as controller. Nothing when nobody qualifies.
  void ChooseNewPope();
  // A living catholic feudal ruler, no placeholder, neither excommunicated nor a heretic.
  static bool QualifiesAsController(const CCharacter& character);
  // The best of PAPA's unmarried churchmen and the controller's plain courtiers; null handle for none.
  CObjectId GetPapalSuccessor();
  // The pope's heirs: catholic men who rule a church realm or serve as chaplain, PAPA's court, then the
  // controller's men GetPapalSuccessor would take; never the pope, nobody twice.
  std::vector<CObjectId> GetPapalCandidates();

  // SETPAPALCONTROLLER; answers 0.
  int HandleEvent(CQZEvent& event) override;
  // The `papacy` block after its "{", answers as CCrusade::Read. A handle of another kind than a
  // character's is dropped.
  int Read(CParser& parser);
  CSaveNode* Write() const override;

private:
  CObjectId controller_;
};

// The objects of the running game; null outside one.
CCrusade* GetCrusade();
CPapacy* GetPapacy();
void CreatePapacyAndCrusade();
void DeletePapacyAndCrusade();

// Fills the game's make, delete and choose-pope steps, the broadcast receivers, the crusade weight and
// battle award of the wars, the realm's and characters' papal slots and the banner's tooltip texts.
void FillCrusadeSlots();
