// The computer-played country: its slots, the requests it answers and its daily step.
#include "ai/ai_country.h"

#include <unordered_set>
#include <vector>

#include "ai/ai_agent.h"
#include "ai/ai_choice_hooks.h"
#include "ai/ai_garrison.h"
#include "ai/ai_king.h"
#include "ai/ai_object.h"
#include "ai/diplomatic_ai.h"
#include "app/game_hooks.h"
#include "character/character.h"
#include "core/registry.h"
#include "core/unsaved_objects.h"
#include "country/country_handler_hooks.h"
#include "country/country_hooks.h"
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/qz_event.h"
#include "events/scheduler.h"
#include "military/diplomatic_request.h"
#include "military/unit.h"
#include "platform/random.h"

namespace {

// A request whose answer date is fewer days away than this is answered whatever the draw.
constexpr int32_t ForcedAnswerDays = 3;

// The computer players whose list of received requests has had one added since it was last seen empty.
// The day looks here first, so that the many with none do not fetch their list, which stands past the
// country's record on lines nothing else of the day reads. (Never freed: countries may outlive it.)
std::unordered_set<const CAICountry*>& WithRequests() {
  static auto* players = new std::unordered_set<const CAICountry*>;
  return *players;
}

}  // namespace

// Made before every other static object, so that their initialisers may fill its slots.
__attribute__((init_priority(101))) CAICountryHooks g_aiCountryHooks;

CAICountry::CAICountry() {
  king_ = new CAIKing(this);
  king_->RegisterNew();
}

CAICountry::~CAICountry() {
  WithRequests().erase(this);
  delete king_;
  king_ = nullptr;
  // Agents cancelled just before the country goes (dissolution stops the King first) wait for their
  // KILL; they point at the country and its units, so they go now and their KILL finds nobody.
  std::vector<CObjectId> waiting;
  GetScheduler().ForEach([this, &waiting](CQZEvent& event) {
    if (event.GetType() != _CQZEVT_KILL_) return;
    const auto* agent = dynamic_cast<const CAIAgent*>(FindDynamicObject(event.GetHeader().target));
    if (!agent || agent->GetCountry() != this) return;
    waiting.push_back(event.GetHeader().target);
    event.GetHeader().target = NullObjectId;
  });
  // One by one: an agent deleted first may take others with it.
  for (const CObjectId& id : waiting) delete dynamic_cast<CAIAgent*>(FindDynamicObject(id));
  DeleteAll(receivedRequests_);
  recentProposals_.RemoveAll();
}

void CAICountry::FreeUnitsOfAgents(bool lists) {
  for (auto it = GetUnits().Begin(); !it.IsEnd(); it.PostIncrement()) {
    CUnit* unit = it.GetElement();
    if (lists) {
      const std::vector<CAIAgent*> watchers = unit->GetWatchers();
      for (CAIAgent* agent : watchers) unit->RemoveWatcher(agent);
    }
    unit->SetAgent(nullptr);
  }
}

void CAICountry::ReleaseAgents() {
  // The King kills itself through a queued KILL; from here on the country runs without it.
  if (king_) king_->Cancel();
  king_ = nullptr;
  FreeUnitsOfAgents(false);
}

int CAICountry::ActivateAgents() {
  if (king_ && !king_->IsStarted()) {
    king_->Start();
    ChooseTargets();
  }
  return CCountry::ActivateAgents();
}

int CAICountry::StopAgents() {
  ended_ = 1;
  delete king_;
  king_ = nullptr;
  FreeUnitsOfAgents(true);
  return 0;
}

int CAICountry::OnDiplomaticRequest(std::unique_ptr<CDiplomaticRequest> request) {
  CCountry::OnDiplomaticRequest(nullptr);
  if (!request) return 3;
  if (request->IsValid() && request->MustAccept()) {
    request->SendResponse(1);
    return 3;
  }
  receivedRequests_.AddTail(request.release());
  WithRequests().insert(this);
  return 0;
}

int CAICountry::DeleteUnit(const CObjectId& unit) {
  const int result = CCountry::DeleteUnit(unit);
  if (king_)
    if (auto* found = dynamic_cast<CUnit*>(FindDynamicObject(unit)))
      if (CUnitList* commanded = king_->GetCommandedUnits()) commanded->Remove(found);
  return result;
}

void CAICountry::TrackObject(CTerritoryBlock* block) {
  const auto& added = AICountryHooks().territoryBlockAdded;
  if (HasKing() && king_->IsStarted() && added) added(*king_, block);
  CCountry::TrackObject(block);
}

void CAICountry::UntrackObject(CTerritoryBlock* block) {
  const auto& removed = AICountryHooks().territoryBlockRemoved;
  if (HasKing() && king_->IsStarted() && removed) removed(*king_, block);
  CCountry::UntrackObject(block);
}

int CAICountry::OnDiplomaticEvent(CQZEvent&) { return 3; }

