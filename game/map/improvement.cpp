/*
 * Holds the table of building definitions, fills it from two text files and answers questions
 * about it. LoadProvinceImprovements makes the table, lets Read take in the blocks of both files,
 * then cuts requirement cycles with Close; the closure, overlap, text, drawing and hit-test
 * methods work on the result. All of them share the one Definitions array, reached through
 * GetImprovement, which answers null while nothing is loaded. FillImprovementSlots hands the load,
 * the unload and the lookups to the shell, map and country hooks.
 */
#include "map/improvement.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "app/shell_hooks.h"
#include "core/block_statements.h"
#include "core/keyword_ids.h"
#include "core/keyword_table.h"
#include "core/logs.h"
#include "core/parser.h"
#include "core/score_income.h"
#include "core/text_database.h"
#include "core/text_helpers.h"
#include "core/title_tier.h"
#include "core/token.h"
#include "country/country.h"
#include "country/country_hooks.h"
#include "gfx/control.h"
#include "gfx/graphic_element.h"
#include "map/map_hooks.h"
#include "map/province.h"

namespace {

constexpr const char* UnknownKey = "unknown lhs in provinceimprovement file";
constexpr const char* UnderConstructionIcon = "gfx\\interface\\BDG_UC.bmp";

// Null until the load and again after the unload. GetImprovement hands out pointers into this
// array, so none may be kept across either.
std::unique_ptr<CImprovement[]> Definitions;

// The text key of a type: PI_ and the keyword in capitals, then the suffix.
std::string TextKey(int32_t type, const char* suffix) {
  std::string key = "PI_";
  // The cast is needed because toupper is undefined for negative char values. Without a keyword
  // text the loop ends at once and the key is PI_ and the suffix alone; a text of "mine" with
  // "_DESC" gives PI_MINE_DESC.
  for (const char* c = TokenText(ImprovementToToken(type)); c && *c; ++c)
    key += char(std::toupper(static_cast<unsigned char>(*c)));
  return key + suffix;
}

// The left-hand sides that allow or forbid a land terrain, by terrain code.
struct TerrainWord {
  const char* word;
  int32_t terrain;
};
// Read matches these by text, not by token id. A terrain code without a word here keeps its
// initial 1 and stays allowed.
constexpr TerrainWord TerrainWords[] = {{"mountain", TERRAIN_MOUNTAIN}, {"hills", TERRAIN_HILLS},
                                        {"forest", TERRAIN_FOREST},     {"plains", TERRAIN_PLAINS},
                                        {"march", TERRAIN_MARSH},       {"desert", TERRAIN_DESERT}};

// Any other word gives null, which then replaces the county tier set by the constructor.
const CTitleTier* TierOf(uint32_t token) {
  switch (token) {
    case KW_COUNTY:
      return GetCountyTier();
    case KW_DUCHY:
      return GetDuchyTier();
    case KW_KINGDOM:
      return GetKingdomTier();
    default:
      return nullptr;
  }
}

// Text that is no number reads as 0, without a report.
float Number(const CParser& parser) { return float(std::atof(parser.rhs.text)); }

// A closure without cycles: a requirement that leads back to a type on the present path is dropped
// (reported when the definitions are loaded).
void Close(int32_t type, CImprovementSet& into, CImprovementSet& path, bool cut) {
  CImprovement* definition = GetImprovement(type);
  if (!definition) return;
  // The path holds only the types from the start down to this one, as each leaves it on return.
  // Where 1 requires 2 and 3, and both require 4, type 4 is walked twice but not mistaken for a
  // cycle.
  path.Add(type);
  for (int32_t required = 0; required < ImprovementTypeCount; ++required) {
    if (!definition->requiredImprovements.Has(required)) continue;
    if (path.Has(required)) {
      // With 5 requiring 6 and 6 requiring 5, a walk from 5 meets 5 again while at 6: 6 loses its
      // requirement and 5 keeps its own. Without cut the definitions stay untouched and the step
      // is just passed over.
      if (cut) {
        CriticalError("requirement cycle in provinceimprovement file: %s requires %s", TokenText(ImprovementToToken(type)),
                      TokenText(ImprovementToToken(required)));
        definition->requiredImprovements.Remove(required);
      }
      continue;
    }
    into.Add(required);
    Close(required, into, path, cut);
  }
  path.Remove(type);
}

// A picture path of the file stays under the installation folder: nothing absolute, no "..".
bool IsInstallationPath(const char* path) {
  // The colon test catches drive letters. The ".." test looks anywhere in the text, so a name like
  // a..bmp is refused too.
  if (!path || !*path || *path == '\\' || *path == '/' || std::strchr(path, ':')) return false;
  return std::strstr(path, "..") == nullptr;
}

bool Overlap(const CGraphicElement& a, int32_t ax, int32_t ay, const CGraphicElement& b, int32_t bx, int32_t by) {
  auto& pa = const_cast<CGraphicElement&>(a);
  auto& pb = const_cast<CGraphicElement&>(b);
  // The comparisons are strict, so pictures that only touch do not overlap: a at x = 10 with width
  // 20 ends at 30, and b starting at 30 is clear of it.
  return bx < ax + pa.GetWidth() && bx + pb.GetWidth() > ax && by < ay + pa.GetHeight() && by + pb.GetHeight() > ay;
}

// A definition's one picture serves all provinces, so target and position are set anew before each
// draw.
void Draw(CGraphicElement& picture, const CPoint& at, CImageBase* target) {
  picture.SetTarget(target);
  picture.SetPosition(at.x, at.y);
  picture.Draw(0);
}

}  // namespace

