#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/date.h"
#include "core/list.h"
#include "core/named_object.h"
#include "core/object_id.h"
#include "core/point.h"
#include "core/registry.h"
#include "core/score_triple.h"
#include "map/construction_site.h"
#include "map/four_estates.h"
#include "map/modifier.h"
#include "map/province_flags.h"
#include "map/province_sets.h"
#include "map/terrain.h"
#include "military/military_composition.h"
#include "military/unit_list.h"

class CAIAgent;
class CCharacter;
class CCombat;
class CCountry;
class CImageBase;
class CPalette;
class CPort;
class CSprite;
class CProvince;
class CDynasty;
class CParser;
struct CProvincePictures;
class CSaveBlockNode;
class CTableReader;
class CTerritoryBlock;
class CTitle;
class CUnit;

// The path search's working fields in a province: zero between searches.
struct CPathState {
  CProvince* parent = nullptr;
  float g = 0;  // cost so far
  float f = 0;  // g and the estimate of the rest; 0 until the search comes here
  uint8_t inHeap = 0;
  uint8_t mark = 0;
};

// Province ids: 1..1003 are the map's provinces, 1004 means none, and the records 1004..1007 draw the
// borders.
inline constexpr int32_t MaxProvinceId = 1003;
inline constexpr int32_t NoProvince = 1004;
inline constexpr int32_t ProvinceRecordCount = 1008;
inline constexpr int32_t ProvinceRowCount = 1004;  // rows 0..1003 of db\province.csv

// One neighbour record of map\adjacent.tbl, as the file holds it.
struct CAdjacency {
  uint32_t neighbour = 0;    // province id
  uint32_t acrossRiver = 0;  // 1 when the two touch only across a river province
  uint32_t unused = 0;
};
static_assert(sizeof(CAdjacency) == 12);

// Counts the changes of any province's neighbour records, for answers taken from who borders whom.
inline uint64_t g_adjacencyEpoch = 1;
inline uint64_t AdjacencyEpoch() { return g_adjacencyEpoch; }

struct CBoundingBox {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;

  CPoint Centre() const { return {int32_t((int64_t(left) + right) / 2), int32_t((int64_t(top) + bottom) / 2)}; }
};

// The record of one province: identity and name, terrain, culture, neighbours, controller, estates,
// improvements, effects and advances, the construction under way and a siege in progress. Its owner is
// never stored: it is the country of the holder of the county title with the province's id. A
// province's handle {4, id} resolves by index into the one array of records.
class CProvince : public CNamedObject, public CIdentifiedObject {
public:
  CProvince();
  ~CProvince() override;

  int HandleEvent(CQZEvent& event) override;

  void SetName(const char* name) override { name_ = name ? name : ""; }
  const char* GetName() const override { return name_.c_str(); }

  // Ready for a new game: the values that one game changes go back to their start, the rest is
  // overwritten when the province's row is read again.
  void Reset();
  // Reads the next row of db\province.csv into this reset record (row index). A row whose id is no
  // map row (outside 0..1003) keeps only its id: the rest of its line is passed over.
  bool ReadCsvRow(CTableReader& reader, int32_t index);
  // The province's block of a saved game (province_save.cpp): id, and on land its religion, culture,
  // estates and sets; the levy division, a siege, the levies and a construction when there are any.
  CSaveBlockNode* Write() const;
  // The statements after the block's "id" up to and including its "}". Answers 0 there, -2 at an
  // unknown key (reported) or when the input ends first.
  int Read(CParser& parser);

