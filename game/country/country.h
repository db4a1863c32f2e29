#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ai/victory_points.h"
#include "character/law.h"
#include "core/date.h"
#include "core/list.h"
#include "core/point.h"
#include "core/registry.h"
#include "core/saveable.h"
#include "core/score_triple.h"
#include "country/character_world.h"
#include "country/country_flag_row.h"
#include "country/country_hooks.h"
#include "country/country_tag.h"
#include "country/top_liege_memo.h"
#include "gfx/drawable.h"
#include "military/unit_list.h"

class CAIPreferences;
class ICharacterWorld;
class CAdvanceSet;
class CMilitaryComposition;
class CParser;
class CCharacter;
class CProvince;
class CScoreIncome;
class CTitle;
class CWar;
class CDiplomaticRequest;
class CPeaceTerms;
class CDivision;
class CDynamicObject;
class CEvaluationContext;
class CQZEvent;
class CScriptedEvent;
class CGraphicElement;
class CSprite;
class CTerritoryBlock;
class CTitleTier;
class CUnit;

// Player types, by country id: who plays the country.
namespace Player {
inline constexpr uint32_t Computer = 0;
inline constexpr uint32_t LocalHuman = 1;
inline constexpr uint32_t RemoteHuman = 2;
inline constexpr uint32_t Rebels = 4;
}  // namespace Player

// Filled by the country factory; IsHuman reads it.
extern uint32_t PlayerType[CountryTagCount];

struct CEventChance {
  uint32_t eventId = 0;
  float chance = 0.0f;

  friend bool operator==(const CEventChance& a, const CEventChance& b) {
    return a.eventId == b.eventId && a.chance == b.chance;
  }
};

// The live object of one country while a game runs: its ruler and court, units, pending requests,
// relations, war, truce and alliance flags, budget, laws and the rest of the realm's state. It takes
// the events addressed to the country through HandleEvent. The computer-played country, the rebels
// and the local player's interface derive from it and override some of its virtual operations, which
// keep this order in every class.
class CCountry : public CIdHolder, public CSaveable, public CDrawable {
  // Beside the id at the front of the object: every country reads every other's ruler each month.
  CCharacter* ruler_ = nullptr;
  // This country's relations by country id: a row of the relation rows (relation_rows.h), read by
  // every other country beside its ruler each month.
  float* relations_ = nullptr;
  // The vassal list stands in the same lines: the day's rebuild of the character table reads every
  // country's list beside its ruler, and each ruler's list asks whether his country's is built.
  bool vassalsBuilt_ = false;
  friend class CCountryArray;

public:
  // In the bytes after vassalsBuilt_, on the ruler's line: the computer's search for allies reads it
  // beside the ruler of every realm near.
  float realmLevies = 0.0f;
  CList<uint32_t> vassals;
  static constexpr int BudgetCount = 6;  // scutage, crown_duty, census_tax, tolls, upkeep, church
  static constexpr float RelationLimit = 200.0f;

  // Empty lists and tables, a county, laws 1, 9 and 13, the AI file "minor_default.ai"; the factory
  // sets the id, tag and ruler afterwards.
  CCountry();
  ~CCountry() override;

