#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "ai/diplomatic_ai.h"
#include "core/list.h"
#include "country/country.h"

class CAIKing;
class CCharacter;
class CDiplomaticRequest;
class CQZEvent;
class CTitle;
class CTerritoryBlock;

// The country of a realm that no human plays, made on the host or in single play only: every decision
// of the computer player is taken on one machine and reaches the others as events. It owns the King
// agent that runs its armies, answers the requests other countries send it, and runs its diplomatic and
// realm choices every day. (Other code calls it the computer-played country.)
class CAICountry : public CCountry {
public:
  // At most this many ids in the recent-proposals list; the oldest goes first.
  static constexpr uint32_t MaxRecentProposals = 10;

  // The country part, then the King (not started), registered under a new run-time id.
  CAICountry();
  // Deletes the King, the country's agents whose KILL is still on its way, and the requests still
  // waiting for an answer.
  ~CAICountry() override;
  CAICountry(const CAICountry&) = delete;
  CAICountry& operator=(const CAICountry&) = delete;

  // --- Country slots with a behaviour of their own ---
  // StopAI: cancels the King (it kills itself), forgets it and frees every unit of its commanding agent.
  void ReleaseAgents() override;
  // StartAI: starts the King once and chooses the two targets. Answers 0.
  int ActivateAgents() override;
  // EndAI: marks the computer player ended, deletes the King and frees every unit of its agents.
  // Answers 0.
  int StopAgents() override;
  bool IsComputerPlayed() const override { return true; }
  // A valid request that must be accepted is accepted at once (answers 3); any other waits for the
  // daily step (answers 0).
  int OnDiplomaticRequest(std::unique_ptr<CDiplomaticRequest> request) override;
  // The country's own removal, then the unit leaves the King's commanded units.
  int DeleteUnit(const CObjectId& unit) override;
  // AddTerritoryBlock and RemoveTerritoryBlock: a started King hears of the block first.
  void TrackObject(CTerritoryBlock* block) override;
  void UntrackObject(CTerritoryBlock* block) override;
  // Answers 3: the country's own handling does not run for a computer player.
  int OnDiplomaticEvent(CQZEvent& event) override;
  // The diplomatic and realm choices, the pending requests, then the country's own day.
  int TimerDay(CQZEvent& event) override;
  // The country's own handling, then answers 3.
  int OnSwitchAllegiance(CQZEvent& event) override;
  // OnVassalWarSetUp: a vassal's war was set up; weighs joining it as the liege.
  void OnVassalWar(CCountry* vassal, CCountry* enemy) override;
  // OnLiegeWarSetUp: weighs joining the war of the given party as its vassal.
  void OnVassalWarAlt(CCountry* party, CCountry* enemy) override;

  // --- Slots of its own ---
  virtual bool HasKing() const { return king_ != nullptr; }
  // The answers to the requests of each kind, reached through the request's AskRecipient. Each sends
  // the answer (SendResponse) and answers 3. (Other code names some of them AnswerOfferAlliance,
  // AnswerOfferVassalization, AnswerSendFosterling and AnswerOfferMarriage.)
  virtual int AnswerAlliance(CDiplomaticRequest& request);
  virtual int AnswerRevokeTitle(CDiplomaticRequest& request);
  virtual int AnswerSueForPeace(CDiplomaticRequest& request);
  virtual int AnswerMobilizeHost(CDiplomaticRequest& request);
  virtual int AnswerVassalization(CDiplomaticRequest& request);
  virtual int AnswerFosterling(CDiplomaticRequest& request);
  virtual int AnswerMarriage(CDiplomaticRequest& request);
  virtual int AnswerPledgeAllegiance(CDiplomaticRequest& request);
  // A war of a party of this realm was set up: the party (a vassal when asLiege, else the liege) and
  // its enemy. Decides whether this country joins it.
  virtual void ConsiderJoiningWar(CCountry* party, CCountry* enemy, bool asLiege);
  // With a non-zero amount, apply set and a started King: a gain goes into the King's money pool and a
  // loss comes out of it.
  virtual void AdjustKingTreasury(float amount, bool apply);

  // --- Requests and proposals ---
  // Removes and deletes every waiting request that this country sent (one without sender stays).
  void DropRequestsFrom(uint32_t countryId);
  // The requests other countries sent this country that wait for an answer, oldest first.
  const CList<CDiplomaticRequest*>& GetReceivedRequests() const { return receivedRequests_; }
  // The countries recently offered a marriage or an alliance.
  void RememberProposal(uint32_t countryId);
  bool WasProposedTo(uint32_t countryId) const { return recentProposals_.Contains(countryId); }
  const CList<uint32_t>& GetRecentProposals() const { return recentProposals_; }
  // The King, the garrison and the fronts skip their unit handling while this holds; it never does.
  bool IsMilitaryAIHalted() const { return false; }
  CAIKing* GetKing() const { return king_; }
  bool IsEnded() const { return ended_ != 0; }