  // The province id, not the handle of the registered base.
  uint32_t GetId() const { return provinceId_; }
  float GetBaseValue() const { return baseValue_; }
  int32_t GetFortStrength() const { return fortification_; }
  int32_t GetSecondFortification() const { return secondFortification_; }
  CImprovementSet& GetImprovementSet() { return *improvements_; }
  CEffectSet& GetEffectSet() { return *effects_; }
  // The combination of the default record, the improvements', the effects' and each known advance's.
  const CModifier& GetModifier() const { return modifier_; }
  void RebuildModifier();
  // The province's worth: 25 + 5 x the gold of its monthly income under its modifier held to 1..20, so
  // 30..125. Titles, war scores and the computer players weigh provinces by it.
  float GetValue();
  CAdvanceSet& GetAdvances() { return advances_; }
  CDate GetCompletionDate() const { return completionDate_; }
  CDate GetConstructionStart() const { return constructionStart_; }
  bool IsConstructing() const { return underConstruction_ != ImprovementTypeCount; }
  int32_t GetUnderConstruction() const { return underConstruction_; }
  bool HasImprovement(int32_t type) const { return improvements_->Has(type); }
  bool HasEffect(int32_t type) const { return effects_->Has(type); }
  bool HasAdvance(int32_t index) const { return advances_.Has(index); }
  // The character leading the siege under way, or null.
  CIdentifiedObject* GetBesieger() const;
  // The province's levy division, or null when its handle names no live division; asking clears nothing.
  CDynamicObject* GetDivision();
  const CObjectId& GetDivisionId() const { return division_; }
  void SetDivisionId(const CObjectId& id) { division_ = id; }
  // 0.15 for each level above 0.25. The retreat rules call it the retreat factor (GetRetreatFactor).
  float GetWeightFactor() const { return 0.15f * float(level_) + 0.25f; }
  // Land none of whose movement neighbours is land.
  bool IsIsland() const;
  // The men the province feeds for the country: its support base, four times for the owner's realm,
  // three times for the controller's, once for anyone else and on water or unowned land.
  float GetSupportLimit(CCountry* country) const;
  // The lines that explain the support: the base, the terrain, and each advance, improvement and effect
  // that changes it.
  std::string GetSupportInfoText() const;

  // --- The realm's commands (province_actions.cpp); each change of the sets rebuilds the modifier ---
  // The owner pays the cost; the completion date is today plus the build months under the modifier.
  void StartConstruction(int32_t type);
  // The owner gets back the share of the cost for the days not yet built (all of it for a build of no
  // time); nothing is under construction afterwards.
  void CancelConstruction();
  // The type joins the set; when it is the one under construction the construction ends and the owner's
  // ruler gains its one-time bonus (with a sound and a message for the local player).
  void CompleteConstruction(int32_t type);
  void RemoveImprovement(int32_t type);
  void AddAdvance(int32_t advance);
  void RemoveAdvance(int32_t advance);
  void AddEffect(int32_t effect);
  void RemoveEffect(int32_t effect);
  // The estate gains 0.8 x amount of privileges and loyalty; a rise takes up to a third of it from each
  // other estate. Clamped to 0..1, normalised when next read.
  void ShiftPrivileges(int32_t estate, float amount);
  // Added, then clamped to 0..1.
  void AddLoyalty(const CFourEstates& change);
  // Not built yet, and the improvement's own requirements hold here.
  bool CanBuild(int32_t type);
  // Required by a built improvement whose picture covers it: it is not drawn.
  bool IsImprovementSuperseded(int32_t type) const;
  CScoreTriple GetConstructionCost() const { return constructionCost_; }

  // --- The month's economy (province_economy.cpp) ---
  // A land province whose owner controls it pays him its income; a vassal owner's liege takes the
  // scutage share of the gold. Prestige and piety come as a twelfth.
  void PayMonthlyIncome();
  // The levy the estates can field under the owner's laws and the terrain; a vassal's is cut by its
  // liege's scutage. Nothing without an owner.
  void UpdateLevyComposition();
  // A twelfth of the maximum levy at the owner's martial rate, never past the maximum; then each
  // estate's loyalty drifts with the owner's budget and the modifier.
  void ReplenishLevy();

  // --- Sieges (province_control.cpp; the daily step is UpdateSiege) ---
  // Adds the progress made for the country under the character; at 1 the siege completes and control
  // passes as WhoTakesControl says. Answers the new progress.
  float AddSiegeProgress(float amount, CCountry* country, CCharacter* character);
  // Who gains control when the country completes a siege here: none without an owner; the present
  // controller when it is hostile neither to the country nor to its top liege; else the country.
  CCountry* WhoTakesControl(CCountry* country) const;
  void SetBesiegerId(const CObjectId& id) { besieger_ = id; }