  // The primary table; slots 0..3 are the destructor, SetId, ClearId and HandleEvent. A new id moves
  // the country in the liege walks (realm_epoch.h).
  bool SetId(const CObjectId& id) override;
  bool ClearId() override;
  // Routes the event to its handler slot, turns request events into requests, matches answers to
  // pending requests and offers the rest to the units.
  int HandleEvent(CQZEvent& event) override;
  virtual void ReleaseAgents() {}
  virtual int ActivateAgents() { return 0; }
  virtual int StopAgents() { return 0; }
  virtual bool IsComputerPlayed() const { return false; }
  virtual void ReservedHook() {}
  // The computer player's choice among the options of a scripted event, by their weights.
  virtual int OnScriptedEventHook(CScriptedEvent* event, const CEvaluationContext& context);
  virtual int OnNewRuler(CQZEvent& event);
  virtual int OnCreateRandomCousin(CQZEvent& event);
  // On the host: the calling country raises each demesne province this country controls and may levy.
  virtual int OnMobilizeHost(CQZEvent& event);
  // On the host: the province's levy becomes a division in a new army of this country; a liege who
  // raises his vassal's levy of his own accord costs the vassal loyalty (country_levies.cpp).
  virtual int OnMobilizeProvince(CQZEvent& event);
  // A request another country sent; this country owns it from now on. The local player accepts at
  // once what he must accept and what he sent himself; the rest goes to his answer pop-up. Answers 3.
  virtual int OnDiplomaticRequest(std::unique_ptr<CDiplomaticRequest> request);
  // Hands the answer to the request; answers 3.
  virtual int OnRequestAnswer(CDiplomaticRequest& request, uint32_t answer);
  // The title commands the host accepted (country_title_handlers.cpp); each answers 3. A grant or a
  // bishopric needs a ruler who holds a title.
  virtual int OnGrantTitle(CQZEvent& event);
  virtual int OnGrabTitle(CQZEvent& event);
  virtual int OnUsurpTitle(CQZEvent& event);
  virtual int OnClaimTitle(CQZEvent& event);
  virtual int OnCreateBishopry(CQZEvent& event);
  // Takes the unit out of the country and the map and orders its deletion (KILL). Answers 0.
  virtual int DeleteUnit(const CObjectId& unit);
  virtual void TrackObject(CTerritoryBlock* block);
  virtual void UntrackObject(CTerritoryBlock* block);
  virtual int ReservedHandlerA(CQZEvent&) { return 3; }
  virtual int ReservedHandlerB(CQZEvent&) { return 3; }
  // The six levels from the payload; a value that is no finite number leaves its level.
  virtual int OnChangeBudget(CQZEvent& event);
  // Stores the flag; only the console reads it. Answers 0.
  virtual int OnGodmode(uint8_t on);
  virtual int OnDiplomaticEvent(CQZEvent& event);
  virtual int OnChangeTag(CQZEvent& event);
  virtual int OnExecuteEvent(CQZEvent&) { return 0; }
  // Strength, capital, budget bounds, neighbours, agents and court positions once the game starts;
  // a new game also sets the relations by a month's drift x 30. Answers 0.
  virtual int OnGameStarted(CQZEvent& event);
  // Dissolves the second country into the first (the absorbing one) with the backdate flag, then
  // recolours the map and refreshes the absorber's unit flags and the main view; not reached by the
  // dispatch. Answers 3.
  virtual int AnnexCountry(uint32_t absorbingId, uint32_t dissolvedId, uint8_t backdate);
  virtual int OnExecSetupWar(CQZEvent& event);
  virtual int OnWeDeclareWar(CQZEvent& event);
  virtual int OnTheyDeclareWar(CQZEvent& event);
  virtual int OnJoinWar(CQZEvent& event);
  // The province of the event changes hands (country_control.cpp): crusade rewards, the new controller,
  // a claim on land of another faith, and a Mongol horde's commander takes the county. Answers 3.
  virtual int OnProvChangeControl(CQZEvent& event);
  virtual int OnProvChangeOwner(CQZEvent& event);
  // The notices of a battle won: to each human loser, and to the winner (or of it to others). Answers 3.
  virtual int OnProvBattleWon(CQZEvent& event);
  virtual int OnProvSiegeWon(CQZEvent& event);
  virtual int OnProvBattleLost(CQZEvent& event);
  virtual int OnProvSiegeLost(CQZEvent& event);
  virtual int OnUnitDelete(CQZEvent& event);
  virtual int OnExecRelation(CQZEvent& event);
  // Gold from the ruler of the giving country to this one's; a liege's gift buys his vassal's loyalty.
  virtual int OnSendGift(CQZEvent& event);
  virtual int OnDisbandUnit(CQZEvent& event);
  virtual int OnRenameObject(CQZEvent& event);
  virtual int OnChangeModifier(CQZEvent&) { return 3; }
  virtual int OnTransferAllArmies(CQZEvent& event);
  // Every frame: the acting capital, the end of a realm without land, the units, the tag of the
  // ruler's first title, the elective law of a republic or church realm. Answers 0.
  virtual int TickLoop(CQZEvent& event);
  // The map is redrawn. Answers 0.
  virtual int TimerYear(CQZEvent& event);
  // Neighbours and court, badboy decay, rank, relation drift, the ruler's balance, morale, the
  // capital's tier check. Answers 0.
  virtual int TimerMonth(CQZEvent& event);
  // The capital check, then phases a to e: budget bounds and dates, strength, the units, the court
  // filling (NONE only), a computer ruler's debt. Answers 0.
  virtual int TimerDay(CQZEvent& event);
  virtual int OnCreateArmy(CQZEvent& event);
  virtual int OnCreateDivision(CQZEvent& event);
  virtual int OnAddDivision(CQZEvent& event);
  virtual int OnRemoveDivision(CQZEvent& event);
  virtual int OnReinforceDivision(CQZEvent& event);
  virtual int OnKillDivision(CQZEvent& event);
  // A new country of the asked id (or another free one) ruled by the character, out of the titles and
  // provinces of the payload (country_realm_commands.cpp). Answers 3.
  virtual int OnCreateCountry(CQZEvent& event);
  virtual int OnSetSendDate(CQZEvent&) { return 3; }
  virtual int OnSwitchAllegiance(CQZEvent& event);
  // The consequences of an attempt the host decided (country_assassination.cpp). Answers 0.
  virtual int OnAssassinate(CQZEvent& event);
  virtual int OnAddCore(CQZEvent& event);
  virtual int OnRemoveCore(CQZEvent& event);
  virtual int OnExecSetAnnexation(CQZEvent& event);
  virtual int OnCheckEcoData(CQZEvent&) { return 3; }
  // The siege of the event's province completes at once for this country. Answers 3.
  virtual int OnWinSiege(CQZEvent& event);
  virtual int OnRebelSpawnRate(CQZEvent&) { return 3; }
  virtual int OnEventChance(CQZEvent& event);
  virtual int OnSetObjectCountry(CQZEvent& event);
  virtual int OnPeace(CQZEvent&) { return 3; }
  // The province commands (country_realm_commands.cpp): each id is range-checked, each answers 3.
  virtual int OnStartBuildingImprovement(CQZEvent& event);
  virtual int OnCancelBuildingImprovement(CQZEvent& event);
  virtual int OnCreateProvinceImprovement(CQZEvent& event);
  virtual int OnDestroyProvinceImprovement(CQZEvent& event);
  virtual int OnAddAdvance(CQZEvent& event);
  virtual int OnRemoveAdvance(CQZEvent& event);
  virtual int OnSetProvReligion(CQZEvent& event);
  virtual int OnSetProvCulture(CQZEvent& event);
  virtual int OnAddProvinceEffect(CQZEvent& event);
  virtual int OnRemoveProvinceEffect(CQZEvent& event);
  virtual int OnChangePeasantNoblesPrivileges(CQZEvent& event);
  virtual int OnChangeBurgherClergyPrivileges(CQZEvent& event);
  // The law in force from today (country_laws.cpp): a change of succession costs the vassals' and the
  // demesne's loyalty and disinherits heirs, one of the other laws of its group what that law gave.
  virtual int OnInstituteLaw(CQZEvent& event);
  virtual int OnSetDevelopmentFocus(CQZEvent& event);
  virtual int OnStartCrusades(CQZEvent&) { return 0; }
  virtual int OnCrusadesLost() { return 0; }
  virtual int OnCrusadesWon() { return 0; }
  virtual int ReservedRealmQuery(uint32_t) { return 0; }
  // For the computer player: executes at once a SET_SEND_DATE for this country carrying the value and
  // the date seven days after today, then the event. Answers what the event's processing answers.
  virtual int IssueWithSendDate(std::unique_ptr<CQZEvent> event, uint32_t value);
  virtual void OnUnitMessage(CDynamicObject*) {}
  virtual void InvalidateView() {}
  // Slot 94: the monthly step of a country's armies; the rebels merge theirs.
  virtual void MergeArmies() {}
  // A war that concerns a vassal (95) or an ally (96): the country at war and its enemy.
  virtual void OnVassalWar(CCountry*, CCountry*) {}
  virtual void OnVassalWarAlt(CCountry*, CCountry*) {}