CImprovement::CImprovement() : requiredTier(GetCountyTier()) {
  underConstruction = std::make_unique<CGraphicElement>(UnderConstructionIcon);
}

// Defined here because the unique_ptr members need the complete picture classes, which the header
// only declares.
CImprovement::~CImprovement() = default;

// Runs once for each block of a type, so a definition may be read from both files: scalars named
// again are overwritten, and those not named keep their value. The callback answers false when a
// nested block meets the end of input.
int CImprovement::Read(CParser& parser) {
  return ReadStatements(parser, [&]() -> bool {
    const bool block = parser.rhs.id == TOKEN_OPEN_BRACE;
    switch (parser.lhs.id) {
      case KW_COST:
        // For this key and the other block keys, a value that is no block is passed over without a
        // report.
        return !block || cost.Read(parser) != -1;
      case KW_ONETIME_BONUS:
        return !block || onetimeBonus.Read(parser) != -1;
      case KW_ONETIME_LOYALTY_BONUS:
        return !block || onetimeLoyaltyBonus.Read(parser) != -1;
      case KW_LASTING_EFFECTS:
        return !block || lastingEffects.Read(parser) != -1;
      case KW_REQUIRED_PROVINCE_IMPROVEMENTS:
        return !block || requiredImprovements.Read(parser) != -1;
      case KW_PROHIBITING_PROVINCE_IMPROVEMENTS:
        return !block || prohibitingImprovements.Read(parser) != -1;
      case KW_REQUIRED_ADVANCES:
        return !block || requiredAdvances.Read(parser) != -1;
      default:
        break;
    }
    // The whole unknown block is skipped, or its inner statements would be taken for keys of this
    // definition.
    if (block) {
      parser.ReportError(UnknownKey);
      return parser.SkipValueBlock();
    }
    switch (parser.lhs.id) {
      case KW_CONSTRUCTION_TIME:
        constructionTime = Number(parser);
        return true;
      case KW_MINIMUM_INCOME:
        minimumIncome = Number(parser);
        return true;
      case KW_ADDITIONAL_RETURN_ON_INVESTMENT:
        additionalReturnOnInvestment = Number(parser);
        return true;
      case KW_X_OFFSET:
        xOffset = std::atoi(parser.rhs.text);
        return true;
      case KW_Y_OFFSET:
        yOffset = std::atoi(parser.rhs.text);
        return true;
      case KW_REQUIRE_CAPITAL:
        // Any word other than yes counts as no, here and for the other flags.
        requireCapital = parser.rhs.id == KW_YES;
        return true;
      case KW_REQUIRE_COASTAL:
        requireCoastal = parser.rhs.id == KW_YES;
        return true;
      case KW_UPGRADEABLE:
        upgradeable = parser.rhs.id == KW_YES;
        return true;
      case KW_REQUIRED_TIER:
        requiredTier = TierOf(parser.rhs.id);
        return true;
      case KW_COMPLETED_BITMAP:
      case KW_POSSIBLE_BITMAP:
        // A refused path is reported but does not stop the reading; a picture set earlier stays in
        // place.
        if (!IsInstallationPath(parser.rhs.text)) {
          parser.ReportError(UnknownKey);
          return true;
        }
        if (parser.lhs.id == KW_COMPLETED_BITMAP)
          completed = std::make_unique<CGraphicElement>(parser.rhs.text);
        else
          possible = std::make_unique<CControl>(parser.rhs.text, 0u, char(CControl::NoHotkey));
        return true;
      default:
        break;
    }
    // The terrain words have no case above, so they are compared as text, ignoring capitals,
    // before the key is reported as unknown.
    for (const TerrainWord& t : TerrainWords)
      if (strcasecmp(parser.lhs.text, t.word) == 0) {
        allowedTerrain[t.terrain] = parser.rhs.id == KW_YES;
        return true;
      }
    parser.ReportError(UnknownKey);
    return true;
  });
}