  // --- Levies taken out of the province ---
  // The current levy is handed out and emptied.
  CMilitaryComposition TakeCurrentLevy();
  void RemoveCurrentLevy() { currentLevy_ = CMilitaryComposition(); }
  // The county title of the province's id; null while no character world answers.
  CTitle* GetCountyTitle() const;
  // The type under construction (44: none).
  int32_t GetConstructionImprovement() const { return underConstruction_; }

  // Clamped to 0..1 in place, then answered.
  const CFourEstates& GetLoyalty();
  // Taken as they stand, as a saved game gives them; the next reader or daily step clamps them.
  void SetLoyalty(const CFourEstates& loyalty) { loyalty_ = loyalty; }
  void SetPrivileges(const CFourEstates& privileges) { privileges_ = privileges; }
  // As it stands, unclamped: what the income rules read.
  const CFourEstates& GetRawLoyalty() const { return loyalty_; }
  const CFourEstates& GetRawPrivileges() const { return privileges_; }
  // Clamped to 0..1 and normalised in place, then answered.
  const CFourEstates& GetPrivileges();

  // --- The days: the daily and monthly steps and the set-up when a game starts ---
  // Sieges, construction, control going back to an owner at peace, a vacant county, the privileges,
  // and on the host (or in single play) the estates' revolt check.
  void DailyStep();
  // The levy total, the modifier, income, the levy and loyalty, the exposure.
  void MonthlyStep();
  void SetUpGameStart();
  // The estate (0 peasants .. 3 nobles) rises: its rebel levy takes the field for REBE.
  void EstateRevolt(int32_t estate);
  // The levy the province can field and the levy available now.
  CMilitaryComposition& GetMaximumRegimentSize() { return maximumLevy_; }
  CMilitaryComposition& GetCurrentRegimentSize() { return currentLevy_; }
  // The men of the current levy, as counted at the last month's turn or game start.
  float GetCurrentLevyTotal() const { return currentLevyTotal_; }
  // The sites shown while an improvement is built; the province owns them until they expire.
  void AddConstructionSite(std::unique_ptr<CConstructionSite> site);
  int32_t GetConstructionSiteCount() const { return constructionSites_.Count(); }
  const CConstructionSiteList& GetConstructionSites() const { return constructionSites_; }
  CConstructionSiteList& GetConstructionSites() { return constructionSites_; }

  TerrainType GetTerrain() const { return terrain_; }
  int32_t GetArea() const { return area_; }
  int32_t GetRegion() const { return region_; }
  int32_t GetCulture() const { return culture_; }
  int32_t GetReligion() const { return religion_; }
  void SetReligion(int32_t religion) {
    religion_ = religion;
    ProvinceFaithChanged();
  }
  void SetCulture(int32_t culture) { culture_ = culture; }
  int32_t GetShadeLevel() const { return shadeLevel_; }
  // 0..31, clamped; 15 is neutral, lower is brighter.
  int32_t GetLevel() const { return level_; }
  int32_t GetRevoltRisk() const { return revoltRisk_; }
  float GetSiegeProgress() const { return siegeProgress_; }
  int32_t GetPriorityValue() const { return priorityValue_; }
  // Home tag 0..4 as a country id; tags 1 and 2 (indices 0 and 1) are the de jure duchy and kingdom.
  uint32_t GetHomeTag(int32_t index) const { return index >= 0 && index < HomeTagCount ? homeTags_[index] : 0; }
  // The first two are also kept in the table ProvincesWithHomeTag reads, for a record of the array.
  void SetHomeTag(int32_t index, uint32_t tag);
  int32_t GetBuildingPositionCount() const { return buildingPositionCount_; }
  void SetBuildingPositionCount(int32_t count) { buildingPositionCount_ = count; }
  CPoint GetTownPosition() const { return town_; }
  CPoint GetSiegePosition() const { return siege_; }
  // Also kept in the table SiegePositionOf reads, for a record of the province array.
  void SetSiegePosition(const CPoint& at);
  CPoint GetPortPosition() const { return portPoint_; }
  void SetPortPosition(const CPoint& at) { portPoint_ = at; }
  CPoint GetManufactoryPosition() const { return manufactory_; }