  // The country block of scenarios and saved games (country_save.cpp): tag first, the relations last.
  CSaveNode* Write() const override;
  // The statements after the block's tag up to and including its "}", then the capital chosen again and
  // (on the host or in single play) the AI file read. Answers 0, or -2 at an unknown key, an illegal
  // controlled province or when the input ends first (reported where the text says so).
  int Read(CParser& parser);

  // --- Event dispatch ---
  // Offers the event to the units in list order until one takes it; never TIMER_MONTH, TIMER_YEAR,
  // REFRESHWINDOWS or GAME_STARTED.
  void ForwardEventToUnits(CQZEvent& event);
  // Takes the request into the pending list; answers its node.
  CList<CDiplomaticRequest*>::Node* AddPendingRequest(std::unique_ptr<CDiplomaticRequest> request);

  // --- Relations: towards country ids 0..1422; any other id is ignored and reads 0 ---
  float GetRelation(uint32_t countryId) const;
  // Clamped to -200..+200, this direction only.
  void SetRelation(uint32_t countryId, float value);
  // Clamped; also the other country's relation towards this one when that country lives.
  void AddRelation(uint32_t countryId, float delta);
  // The monthly change of the relation towards the other country; 0 when either has no ruler.
  float GetRelationDrift(const CCountry& other) const;
  // GetRelationDrift toward the country of each slot (others left alone), from the rulers gathered for
  // the turn where the global state gathered them (relation_drift.h).
  void GetRelationDrifts(float (&drifts)[CountryTagCount]) const;
  // AddRelation of each present country's drift: the month's (none that carries a relation further past
  // 100 or -100), or the game start's thirty months at once.
  void AddRelationDrifts(const float (&drifts)[CountryTagCount], bool monthly);
  // This turn's drift toward every present country: kept by the gathered rulers' table to be added
  // with the other countries' (CRulerDriftTable::Defer), or added now.
  void DriftRelations(bool monthly);

  // --- Realm ---
  // The country at the top of the rulers' liege chain. A ruler recorded as his own liege loses that
  // link. The walk ends at a country met before, after 1,423 steps, and at a liege without country.
  // The answer the game's memo keeps for this country is read in place (below the class), the walk
  // only without one.
  CCountry* GetTopLiege();
  // A ruler exists and has no liege. A kept answer (below the class) is read in place.
  bool IsIndependent() const;
  bool IsHuman() const;
  // For human players the settings' difficulty minus 2, else 0.
  int32_t GetDifficultyBonus() const;
  bool HasLaw(uint32_t law) const { return laws_.HasLaw(law); }
  // Sets the law and clears the others of its group.
  void EnactLaw(uint32_t law) { laws_.EnactLaw(law); }
  // A copy of the laws in force.
  CLawSet GetLaws() const { return laws_; }
  // The laws in force, as the realm's laws block reads and writes them.
  CLawSet& LawSet() { return laws_; }
  CCharacter* GetRuler() const { return ruler_; }
  void SetRulerRecord(CCharacter* ruler);
  const CList<CCharacter*>& GetCourt() const { return court_; }
  const CList<CCharacter*>& GetCharacters() const { return characters_; }
  // The character list anew from the list of all characters: those whose country is this one.
  void RebuildCharacterList();
  // Every country's list as RebuildCharacterList makes it, in one pass over the characters.
  static void RebuildAllCharacterLists();
  // The court anew: the character list without the ruler.
  void RebuildCourt();
  void AddCharacter(CCharacter* character);
  void RemoveCharacter(CCharacter* character);

  // --- Units: the country owns them ---
  void AddUnit(std::unique_ptr<CUnit> unit);
  uint32_t GetUnitCount() const { return units_.Count(); }
  const CUnitList& GetUnits() const { return units_; }
  CUnitList& GetUnits() { return units_; }

  // A new unit of this country registered under the handle, placed in the province and listed, with the
  // agent of the handle commanding it on the host; then its UNIT_FINISH runs.
  CUnit* CreateUnit(uint32_t province, const CObjectId& unitId, const CObjectId& agentId);

  // --- Divisions that stand in no unit: the country keeps its own until a unit takes them or they die ---
  void KeepLooseDivision(std::unique_ptr<CDivision> division);
  // Null when the country does not keep it.
  std::unique_ptr<CDivision> TakeLooseDivision(CDivision* division);
  uint32_t GetLooseDivisionCount() const { return uint32_t(looseDivisions_.size()); }