int CAICountry::TimerDay(CQZEvent& event) {
  // A realm without a ruler has nobody to choose.
  if (IsRealCountry(GetCountryId()) && GetRuler())
    if (const auto& choices = AICountryHooks().dailyChoices; choices) choices(*this);

  // Requests dropped while one is answered (a sender dissolved meanwhile) are only marked during the
  // walk, and were deleted by whoever dropped them.
  if (WithRequests().contains(this)) {
    {
      const int32_t today = EventHooks().Today().ToDayNumber();
      CListWalk<CDiplomaticRequest*> walk(receivedRequests_);
      for (auto it = receivedRequests_.Begin(); !it.IsEnd();) {
        const auto at = it.PostIncrement();
        if (at.GetNode()->deleted) continue;
        CDiplomaticRequest* request = at.GetElement();
        if (!request->IsValid()) continue;
        const bool forced = request->GetAnswerDate().ToDayNumber() - today < ForcedAnswerDays;
        const int32_t r = GameRandom().Next() % 100;
        // Without a ruler the diplomacy counts as 0: only forced answers are given.
        const int32_t diplomacy = GetRuler() ? GetRuler()->GetAttributes().GetDiplomacy() : 0;
        if (r < diplomacy || forced) {
          // Out of the list before it is asked, so that nothing the answer sets off finds it there.
          receivedRequests_.RemoveNode(at);
          std::unique_ptr<CDiplomaticRequest> answered(request);
          answered->AskRecipient(*this);
        }
      }
    }
    // The walk's end has purged what it marked.
    if (receivedRequests_.IsEmpty()) WithRequests().erase(this);
  }
  return CCountry::TimerDay(event);
}

int CAICountry::OnSwitchAllegiance(CQZEvent& event) {
  CCountry::OnSwitchAllegiance(event);
  return 3;
}

void CAICountry::OnVassalWar(CCountry* vassal, CCountry* enemy) { ConsiderJoiningWar(vassal, enemy, true); }

void CAICountry::OnVassalWarAlt(CCountry* party, CCountry* enemy) { ConsiderJoiningWar(party, enemy, false); }

void CAICountry::AdjustKingTreasury(float amount, bool apply) {
  if (amount == 0.0f || !apply || !king_ || !king_->IsStarted()) return;
  if (amount > 0.0f)
    king_->AddPool(0, amount);
  else
    king_->TakePool(0, -amount);
}

void CAICountry::DropRequestsFrom(uint32_t countryId) {
  for (auto it = receivedRequests_.Begin(); !it.IsEnd();) {
    const auto at = it.PostIncrement();
    if (at.GetNode()->deleted) continue;
    CDiplomaticRequest* request = at.GetElement();
    const CCountry* sender = request->GetSender();
    if (!sender || sender->GetCountryId() != countryId) continue;
    receivedRequests_.RemoveNode(at);
    delete request;
  }
}

void CAICountry::RememberProposal(uint32_t countryId) {
  recentProposals_.AddTail(countryId);
  while (recentProposals_.Count() > MaxRecentProposals) recentProposals_.RemoveNode(recentProposals_.Begin());
}

// --- Free functions ---

void AIGameStarted() {}

void FreeAgentLists() { ClearAgentLists(); }

void ReleaseComputerPlayers() {
  CAIAgent::DeleteAll([] {
    for (uint32_t id = 0; id < CountryTagCount; ++id)
      if (CCountry* country = Countries[id]) country->StopAgents();
  });
  FreeAgentLists();
}

void FillRealmChoiceSlots() {
  CAIChoiceHooks& hooks = AIChoiceHooks();
  hooks.adjustBudget = [](CAICountry& c) { c.AdjustBudget(); };
  hooks.buildImprovements = [](CAICountry& c) { c.BuildImprovements(); };
  hooks.chooseResearchFocus = [](CAICountry& c) { c.ChooseResearchFocus(); };
  hooks.arrangeMarriages = [](CAICountry& c) { c.ArrangeMarriages(); };
  hooks.seekAlliance = [](CAICountry& c) { c.SeekAlliance(); };
  hooks.considerAssassinations = [](CAICountry& c) { c.ConsiderAssassinations(); };
  hooks.considerPledge = [](CAICountry& c) { c.ConsiderPledge(); };
  hooks.offerFosterling = [](CAICountry& c) { c.OfferFosterling(); };
  hooks.usurpTitles = [](CAICountry& c) { c.UsurpTitles(); };
  hooks.claimVacantTitles = [](CAICountry& c) { c.ClaimVacantTitles(); };
  hooks.chooseRevocation = [](CAICountry& c) { return c.ChooseRevocation(); };
  hooks.revokeTitles = [](CAICountry& c) { c.RevokeTitles(); };
  hooks.hasTitleToGrant = [](CAICountry& c) { return c.HasTitleToGrant(); };
  hooks.grantCounties = [](CAICountry& c) { c.GrantCounties(); };
  hooks.grantDuchies = [](CAICountry& c) { c.GrantDuchies(); };
  hooks.manageArmies = [](CAICountry& c) { c.ManageArmies(); };
  hooks.considerPeace = [](CAICountry& c) { c.ConsiderPeace(); };
}

void FillComputerCountrySlots() {
  FillRealmChoiceSlots();
  FillGarrisonSlots();
  FillKingSlots();
  FillFrontSlots();
  FillPoolSlots();
  CCountryHooks& country = CountryHooks();
  country.makeComputerCountry = [] { return std::make_unique<CAICountry>(); };
  country.forgetCountry = [](CCountry& player, uint32_t countryId) {
    if (auto* computer = dynamic_cast<CAICountry*>(&player)) computer->DropRequestsFrom(countryId);
  };
  CountryHandlerHooks().replaceReceivedRequests = [](CCountry& player, uint32_t oldId, uint32_t newId) {
    if (auto* computer = dynamic_cast<CAICountry*>(&player))
      for (auto it = computer->GetReceivedRequests().Begin(); !it.IsEnd(); it.PostIncrement())
        it.GetElement()->ReplaceCountry(oldId, newId);
  };
  GameHooks().releaseComputerPlayers = ReleaseComputerPlayers;
  GameHooks().computerPlayersStarted = AIGameStarted;
  // Agents and plans are made anew for every game read; a saved game's handles leave them out.
  SetUnsavedObjectTest([](const CObjectId& id) { return dynamic_cast<CAIObject*>(FindDynamicObject(id)) != nullptr; });
}