const char* CImprovement::GetName() const { return TextDatabase().GetText(TextKey(type_, "").c_str()); }
const char* CImprovement::GetDescription() const { return TextDatabase().GetText(TextKey(type_, "_DESC").c_str()); }

bool CImprovement::AreRequirementsMet(CProvince& province) const {
  const float gold = province.GetModifier().GetProvincePotentialIncome(province).GetGold();
  // Income must lie strictly above the minimum: with the initial minimum of 0, a province with a
  // potential of exactly 0 fails. The negated form also refuses a NaN.
  if (!(gold > minimumIncome)) return false;
  if (!province.GetImprovementSet().ContainsAll(requiredImprovements)) return false;
  if (!province.GetAdvances().ContainsAll(requiredAdvances)) return false;
  if (requireCoastal && !province.IsCoastal()) return false;
  if (requireCapital && !province.IsCapital()) return false;
  const int32_t terrain = province.GetTerrain();
  // The range test guards the nine-entry array; a code outside 0..8 refuses the building.
  return terrain >= 0 && terrain < 9 && allowedTerrain[terrain];
}

// Walks with cut off, so the definitions are not changed. This type is on the path from the start
// and is therefore never in its own closure. If 3 requires 2 and 2 requires 1, the closure of 3 is
// 1 and 2.
CImprovementSet CImprovement::GetRequiredClosure() const {
  CImprovementSet closure, path;
  path.Add(type_);
  for (int32_t required = 0; required < ImprovementTypeCount; ++required)
    if (requiredImprovements.Has(required) && !path.Has(required)) {
      closure.Add(required);
      Close(required, closure, path, false);
    }
  return closure;
}

// Indirect needs count even when the link between is absent: with 3 requiring 2 and 2 requiring 1,
// type 1 is required by a set holding only 3. Each member's closure is worked out afresh on every
// call.
bool CImprovement::IsRequiredByAny(const CImprovementSet& set) const {
  for (int32_t type = 0; type < ImprovementTypeCount; ++type)
    if (set.Has(type))
      if (const CImprovement* other = GetImprovement(type); other && other->GetRequiredClosure().Has(type_)) return true;
  return false;
}

// Both offsets count from the same origin, so the origin can be left out. A set that holds this
// type itself answers true, since a picture with any area overlaps itself.
bool CImprovement::OverlapsAnyOf(const CImprovementSet& set) const {
  if (!upgradeable || !completed) return false;
  for (int32_t type = 0; type < ImprovementTypeCount; ++type)
    if (set.Has(type))
      if (const CImprovement* other = GetImprovement(type); other && other->completed)
        if (Overlap(*completed, xOffset, yOffset, *other->completed, other->xOffset, other->yOffset)) return true;
  return false;
}