  // --- Army commands (country_commands.cpp) ---
  // ADD_DIVISION: the division joins the army; carried out at once here and on every machine.
  // A new empty army in the province under the caller's new handle, carried out at once here and by
  // every peer.
  void IssueCreateArmy(uint32_t province, const CObjectId& army);
  void IssueAddDivision(CObjectId army, const CDynamicObject& division);
  void IssueAddDivisionTo(const CDynamicObject& army, const CDynamicObject& division);
  // KILL_DIVISION, at once here and everywhere. Ordered: the owner disbands it by order; notify: the
  // human owner of its home province hears of it.
  void IssueKillDivision(const CDynamicObject& division, uint8_t ordered, uint8_t notify);
  // MOBILIZE_PROVINCE {province, source: 0 when the country raises it of its own accord}, at once here
  // and everywhere; only the host raises the troops.
  void IssueMobilizeProvince(uint32_t province, uint32_t source);
  // CREATE_DIVISION addressed to this country, at once here and everywhere; a null leader travels as a
  // null handle.
  void IssueCreateDivision(const CObjectId& division, uint32_t home, const CCharacter* leader, uint32_t culture,
                           const CAdvanceSet& advances, const CMilitaryComposition& troops, uint8_t siegeTrain,
                           uint8_t winterEquipment, uint8_t mercenaries);
  // REQUEST_DISBAND_UNIT to the unit-request receiver, which the host judges.
  void IssueDisbandUnit(const CDynamicObject& army);
  // REMOVE_DIVISION (the division in both handles), at once here and everywhere.
  void IssueRemoveDivision(const CDynamicObject& division);
  // REQUEST_MERGE of every army of the list after the first into the first, submitted at once.
  void IssueMergeUnits(const CList<CUnit*>& armies);
  // For this country itself MOBILIZE_HOST {this, level}; for another a mobilise-host request to it
  // and, at level 2, to every vassal below it that its liege may call. Each country is asked once.
  void IssueMobilizeHost(CCountry& country, uint32_t level);
  // MOBILIZE_HOST at level 3 when this country may call its own host, then level 2 for each vassal
  // it may call.
  void IssueMobilizeRealm();

  // --- Province and policy commands (country_province_commands.cpp): each to the realm receiver with
  // SendEvent; the host's receiver passes it on to the country concerned on every machine. ---
  void IssueStartProvinceImprovement(const CProvince& province, int32_t improvement);
  void IssueCancelProvinceImprovement(const CProvince& province);
  void IssueCreateProvinceImprovement(const CProvince& province, int32_t improvement);
  void IssueDestroyProvinceImprovement(const CProvince& province, int32_t improvement);
  // Positive shifts move privileges towards the nobles (the clergy), negative towards the peasants
  // (the burghers).
  void IssueChangePeasantNoblesPrivileges(const CProvince& province, float shift);
  void IssueChangeBurgherClergyPrivileges(const CProvince& province, float shift);
  void IssueSetProvinceReligion(const CProvince& province, int32_t religion);
  void IssueSetProvinceCulture(const CProvince& province, int32_t culture);
  void IssueAddAdvance(const CProvince& province, int32_t advance);
  void IssueRemoveAdvance(const CProvince& province, int32_t advance);
  void IssueAddProvinceEffect(const CProvince& province, int32_t effect);
  void IssueRemoveProvinceEffect(const CProvince& province, int32_t effect);
  void IssueInstituteLaw(uint32_t law);
  // The advance group's keyword id.
  void IssueSetDevelopmentFocus(uint32_t group);
  // Scutage, crown duty, census tax, tolls, upkeep, church.
  void IssueChangeBudget(const float (&levels)[6]);

  // --- Title, war, ruler and god-mode commands (country_title_commands.cpp) ---
  // GRANTTITLE, GRABTITLE, USURPTITLE, CLAIMTITLE and CREATEBISHOPRY to the title receiver with
  // SendEvent: this country, the character's and the title's handles. The host's title receiver
  // passes each on to this country on every machine.
  void IssueGrantTitle(const CCharacter& character, const CTitle& title);
  void IssueGrabTitle(const CCharacter& character, const CTitle& title);
  void IssueUsurpTitle(const CCharacter& character, const CTitle& title);
  void IssueClaimTitle(const CCharacter& character, const CTitle& title);
  void IssueCreateBishopric(const CCharacter& character, const CTitle& title);
  // LIBERATE_VASSAL {id, this country, flag} to the title receiver: the host runs it at once, a client
  // sends it.
  void IssueLiberateVassal(uint32_t id, uint8_t flag);
  // REQ_SETUP_WAR {null war, this country, defender, kind flags} to the title receiver: the host runs it
  // at once, a client sends it. Nothing against this country itself.
  void IssueSetupWar(uint32_t defender, uint8_t firstKind, uint8_t secondKind);
  // The answer (2 or 1, by the pop-up's button) to a received DIPLOMATIC_EVENT, to the title receiver:
  // the host runs it at once, a client sends it.
  void AnswerDiplomaticEvent(const CQZEvent& received, uint32_t answer);
  // NEW_RULER {character, this country} to the character receiver: the host runs it at once, a client
  // sends it. Other code knows it as PostNewRuler.
  void IssueNewRuler(const CCharacter& character);
  // CREATE_RANDOM_COUSIN {new run-time handle, this country, a random number}, run at once here and on
  // every peer; answers the character made under the new handle (on a client: none yet, null). Other
  // code knows it as CreateRandomCousin.
  CCharacter* IssueCreateRandomCousin();
  // ASSASSINATE {this country's ruler, the target, 1, 0} to the character receiver with SendEvent; the
  // host's receiver decides the outcome. Nothing without a ruler.
  void IssueAssassinate(const CCharacter& target);
  // Recolours every province in the map's current mode and marks the map for redrawing.
  void RefreshMapMode();
  // A suit for peace on the terms to the country of their second party, through the title receiver;
  // the local player is told it went. Nothing when that party has no country.
  void ProposePeace(const CPeaceTerms& terms);
  // The other requests, each sent the same way: pledging this ruler to the recipient's ruler, offering
  // the recipient's ruler vassalage under ours, an alliance, a marriage of the first character (ours)
  // to the second (the recipient's); a child sent to the guardian's country and a title demanded from
  // its current holder's country, nothing when that one has none.
  void ProposePledgeAllegiance(const CCountry& recipient);
  void ProposeVassalization(const CCountry& recipient);
  void ProposeAlliance(const CCountry& recipient);
  void ProposeMarriage(const CCountry& recipient, const CCharacter& first, const CCharacter& second);
  void ProposeFosterling(const CCharacter& child, const CCharacter& guardian);
  void ProposeRevokeTitle(const CTitle& title);
  // ENABLE_GODMODE (on not 0) or DISABLE_GODMODE to this country, at once here and on every peer.
  void IssueGodmode(uint8_t on);