  // --- Enemies and wars (diplomatic_ai.cpp) ---
  // Chooses the weakest and the worst enemy.
  void ChooseTargets();
  // The war choice against the two targets.
  void ConsiderTargetWars();
  // The title grabs from enemies.
  void GrabEnemyTitles();
  // Grabs titles of the country within the budget; answers what is left of it.
  float GrabTitlesFrom(CCountry& country, float budget);
  // A liege's entry into its vassals' wars.
  void InterveneInRealmWars();
  // War on the nearest vassal of an enemy of another faith.
  void AttackEnemyVassals();

  // --- Family, alliances and intrigue (ai_family.cpp) ---
  // A marriage for the ruler or a close relative at court, to the best of the marriageable women.
  void ArrangeMarriages();
  void SeekAlliance();
  // A pledge of allegiance to the last acceptable stronger lord, in id order.
  void ConsiderPledge();
  // The lord and his first title are acceptable for a pledge.
  bool CanPledgeTo(CCharacter& lord, const CTitle* title);
  // One of the ruler's children of fostering age sent to the best court.
  void OfferFosterling();
  // Revenge for a discovered attempt; at a higher difficulty, strikes at ill-reputed plotters played by
  // a person or by the rebels. At most one attempt is ordered a run.
  void ConsiderAssassinations();
  // The country's ruling family and council in turn, until one attempt is ordered; answers whether one
  // was.
  bool AssassinateIn(CCountry& country);
  bool TryAssassinate(CCharacter& target);

  // --- Titles (ai_titles.cpp) ---
  bool HasTitleToGrant();
  // One county (or a bishopric) to a landless son or an able courtier.
  void GrantCounties();
  // One duchy to the vassal count who sits in it.
  void GrantDuchies();
  bool ChooseRevocation();
  // Asks one vassal to give back a title.
  void RevokeTitles();
  // At most one title of our lands held by a weaker lord.
  void UsurpTitles();
  // At most one vacant de jure title of our lands.
  void ClaimVacantTitles();

  // --- Realm management (ai_realm_management.cpp) ---
  // Runs every day; sets the budget on its own days.
  void AdjustBudget();
  void ChooseResearchFocus();
  // At most one improvement started in the demesne.
  void BuildImprovements();

  // --- Armies and peace (ai_armies.cpp) ---
  // Moves the number of divisions towards the wanted one: one disbanded, or levies and hosts raised.
  void ManageArmies();
  // At most one peace offer in each war of the ruler.
  void ConsiderPeace();

  CCharacter* GetWeakestEnemy() const { return weakestEnemy_; }
  void SetWeakestEnemy(CCharacter* ruler) { weakestEnemy_ = ruler; }
  CCharacter* GetWorstEnemy() const { return worstEnemy_; }
  void SetWorstEnemy(CCharacter* ruler) { worstEnemy_ = ruler; }
  // Set while one of the country's vassal countries is at war, cleared at the next look.
  uint8_t GetVassalWarFlag() const { return vassalWarFlag_; }
  void SetVassalWarFlag(uint8_t flag) { vassalWarFlag_ = flag; }

private:
  // The commanding agent of every unit of the country cleared; with lists, their agent lists emptied.
  void FreeUnitsOfAgents(bool lists);

  CList<uint32_t> recentProposals_;
  CList<CDiplomaticRequest*> receivedRequests_;  // owned
  CCharacter* weakestEnemy_ = nullptr;
  CCharacter* worstEnemy_ = nullptr;
  uint8_t vassalWarFlag_ = 0;
  CAIKing* king_ = nullptr;  // owned
  CObjectId stoppedKing_;    // the King cancelled by ReleaseAgents, until its queued KILL deletes it
  uint8_t ended_ = 0;
};

// What the computer-played country reaches beyond itself. The daily choices hold their service from
// the start (a test may put a recorder in their place); the other slots are filled by their owners, and
// an empty slot is the service absent.
struct CAICountryHooks {
  // The daily diplomatic and realm choices.
  std::function<void(CAICountry&)> dailyChoices = DiplomaticAI;
  // King and garrison (CAIKing::OnTerritoryBlockAdded): the started King finds or makes the General of
  // a block the country gained, then queues an owner-area event. Empty: nothing.
  std::function<void(CAIKing&, CTerritoryBlock*)> territoryBlockAdded;
  // King and garrison (CAIKing::OnTerritoryBlockRemoved): the started King cancels the Generals of a
  // block the country loses. Empty: nothing.
  std::function<void(CAIKing&, CTerritoryBlock*)> territoryBlockRemoved;
};
extern CAICountryHooks g_aiCountryHooks;
inline CAICountryHooks& AICountryHooks() { return g_aiCountryHooks; }

// After GAME_STARTED has been processed on the host or in single play; nothing to do.
void AIGameStarted();
// At shut-down, after every country's computer player has ended: the global agent lists are freed.
void FreeAgentLists();
// Every country's computer player ended, then the agent lists freed (the shut-down's step).
void ReleaseComputerPlayers();
// The country factory's, dissolution's and handlers' slots that the computer players fill.
void FillComputerCountrySlots();
// The realm choices' slots (AIChoiceHooks) filled with the computer-played country's own choices.
void FillRealmChoiceSlots();