std::string CImprovement::GetInfoText(const CProvince& province) const {
  const CTextDatabase& texts = TextDatabase();
  std::string out;
  AppendFormatted(out, "%s %.0f\n", texts.GetText("GOLD_COST"), double(cost.GetGold()));
  // The months pass through the province's modifier, so the same building can show different times
  // in different provinces.
  AppendFormatted(out, "%s %.0f %s\n", texts.GetText("CONSTRUCTION_TIME"),
                  double(province.GetModifier().GetBuildMonths(constructionTime)), texts.GetText("MONTHS"));
  const struct {
    const char* key;
    float value;
  } bonuses[] = {{"GOLD_COMPLETION_BONUS", onetimeBonus.GetGold()},
                 {"PRESTIGE_COMPLETION_BONUS", onetimeBonus.GetPrestige()},
                 {"PIETY_COMPLETION_BONUS", onetimeBonus.GetPiety()},
                 {"PEASANTS_LOYALTY_COMPLETION_BONUS", onetimeLoyaltyBonus.GetPeasants()},
                 {"BURGHERS_LOYALTY_COMPLETION_BONUS", onetimeLoyaltyBonus.GetBurghers()},
                 {"CLERGY_LOYALTY_COMPLETION_BONUS", onetimeLoyaltyBonus.GetClergy()},
                 {"NOBLES_LOYALTY_COMPLETION_BONUS", onetimeLoyaltyBonus.GetNobles()}};
  // Only a bonus of exactly zero is left out; negative ones get their line too.
  for (const auto& bonus : bonuses)
    if (bonus.value != 0) AppendFormatted(out, "%s %.0f\n", texts.GetText(bonus.key), double(bonus.value));
  out += lastingEffects.GetTooltipText();
  out += '\n';
  return out;
}

void CImprovement::DrawCompleted(const CPoint& origin, CImageBase* target) const {
  if (completed) Draw(*completed, {origin.x + xOffset, origin.y + yOffset}, target);
}

void CImprovement::DrawPossible(const CPoint& origin, CImageBase* target) const {
  if (possible) Draw(*possible, {origin.x + xOffset, origin.y + yOffset}, target);
}

void CImprovement::DrawUnderConstruction(const CPoint& origin, CImageBase* target) const {
  // Centring needs the size of both pictures, so without a completed picture the icon is not drawn
  // either.
  if (!completed || !underConstruction) return;
  DrawCompleted(origin, target);
  // A completed picture 60 wide and an icon 20 wide give dx = 20. A larger icon gives a negative
  // shift and sticks out on both sides.
  const int32_t dx = (completed->GetWidth() - underConstruction->GetWidth()) / 2;
  const int32_t dy = (completed->GetHeight() - underConstruction->GetHeight()) / 2;
  Draw(*underConstruction, {origin.x + xOffset + dx, origin.y + yOffset + dy}, target);
}

// The constructor makes the icon, so in practice a missing completed picture is what answers false
// here.
bool CImprovement::HitTestBuilt(int32_t x, int32_t y) const {
  if (!completed || !underConstruction) return false;
  return completed->HitTest(x, y) || underConstruction->HitTest(x, y);
}

// Without a possible picture even a point on the completed one answers false.
bool CImprovement::HitTest(int32_t x, int32_t y) const {
  if (!completed || !possible) return false;
  return completed->HitTest(x, y) || possible->HitTest(x, y);
}

bool CImprovement::ForwardPossibleEvent(CQZEvent& event) { return possible && possible->HandleEvent(event) != 0; }

bool CImprovement::WasPossibleActivated() const { return possible && possible->clicked != 0; }

void CImprovement::EnablePossible() {
  if (possible) possible->Enable();
}