  // GRABTITLE (relation -25, badboy +1, the grab cost) or USURPTITLE (relation -50, the usurper's
  // prestige change); the host's claim then moves the title.
  int TakeTitle(CQZEvent& event, bool usurp);

  // --- AI preferences ---
  // On the host or in single play, when ai\<name> exists, reads it into the preferences. Only a plain
  // name is used (letters, digits, '_', '-', '.'; no ".."; at most 255 characters); another is
  // reported and nothing is opened. The stored name is not changed.
  void LoadAiFile(const char* name);
  // LoadAiFile with the stored name, unless it is empty.
  void ReloadAiFile();
  CAIPreferences& GetAiPreferences() { return *aiPreferences_; }
  const char* GetAiFileName() const { return aiFileName_; }
  void SetAiFileName(const char* name);

  // --- Realm queries (country_realm.cpp) ---
  bool HasId(uint32_t id) const { return GetCountryId() == id; }
  // The culture of the tag record.
  uint32_t GetTagCulture() const;
  // The ruler's culture is 36, or the country is GOLD or ILKH.
  bool IsMongol() const;
  bool IsByzantium() const { return GetCountryId() == 1271; }
  static float GetMaxBadboy() { return 25.0f; }
  bool IsKingdom() const;
  bool IsDuchy() const;
  bool IsCounty() const;
  void SetTier(const CTitleTier* tier) {
    tier_ = tier;
    ForgetCourtPlaces();
  }
  uint32_t GetFormOfGovernment() const { return government; }
  void SetFormOfGovernment(uint32_t form) { government = form; }
  float GetStability() const { return stability; }
  // Clamped to -3..+3.
  void AddStability(float delta);
  // Stores the group's id as the focus of its category; nothing for an unknown group.
  void SetResearchFocus(int32_t groupId);
  // A group is given (not negative) and is one of the three foci.
  bool IsResearchFocus(int32_t groupId) const;
  // The other's laws, form of government and research foci.
  void CopyRealmSettings(const CCountry& other);
  bool AllowsUnitsIn(const CProvince*) const { return true; }
  bool HasExtraAccess(uint32_t) const { return false; }
  bool ReservedQueryA(uint32_t) const { return false; }
  bool ReservedQueryB(uint32_t) const { return false; }
  bool ReservedQueryC() const { return false; }

  // The stored display name without ruler, REBE's tag name, else the tier text of the ruler's main
  // title (stored first).
  const char* GetName() const override;
  void SetName(const char* name) override;
  // The occupation marker the map draws on provinces this country holds (the pictures' slot).
  void RebuildCounterImage();

  // The capital province (province 0 without capital).
  CProvince* GetCapitalProvince() const;
  // The capital while this country controls it, else the acting capital.
  uint32_t GetEffectiveCapital() const;
  // The capital in effect that a saved game's header wrote: while another holds the capital and this
  // country controls that province, it is the acting capital again, as chosen in play.
  void RestoreActingCapital(uint32_t written);
  CTerritoryBlock* GetCapitalTerritory() const;
  // Straight-line distance of the siege points in hundreds of map pixels; the map wraps east to west.
  static float ProvinceDistance(uint32_t a, uint32_t b);
  // Between two siege positions, the map wrapping round east to west.
  static float SiegeDistance(const CPoint& a, const CPoint& b);
  void RebuildCapitalDistances();

  // The ruler's county ids; empty without ruler.
  std::vector<uint32_t> GetRulerDemesne() const;
  // Its size, and each of its ids in order without a copy (visit must not change the ruler's titles).
  size_t CountRulerDemesne() const;
  // Replaces the list's contents with the ruler's counties, in the order GetRulerDemesne gives them.
  void FillRulerDemesne(std::vector<uint32_t>& out) const;
  void VisitRulerDemesne(const std::function<void(uint32_t)>& visit) const;
  CScoreTriple GetRulerScore() const;
  void AddToRulerScore(CScoreIncome income);
  uint32_t GetRulerCulture() const;
  // Free places at court: 8, 6 or 4 by tier less the adults; never below 0.
  int32_t GetCourtVacancies() const;
  // Asks the memory for what GetCourtVacancies reads first, for a pass over many countries.
  void PrefetchCourtVacancies() const { __builtin_prefetch(&tier_); }
  // Whether GetCourtVacancies, asked of the country at the id under the world today, answers 0 from
  // what it keeps. Read from a row of every court, not from the country, so that a pass over every court
  // loads only the ones with room.
  static bool IsCourtKnownFull(uint32_t id, const CCountry* country, const ICharacterWorld* world, int32_t today);
  bool HasChaplainCandidate() const;
  bool ControlsSeveralProvinces() const { return controlledProvinces.Count() > 1; }
  // The ruler's attributes with each office holder's own skill added.
  CCourtAttributes GetGovernmentAttributes() const;
  // Fills the offices 2..6 with the fittest courtiers without title, through posted changes.
  void AssignCourtPositions();
  CCharacter* GetCourtPosition(uint32_t position) const;
  void SetCourtPosition(uint32_t position, CCharacter* holder);