  int32_t GetPortSeaZone() const { return portSeaZone_; }
  // Every province answers one harbour, whether or not it has a port (the territory blocks and the
  // computer players test them for a value above 0).
  int32_t HasHarbour() const { return 1; }
  int32_t HarbourCount() const { return 1; }
  CPort* GetPort() const { return port_.get(); }
  // Whether the harbour's picture, or the owner's arms that a capital shows while the map shows them,
  // holds the screen point; false where the province draws none.
  bool HitTestPort(int32_t x, int32_t y);
  bool HitTestCountryMarker(int32_t x, int32_t y);
  // Deletes the present port; a new one opens onto the port sea zone.
  void SetPort(std::unique_ptr<CPort> port);
  // The player's pointer rests on the harbour: the port's next drawing is highlighted, once.
  void MarkPortHovered();
  bool IsPortHovered() const;

  CCountry* GetController() const { return controller_; }
  // The controller field alone, nothing else (readers and set-up code that fill the lists themselves).
  void SetControllerRecord(CCountry* country) { controller_ = country; }

  // --- Ownership and control ---
  // The country of the current holder of the county title with this province's id; none for water, a
  // missing title or one without a current holder.
  CCountry* GetOwner() const;
  // The owner's capital is this province.
  bool IsCapital() const;
  bool IsCoreOf(const CCountry& country) const;
  // The character rules this land province: its owner's ruler, or above an owner that is not
  // independent a king ruling its top liege, or another lord being its ruler's liege.
  bool IsRuledBy(const CCharacter* character) const;
  // Who leads a levy raised here: the owner's ruler at his capital, else the marshal, else the first
  // adult man of the owner's characters, each when free and able to lead; else the anonymous soldier.
  CCharacter* ChooseDivisionLeader() const;
  // Control changes hands with all bookkeeping: the date, both countries' lists, their connected
  // counts and the territory blocks. Null means the rebels. Nothing when the country already controls it.
  void SetController(CCountry* country);
  // The controller field, the controlled-province lists and, once they are built, the territory blocks.
  void LinkController(CCountry* country);
  // The country takes the province; one held by a third country is left to SetController.
  void Occupy(CCountry* country);
  // Siege progress 0; an occupied province goes back to its owner through PROVCHANGECONTROL, executed on
  // the host (or in single play) and sent to the other machines. Answers 0.
  int ReturnToOwner();
  CDate GetOccupationDate() const { return occupationDate_; }
  void SetOccupationDate(const CDate& date) { occupationDate_ = date; }
  CDate GetControlChangeDate() const { return controlChangeDate_; }
  void SetControlChangeDate(const CDate& date) { controlChangeDate_ = date; }
  void SetSiegeProgress(float progress) { siegeProgress_ = progress; }
  // The country a settlement cedes the province to; the defender of a siege where nobody controls it.
  uint32_t GetCededTo() const { return cededTo_; }
  void SetCededTo(uint32_t countryId) { cededTo_ = countryId; }
  void SetRevoltRisk(int32_t risk) { revoltRisk_ = risk; }
  // 0..31.
  void SetShade(int32_t level);
  void AddShade(int32_t delta);
  const CObjectId& GetBesiegerId() const { return besieger_; }

  // Set by the map loader from map\boundbox.tbl.
  const CBoundingBox& GetBoundingBox() const { return box_; }
  void SetBoundingBox(const CBoundingBox& box) { box_ = box; }