void CImprovement::DisablePossible() {
  if (!possible) return;
  if (!possible->IsDown()) possible->ShowUp();
  possible->Disable();
}

void LoadProvinceImprovements() {
  Definitions = std::make_unique<CImprovement[]>(ImprovementTypeCount);
  // Must come before the reading and the cycle search: names, closures and reports all go by the
  // type, which is 0 in a new definition.
  for (int32_t type = 0; type < ImprovementTypeCount; ++type) Definitions[type].SetType(type);
  // The order matters: the second file adds to what the first has set and wins where both name the
  // same scalar.
  for (const char* file : {"db\\provinceimprovements.txt", "gfx\\provinceimprovements.txt"}) {
    CParser parser(file, "r");
    while (parser.ReadTopLevelStatement()) {
      const int32_t type = ImprovementFromToken(parser.lhs.id);
      // An unknown name ends the reading of this file only; the next file is still read.
      if (type == ImprovementTypeCount) {
        parser.ReportError(UnknownKey);
        break;
      }
      if (parser.rhs.id == TOKEN_OPEN_BRACE && Definitions[type].Read(parser) == -1) break;
    }
  }
  // Requirements that lead back to themselves would never end a closure.
  for (int32_t type = 0; type < ImprovementTypeCount; ++type) {
    // A cycle need not be reachable from type 0, so every type serves as a start. The closure is
    // thrown away, as only the cutting counts; a requirement cut for one start is gone for the
    // later ones and not reported again.
    CImprovementSet closure, path;
    Close(type, closure, path, true);
  }
}

void UnloadProvinceImprovements() { Definitions.reset(); }

CImprovement* GetImprovement(int32_t type) {
  return Definitions && type >= 0 && type < ImprovementTypeCount ? &Definitions[type] : nullptr;
}

// Starts from the default modifier, so an empty set answers just that.
CModifier CImprovementSet::GetCombinedModifier() const {
  CModifier combined = GetDefaultModifier();
  for (int32_t type = 0; type < ImprovementTypeCount; ++type)
    if (Has(type))
      if (const CImprovement* improvement = GetImprovement(type)) combined.Combine(improvement->lastingEffects);
  return combined;
}

// The slots look the definition up at each call instead of keeping a pointer, so they may be
// filled before the load and still answer after an unload.
void FillImprovementSlots() {
  ShellHooks().loadProvinceImprovements = LoadProvinceImprovements;
  ShellHooks().unloadProvinceImprovements = UnloadProvinceImprovements;
  CMapHooks& map = MapHooks();
  // Folds into the caller's modifier, where GetCombinedModifier starts from a default one.
  map.combineImprovementEffects = [](const CImprovementSet& set, CModifier& into) {
    for (int32_t type = 0; type < ImprovementTypeCount; ++type)
      if (set.Has(type))
        if (const CImprovement* improvement = GetImprovement(type)) into.Combine(improvement->lastingEffects);
  };
  map.improvementAttrition = [](int32_t type) {
    const CImprovement* improvement = GetImprovement(type);
    return improvement ? improvement->lastingEffects.attrition : 0.0f;
  };
  map.improvementName = [](int32_t type) -> const char* {
    const CImprovement* improvement = GetImprovement(type);
    return improvement ? improvement->GetName() : nullptr;
  };
  map.forEachImprovementRequiring = [](int32_t advance, const std::function<void(const char*)>& visit) {
    for (int32_t type = 0; type < ImprovementTypeCount; ++type)
      if (const CImprovement* improvement = GetImprovement(type); improvement && improvement->requiredAdvances.Has(advance))
        visit(improvement->GetName());
  };
  CCountryHooks& country = CountryHooks();
  country.canBuild = [](CProvince* province, int32_t type) { return province && province->CanBuild(type); };
  // The price does not depend on the province; an unknown type costs a default triple.
  country.improvementCost = [](CProvince*, int32_t type) {
    const CImprovement* improvement = GetImprovement(type);
    return improvement ? improvement->cost : CScoreTriple();
  };
}