  // The countries whose rulers have this ruler as liege, the ruler's own vassal list, and the court.
  void RebuildVassals();
  const CList<uint32_t>& GetVassals();
  // The wars of the global list this ruler fights in, in list order.
  std::vector<CWar*> GetWars() const;
  CWar* FindWarWith(uint32_t countryId) const;
  // The ruler's claims on titles held by that country's people.
  std::vector<CTitle*> GetClaimsOn(uint32_t countryId) const;
  // The same claims by their handles, in the order of the ruler's claim list.
  std::vector<CObjectId> GetClaimIdsOn(uint32_t countryId) const;
  bool HasClaimOn(uint32_t countryId) const { return !GetClaimsOn(countryId).empty(); }
  void ResetReservedList() { reservedList_ = std::make_unique<CList<uint32_t>>(); }
  CDiplomaticRequest* FindPendingRequestTo(const CCountry* country) const;
  bool HasPendingRequest(const CCountry* country) const { return FindPendingRequestTo(country) != nullptr; }

  // Neighbour flags, border weights (summing to 1) and list from the demesne's movement neighbours.
  // `owners`, when given, holds each province's owner by id, looked up once for many countries.
  void RebuildNeighbours(const std::vector<CCountry*>* owners = nullptr);
  // RebuildNeighbours unless nothing they are built from has changed since the last build: the owners
  // of provinces and the ruler's demesne change only with the realm epoch.
  void RefreshNeighbours();
  // Some province of the top liege's realm, two vassal levels deep, lies on the coast.
  void UpdateCoastalFlag();
  // Whether this country, its vassals or theirs control a coastal province.
  bool IsRealmCoastal();
  void CountInfidelDemesne();

  // --- The budget window's lines ---
  float GetScutage() const;
  float GetCrownDuty();
  float GetCensusTax();
  float GetTolls();
  float GetDemesneIncome() const;
  float GetDuty() const;
  float GetUpkeep() const;
  float GetChurchCost() const;
  // The monthly loyalty change of one estate (0 peasants .. 3 nobles) from the budget levels.
  float GetBudgetLoyaltyEffect(int32_t estate) const;
  static float BudgetLoyaltyEffect(int32_t estate, float level);
  float GetCrusadePiety() const;
  void ComputeMilitaryStrength();
  float GetMilitaryStrength() const;
  float GetRankingScore() const;

  // --- Realm rules between countries (country_rules.cpp) ---
  bool IsHostileTo(uint32_t countryId) const;
  // This country's armies may enter the other's land.
  bool HasAccessTo(uint32_t countryId);
  // Days before this country answers a request of the other.
  uint32_t GetDiplomacyScoreVersus(const CCountry& other) const;
  bool CanOfferVassalization(const CCountry& other) const;
  bool CanPledgeAllegiance(const CCountry& other) const;
  static CScoreTriple GetPledgeAllegianceCost() { return CScoreTriple(0.0f, 25.0f, 0.0f); }
  bool CanOfferAlliance(CCountry& other);
  bool IsFreeToDealWith(CCountry& other);
  // IsFreeToDealWith and CanOfferAlliance for a walk over many other countries: what they read of this
  // country alone is read once, when made. Valid while nothing changes the realms.
  class CAllianceTerms {
  public:
    explicit CAllianceTerms(CCountry& us);
    bool FreeToDealWith(CCountry& other) const;
    // CanOfferAlliance for another that FreeToDealWith admits.
    bool CanOfferAllianceToFree(const CCountry& other) const;
    // CanOfferAllianceToFree for another known to be neither our ally nor at war with us nor among our
    // vassals: for a caller that asks of many realms and has looked those up once for all of them.
    bool MayOfferToNeitherAllyEnemyNorVassal(const CCountry& other) const;

  private:
    CCountry& us_;
    const ICharacterWorld* world_;
    CCountry* top_;
    bool mayOffer_;                     // no alliance yet, free to deal with anyone
    const CCountry* liegeCountry_;      // the country of our liege while we are not independent
  };
  bool IsAtWarWith(const CCountry& other) const;
  bool HasCasusBelliAgainst(const CCountry& other) const;
  bool CanMobilizeHost(CCountry& country) const;
  bool CanMobilizeAnyHost();
  bool CanRaiseLevy(uint32_t provinceId) const;
  bool CanGrantTitle(const CTitle& title, const CCharacter& character) const;
  bool CanGrabTitle(const CTitle& title) const;
  CScoreTriple GetGrabTitleScoreChange(const CTitle& title) const;
  bool CanCreateTitle(const CCharacter& character, const CTitle& title) const;
  bool HasVacantDeJureTitle(const CCharacter& character) const;
  bool CanUsurpTitle(const CCharacter& character, const CTitle& title) const;
  bool CanRevokeTitle(const CTitle& title) const;
  bool CanAskExcommunication(const CCharacter& character) const;
  bool CanAffordAssassination(const CCharacter& character) const;
  bool CanSendFosterling(const CCharacter& character) const;
  bool CanBuildImprovement(CProvince& province, int32_t type) const;
  bool OwnsAndControlsInPeace(const CProvince& province) const;
  bool CanApplyEffectIn(const CProvince& province, int32_t effect) const;
  bool CanMergeUnits(const std::vector<CUnit*>& units) const;
  bool CanShiftPeasantsNobles(CProvince& province, float delta) const;
  bool CanShiftBurghersClergy(CProvince& province, float delta) const;
  // Each of scutage, crown duty, census tax, tolls and church into the bounds of the laws in force.
  void ClampBudgetLevels();
  // The bounds of a budget level 0..5 under the laws in force; the upkeep (4) has none.
  void GetBudgetBounds(int32_t level, float& minimum, float& maximum) const;
  float GetDemesneEfficiency(float bonus) const;
  std::string GetDemesnePenaltyText() const;
  bool CanChangeLaw(uint32_t law) const;
  CScoreTriple GetChurchLawChangeCost(uint32_t law) const;
  std::string GetLawChangeText(uint32_t law) const;
  // Rebel-held counties of the demesne become countries of their own (host or single play only).
  // Unforced, a county must have been held for a year. Answers false.
  bool SpawnRebelCounties(bool forced);