  // The neighbour records: movement neighbours first. SetNeighbourCount drops the old records and makes
  // count empty ones; SetAdjacency stores one and raises the coastal, shore and river-crossing flags.
  void SetNeighbourCount(int32_t count, int32_t movementCount);
  void SetAdjacency(int32_t index, const CAdjacency& record);
  int32_t GetNeighbourCount() const { return neighbourCount_; }
  int32_t GetMovementNeighbourCount() const { return movementNeighbourCount_; }
  // Index within 0..count - 1.
  const CAdjacency& GetNeighbourRecord(int32_t index) const { return neighbours_[index]; }
  // The map colour code 0..31, with 32 added while the province is not visible (drawn shaded).
  void SetVisible(bool visible) {
    visible_ = visible ? 1 : 0;
    mapColour_ = visible ? (mapColour_ & 31) : (mapColour_ | 32);
  }
  bool IsVisible() const { return visible_ != 0; }
  // A human player's army attacks here (the minimap's battle dots); set when it joins a combat here as
  // attacker, cleared when that combat ends. Never saved: a reloaded combat sets it again.
  bool IsAttacked() const { return attacked_ != 0; }
  void SetAttacked(bool attacked) { attacked_ = attacked ? 1 : 0; }
  void SetMapColour(uint32_t code) { mapColour_ = visible_ ? (code & 31) : ((code & 31) | 32); }
  uint32_t GetMapColour() const { return mapColour_; }
  // The drawing gate of the province's map pictures.
  void SetDetails(bool on) { details_ = on ? 1 : 0; }
  bool HasDetails() const { return details_ != 0; }
  // Inserts the record after the present movement neighbours; both counts and the extra-link count grow.
  void AddMovementNeighbour(const CAdjacency& record);
  // Among the movement neighbours.
  bool IsAdjacent(int32_t id) const;
  // A movement neighbour across a river.
  bool IsRiverNeighbour(int32_t id) const;
  int32_t GetExtraLinkCount() const { return extraLinkCount_; }

  // Pairs for the event pass, which are no movement neighbours.
  void AddSpreadNeighbour(int32_t id) { spreadNeighbours_.push_back(id); }
  void ClearSpreadNeighbours() { spreadNeighbours_.clear(); }
  const std::vector<int32_t>& GetSpreadNeighbours() const { return spreadNeighbours_; }

  // The units standing here: nothing for province 0, a unit being deleted or one already listed; a
  // human's or the local player's unit goes to the head, any other to the tail.
  void AddUnit(CUnit* unit);
  void RemoveUnit(CUnit* unit);
  bool HasUnits() const { return units_ && !units_->IsEmpty(); }
  const CUnitList& GetUnits() const { return *units_; }
  CUnitList& GetUnits() { return *units_; }
  // The dynasties rooted here, appended as the dynasty files name the province (a dynasty named twice
  // stands twice). Kept across games: the dynasties' owner empties it when a game ends.
  CList<CDynasty*>& GetDynasties() { return dynasties_; }
  // A unit that is not retreating and whose owner is hostile to the country.
  bool HasHostileUnits(CCountry* country) const;
  // The strength of every unit into one of three counters, by its owner's relation to the country.
  void SumUnitStrength(CCountry* country, float& hostile, float& neutral, float& own) const;
  // Divisions of hostile owners in the land movement neighbours.
  int32_t CountHostileDivisionsAround(CCountry* country) const;
  // A controlled province with a fortification of at least 1 whose controller is hostile.
  bool IsHostileFortress(CCountry* country) const;
  // Some land movement neighbour has another owner than this province (none counts as an owner).
  bool IsBorderProvince() const;
  // How open the province lies: half its movement neighbours, a lone territory block, and one for each
  // neighbour held by another controller. Water and unowned provinces have 0.
  void UpdateExposure();
  int32_t GetExposure() const { return exposure_; }
  // Reach: controlled, and owned by none, by the country or by its enemy.
  bool IsPassableFor(CCountry* country) const;
  // Each region of provinces passable for the country that touches this one gets, on each of its
  // provinces, the number of the country's own provinces in it, plus one when this is its own.
  void UpdateConnectedCounts(CCountry* country);
  bool IsInReachOf(CCountry* country) const;
  // The connected count of every province the country controls becomes 0.
  static void ClearConnectedCounts(CCountry* country);
  bool HasNeighbourHeldBy(CCountry* country) const;
  int32_t GetConnectedCount() const { return connectedCount_; }
  void SetConnectedCount(int32_t count) { connectedCount_ = count; }
  void SetTerritoryBlock(CTerritoryBlock* block) { territoryBlock_ = block; }
  CTerritoryBlock* GetTerritoryBlock() const { return territoryBlock_; }
  void SetFortStrength(int32_t level) { fortification_ = level; }
  // Battles going on here. StartCombat makes a land combat for the handle, from the given date, and
  // lists it; EndCombat deletes the combat registered under the handle, and the list once empty.
  bool HasCombat() const { return combats_ && !combats_->IsEmpty(); }
  // Set while a human player's unit fights here.
  void SetBattleMark(bool on) { battleMark_ = on ? 1 : 0; }
  bool HasBattleMark() const { return battleMark_ != 0; }
  CCombat* StartCombat(const CDate& date, const CObjectId& handle);
  void EndCombat(const CObjectId& handle);
  // Null while no battle goes on here.
  const CList<CCombat*>* GetCombats() const { return combats_.get(); }
  bool IsCoastal() const { return coastal_ != 0; }
  bool IsShore() const { return shore_ != 0; }
  bool HasRiverCrossing() const { return riverCrossing_ != 0; }
  CPathState& GetPathState() { return pathState_; }
  const CPathState& GetPathState() const { return pathState_; }

