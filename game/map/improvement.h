#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/point.h"
#include "core/score_triple.h"
#include "map/four_estates.h"
#include "map/modifier.h"
#include "map/province_sets.h"

class CControl;
class CGraphicElement;
class CImageBase;
class CParser;
class CProvince;
class CQZEvent;
class CTitleTier;

// One of the 44 kinds of building a province can hold (harbours, workshops, churches, schools, roads,
// castles, criminal guilds): its price and build time, what it gives once and while it stands, where
// it may be built, and its pictures on the province view. Read from db\provinceimprovements.txt, then
// gfx\provinceimprovements.txt, which completes the first.
class CImprovement {
public:
  CImprovement();
  ~CImprovement();
  CImprovement(const CImprovement&) = delete;
  CImprovement& operator=(const CImprovement&) = delete;

  // The statements after the block's "{" up to and including its "}" (or the end of input). An unknown
  // key is reported ("unknown lhs in provinceimprovement file") and passed over. Answers 0, or -1 at
  // the end of input.
  int Read(CParser& parser);

  int32_t GetType() const { return type_; }
  void SetType(int32_t type) { type_ = type; }
  // The texts of PI_<KEYWORD> and PI_<KEYWORD>_DESC.
  const char* GetName() const;
  const char* GetDescription() const;
  const CModifier& GetLastingEffects() const { return lastingEffects; }

  // Whether the province may build it: a potential gold income above the minimum, the improvements and
  // advances it needs, the coast, the owner's capital and the terrain.
  bool AreRequirementsMet(CProvince& province) const;
  // Every type required directly or through other requirements.
  CImprovementSet GetRequiredClosure() const;
  // This type lies in the requirement closure of some type of the set.
  bool IsRequiredByAny(const CImprovementSet& set) const;
  // An upgradeable building's completed picture overlaps that of some type of the set.
  bool OverlapsAnyOf(const CImprovementSet& set) const;
  // Cost, build time, the completion bonuses and the lasting effects, for the improvement window.
  std::string GetInfoText(const CProvince& province) const;
  std::string GetLastingEffectsText() const { return lastingEffects.GetTooltipText(); }

  // The pictures at origin + the offsets, drawn into the target; nothing where a picture is missing.
  void DrawCompleted(const CPoint& origin, CImageBase* target) const;
  void DrawPossible(const CPoint& origin, CImageBase* target) const;
  // The completed picture with the under-construction icon centred on it.
  void DrawUnderConstruction(const CPoint& origin, CImageBase* target) const;
  // On the completed picture or the icon (both must exist); on the completed or the possible picture.
  bool HitTestBuilt(int32_t x, int32_t y) const;
  bool HitTest(int32_t x, int32_t y) const;
  // The possible picture's button: takes an input event, reports its last activation, enabled and
  // disabled. False and nothing without a button.
  bool ForwardPossibleEvent(CQZEvent& event);
  bool WasPossibleActivated() const;
  void EnablePossible();
  void DisablePossible();

  CScoreTriple cost;
  float constructionTime = 0;  // months before the build-time factor
  CScoreTriple onetimeBonus;
  CFourEstates onetimeLoyaltyBonus;
  CModifier lastingEffects;
  uint8_t allowedTerrain[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};  // by terrain code
  uint8_t requireCoastal = 0;
  CImprovementSet requiredImprovements;
  CImprovementSet prohibitingImprovements;
  float minimumIncome = 0;
  const CTitleTier* requiredTier = nullptr;  // the county tier when made
  uint8_t requireCapital = 0;
  uint8_t upgradeable = 0;
  CAdvanceSet requiredAdvances;
  float additionalReturnOnInvestment = 0;
  int32_t xOffset = 0;
  int32_t yOffset = 0;
  std::unique_ptr<CGraphicElement> completed;
  std::unique_ptr<CControl> possible;
  std::unique_ptr<CGraphicElement> underConstruction;  // gfx\interface\BDG_UC.bmp

private:
  int32_t type_ = 0;
};

// Makes the 44 definitions and reads both files into them. A requirement cycle is reported and cut:
// the requirement that closes it is dropped.
void LoadProvinceImprovements();
void UnloadProvinceImprovements();
// The definition of a type 0..43; null for any other and while none are loaded.
CImprovement* GetImprovement(int32_t type);
// The thieves' guild, the smugglers' ring and the highway robbers (36..38).
inline bool IsCriminalImprovement(int32_t type) { return type >= 36 && type <= 38; }

// Fills the slots the improvements answer: start-up and shut-down, the province's combined modifier,
// supply, names, the advances' tooltips and the realm's build test and cost.
void FillImprovementSlots();