  // --- Factory and dissolution (country_factory.cpp) ---
  // The tag text, and the flag palette of the tag record of that tag.
  void SetTag(const char* text);
  // Out of the court and the character list, without court position, into the ruler's seat.
  void SetRuler(CCharacter* character);
  // The best of the ruler's demesne by value, income, home tags, culture, religion and nearness to the
  // present capital (399 without one); the first of equal scores wins. Also the acting capital.
  void ChooseCapital();
  // Dissolves the live country of the id into this one (the id may be this country's own).
  void DissolveInto(uint32_t countryId, uint8_t backdate);
  // Rechecks the units and, with the flag, gives back what this country occupies without a fight.
  void DisbandAllHosts(uint8_t release);

  uint32_t GetCountryId() const { return GetId().id; }
  // Where the ruler stands, for a walk over many countries to ask for its line ahead.
  const void* RulerLine() const { return &ruler_; }
  const CList<CDiplomaticRequest*>& GetPendingRequests() const { return pendingRequests_; }
  const CTitleTier* GetTier() const { return tier_; }
  CVictoryPoints& GetVictoryPoints() { return victoryPoints_; }

  // Fields read and written by the realm's own operations, as their owners use them.
  char tag[CCountryTag::TextSize] = "";
  CPaletteTables flagPalette;  // until a tag is set, "counter.bmp"
  // The map flag ("gfx\map\flag_8bit.bmp", 31 frames, in the flag's colours) and the 64 x 64 counter
  // image that marks the provinces the country occupies; made by the pictures' slots, null without them.
  std::unique_ptr<CGraphicElement> mapFlag;
  std::unique_ptr<CSprite> counterImage;
  uint32_t rank = 0;
  CList<CEventChance> eventChances;
  char displayName[CCountryTag::TextSize] = "";
  uint8_t willInherit = 0;
  uint32_t government = 0;  // 0 feudal, 1 republican, 2 ecclesiastical, 3 knight order
  CCharacter* courtPositions[5] = {};
  CDate lastWar;
  CDate lastPeace;
  uint32_t assassinationAttempts = 0;
  uint32_t lastPlotterCountry = 0;
  float badboy = 0.0f;
  uint32_t warfareFocus = 0;
  uint32_t productionFocus = 0;
  uint32_t cultureFocus = 0;
  float stability = 0.0f;
  float budget[BudgetCount] = {};
  uint8_t coastal = 0;
  uint8_t godMode = 0;
  CList<CTerritoryBlock*> trackedObjects;
  CList<uint32_t> controlledProvinces;
  CList<uint32_t> cores;
  CCountryFlagRow neighbourFlags;
  CCountryRow<float> borderWeights;
  float capitalDistances[CountryTagCount] = {};
  CList<uint32_t> neighbours;
  CList<uint32_t> neighbourRealms;
  uint32_t capital = 0;
  uint32_t actingCapital = 0;
  uint32_t infidelDemesne = 0;
  float score = 0.0f;
  CCountry* owner = this;  // for the victory-point and archive records
  CList<CDatedPair> archivedGameEvents;
  // The day's war pass reads and resets these for every country: the row's list of set ids (at its end),
  // the war flags and the strength share one cache line.
  alignas(64) CCountryFlagRow atWarWith;
  uint8_t atWar = 0;
  uint8_t atWarWithReligion[5] = {};
  float militaryStrength = 0.0f;
  CCountryFlagRow truceWith;
  CCountryFlagRow alliedWith;
  float topRealmLevies = 0.0f;
  CDate lawDates[3];

private:
  // GetTopLiege without a kept answer: the memo's walk for a character world whose lieges are the
  // records' own (it publishes the memo's answers for the next questions), else the plain walk.
  CCountry* WalkToTopLiege();
  // IsIndependent without a kept answer; keeps one for a country in its own id's slot under a character
  // world whose lieges are the records' own.
  bool AskIndependence() const;