  // --- The map pictures (province_pictures.cpp) ---
  // The harbour, the castle, the owner's arms at his capital, the construction sites, the construction
  // hammer and a foreign controller's marker; nothing unless the province is marked for the map. Every
  // picture is shaded while the province is not visible.
  int32_t DrawDetails(int32_t layer);
  // The ships in the harbour, the units and the siege picture: only while the province is marked for the
  // map, visible and the units are shown. Answers 0.
  int32_t Draw(int32_t layer);
  // The animation step of the construction and siege pictures.
  void AnimateSprites(CQZEvent& event);
  // The colours of the map texture over this province ("tile.bmp").
  void SetTexturePalette(CPalette* palette) { texturePalette_ = palette; }
  CPalette* GetTexturePalette() const { return texturePalette_; }
  // The frame image the pictures draw into.
  void SetDrawingTarget(CImageBase* target) { drawingTarget_ = target; }
  CImageBase* GetDrawingTarget() const { return drawingTarget_; }
  // Set while the province has drawn its unit stack in this frame; the map clears it before drawing.
  bool HasDrawnMark() const { return drawnMark_ != 0; }
  void ClearDrawnMark() { drawnMark_ = 0; }
  // The ruler's id and the owner's id the arms picture was last composed for; {0, 0} when none.
  uint32_t GetArmsRulerKey() const { return armsKey_[0]; }
  uint32_t GetArmsOwnerKey() const { return armsKey_[1]; }

  // --- Written by the computer players alone ---
  // The agent holding the province (the King, or the one it handed the province to); null at start.
  CAIAgent* GetAIAgent() const { return aiAgent_; }
  void SetAIAgent(CAIAgent* agent) { aiAgent_ = agent; }
  // The front whose list holds the province; null otherwise.
  CAIAgent* GetAIFront() const { return aiFront_; }
  void SetAIFront(CAIAgent* front) { aiFront_ = front; }
  // The pictures made for its drawing; null before the first drawing.
  CProvincePictures* GetPictures() const { return pictures_.get(); }

private:
  static constexpr int32_t HomeTagCount = 5;
  friend struct CProvinceEvents;

  // The common steps of SetController and Occupy.
  void ChangeControl(CCountry* country);
  // Made on the first drawing: most records never show on the map.
  CProvincePictures& Pictures();
  // Composes the owner's arms anew when its ruler or the owner changed since the last time.
  void ComposeArms(CCountry& owner);
  // The port's picture placed and in its look for this drawing or hit test.
  CSprite& PlacePort();