  std::unique_ptr<CAIPreferences> aiPreferences_;
  char aiFileName_[CCountryTag::TextSize] = "";
  const CTitleTier* tier_ = nullptr;
  // GetCourtVacancies' last answer and what it was asked under: it holds while the list is the same,
  // its places too, and the day is not before the one it was asked on nor as late as the first on which
  // one of its young could have turned 16 (never, for a full court), for its people only grow older.
  // Every writer of characters_ forgets it. Kept next to the tier, which it is read with: the daily
  // pass over every court's places then loads one line of each country.
  struct CCourtPlaces {
    const ICharacterWorld* world = nullptr;  // null: nothing kept
    int32_t places = 0;
    int32_t vacancies = 0;
    int32_t from = 0, until = 0;  // the days it holds on: from <= today < until
  };
  mutable CCourtPlaces courtPlaces_;
  // Forgets GetCourtVacancies' last answer, here and in the row of full courts.
  void ForgetCourtPlaces() const;
  CLawSet laws_;
  CList<CCharacter*> court_;
  CList<CCharacter*> characters_;
  CList<CDiplomaticRequest*> pendingRequests_;
  CUnitList units_;
  std::vector<CDivision*> looseDivisions_;  // owned
  CVictoryPoints victoryPoints_;
  std::unique_ptr<CList<uint32_t>> reservedList_ = std::make_unique<CList<uint32_t>>();
  // The court is the character list without the ruler, in its order, and neither list holds a marked
  // node: RebuildCourt has nothing to write. Cleared by every writer of the character list, the court
  // or the ruler.
  bool courtInStep_ = false;
  // Empties the character list for a rebuild, forgetting what was derived from it.
  void EmptyCharacterList() {
    characters_.RemoveAll();
    ForgetCourtPlaces();
    courtInStep_ = false;
  }
  // The realm epoch whose owners and demesne the neighbours were last built from (0: never).
  uint64_t neighboursEpoch_ = 0;
  // What the neighbours were last built from: the demesne, the adjacency epoch, and each movement
  // neighbour of the demesne's counties in the order walked with its owner then (none, this country,
  // or the owner's id). While all of them stand, a rebuild would write the same lists.
  struct CNeighbourInputs {
    bool built = false;
    uint64_t adjacencyEpoch = 0;
    std::vector<uint32_t> demesne;
    std::vector<uint32_t> provinces;
    std::vector<uint32_t> owners;
  } neighbourInputs_;
};

// REFRESHWINDOWS to every receiver, on this machine only, at the next drain of the immediate queue.
void PostRefreshWindows();
// The tier of the live country of the id; without one, by the id's range.
bool IsKingdomCountry(uint32_t id);
bool IsDuchyCountry(uint32_t id);
bool IsCountyCountry(uint32_t id);
// The map colour of the id's tag as red | green << 8 | blue << 16.
uint32_t GetCountryColor(uint32_t id);

// The live countries by id, in the table the event code resolves {3, id} through. Entry 0 is never
// used; an entry is null while that country does not exist.
class CCountryArray {
public:
  // Null outside 1..1422.
  CCountry* operator[](uint32_t id) const {
    return id != 0 && id < CountryTagCount ? static_cast<CCountry*>(ObjectTables().countries[id]) : nullptr;
  }
  void Set(uint32_t id, CCountry* country) const;
};
inline constexpr CCountryArray Countries{};

// IsIndependent's kept answers by slot: 0 not known, 1 a vassal, 2 independent. They hold while the
// realm epoch stands (a new ruler, live-country table or character world is a realm change), and are
// kept only for a country in its own id's slot under a world whose lieges are the records' own.
struct CKeptIndependence {
  uint64_t epoch = 0;
  uint8_t answer[CountryTagCount] = {};
};
inline CKeptIndependence g_keptIndependence;

inline bool CCountry::IsIndependent() const {
  const uint32_t id = GetCountryId();
  if (g_keptIndependence.epoch == RealmEpoch() && id < CountryTagCount && Countries[id] == this)
    if (const uint8_t answer = g_keptIndependence.answer[id]) return answer == 2;
  return AskIndependence();
}

inline CCountry* CCountry::GetTopLiege() {
  const uint32_t id = GetCountryId();
  const CKeptTopLieges& kept = g_keptTopLieges;
  if (kept.epoch == RealmEpoch() && id < CountryTagCount)
    if (CCountry* top = kept.bySlot[id]; top && Countries[id] == this) return top;
  return WalkToTopLiege();
}
static_assert(CObjectTables::CountryCount == CountryTagCount);
// Every entry null; the game object calls it when a game starts and ends.
void ClearCountryArray();

// Makes the country of the id by its player type, stores it under the id, names it and lists it as a
// receiver of broadcasts (the list owns it).
void CreateCountry(uint32_t id);
// A new country for a character who holds a county: the preferred id when free, else the highest free
// id from 1421 down. Null when no title is a county or no id is free (the holder then stays).
CCountry* CreateCountryForHolder(const std::vector<CTitle*>& titles, CCharacter* holder, uint32_t preferredId);
// Held while a country's handler runs: a country dissolved meanwhile is freed only once the outermost
// handler has returned, so no handler returns into a freed country.
class CCountryHandlerScope {
public:
  CCountryHandlerScope();
  ~CCountryHandlerScope();
  CCountryHandlerScope(const CCountryHandlerScope&) = delete;
  CCountryHandlerScope& operator=(const CCountryHandlerScope&) = delete;
};

// Set-up of a game: REBE with its built-in ruler holding title 1422 and NONE without ruler, when
// missing; then every owned province without controller is controlled by its owner, and a county
// holder who is not the owner's ruler gets a country of his own.
void CreateFixedCountries();
void SettleProvinces();

// The handle of the country last being dissolved (the null handle before any).
const CObjectId& DissolvingCountryId();

// The tag change under way: RemapEventCountryIds rewrites old to new.
struct CCountryRemap {
  CObjectId oldId;
  CObjectId newId;
};
CCountryRemap& CountryRemap();
// Rewrites the old country id of the tag change into the new one in the event's target and in the
// payload fields its type carries country ids in; only inside the event's size. The per-event step of
// the scheduler's walk.
void RemapEventCountryIds(CQZEvent& event);