  std::string name_;
  CPalette* texturePalette_ = nullptr;
  uint8_t drawnMark_ = 0;
  int32_t extraLinkCount_ = 0;
  int32_t shadeLevel_ = 15;  // 0..31
  uint32_t mapColour_ = 0;   // colour code in bits 0..4; 32 while fogged
  float siegeProgress_ = 0;  // 0..1
  int32_t priorityValue_ = 35;
  CObjectId besieger_;
  int32_t level_ = 0;
  std::unique_ptr<CList<CCombat*>> combats_;  // made with the first combat
  uint32_t provinceId_ = 0;
  std::unique_ptr<CUnitList> units_;
  CList<CDynasty*> dynasties_;
  std::vector<int32_t> spreadNeighbours_;
  int32_t revoltRisk_ = 0;
  int32_t fortification_ = 0;
  int32_t secondFortification_ = 0;
  TerrainType terrain_ = TERRAIN_OCEAN;
  int32_t area_ = 0;
  int32_t region_ = 0;
  int32_t culture_ = 0;
  int32_t religion_ = 0;
  int32_t movementNeighbourCount_ = 0;
  int32_t neighbourCount_ = 0;
  std::unique_ptr<CAdjacency[]> neighbours_;
  int32_t exposure_ = 0;
  int32_t buildingPositionCount_ = 0;
  CBoundingBox box_;
  CDate occupationDate_;
  CDate controlChangeDate_;
  CCountry* controller_ = nullptr;
  int32_t portSeaZone_ = 0;
  CPoint portPoint_;
  CPoint town_;
  CPoint siege_;
  CPoint siegeCopy_;
  CPoint manufactory_;
  uint32_t cededTo_ = 0;
  std::unique_ptr<CProvincePictures> pictures_;  // the sprites and the arms picture
  CImageBase* drawingTarget_ = nullptr;
  std::unique_ptr<CPort> port_;
  uint8_t visible_ = 0;
  uint8_t attacked_ = 0;
  uint8_t details_ = 0;
  uint8_t fillMark_ = 0;
  int32_t connectedCount_ = 0;
  uint8_t riverCrossing_ = 0;
  uint8_t battleMark_ = 0;
  uint8_t coastal_ = 0;
  uint8_t shore_ = 0;
  CTerritoryBlock* territoryBlock_ = nullptr;
  CObjectId division_;
  float baseValue_ = 10.0f;
  uint32_t homeTags_[HomeTagCount] = {};
  CFourEstates privileges_;
  CFourEstates loyalty_;
  CScoreTriple constructionCost_;
  CDate constructionStart_;
  int32_t underConstruction_ = ImprovementTypeCount;
  CDate completionDate_;
  CPathState pathState_;
  std::unique_ptr<CImprovementSet> improvements_;
  std::unique_ptr<CEffectSet> effects_;
  CAdvanceSet advances_;
  CModifier modifier_;
  CMilitaryComposition maximumLevy_;
  CMilitaryComposition currentLevy_;
  float currentLevyTotal_ = 0;
  CConstructionSiteList constructionSites_;
  CAIAgent* aiAgent_ = nullptr;
  CAIAgent* aiFront_ = nullptr;
  uint32_t armsKey_[2] = {};  // ruler id, owner id
};

// The record of an id, null outside 0..1007 and while no province array exists.
CProvince* GetProvince(int32_t id);
// The siege position of the record GetProvince answers for the id, read from a table of them side by
// side; null where GetProvince answers null.
const CPoint* SiegePositionOf(int32_t id);
// The provinces 0..MaxProvinceId whose first or second home tag is the tag, in id order, read from a
// table of those tags side by side. The second form fills `found`, emptied first, so a daily caller can
// keep its list.
std::vector<CProvince*> ProvincesWithHomeTag(uint32_t tag);
void ProvincesWithHomeTag(uint32_t tag, std::vector<CProvince*>& found);
// Makes the 1,008 records once and lets handles of kind 4 resolve to them; a second call does nothing.
void CreateProvinceArray();
// Deletes the records and empties the geography's lists of them; handles of kind 4 then resolve to
// nothing.
void FreeProvinceArray();
