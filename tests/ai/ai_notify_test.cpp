// The notification hooks: which agents hear of units, battles and provinces, and in what order.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai/ai_country.h"
#include "ai/ai_king.h"
#include "ai/ai_notify.h"
#include "ai_world.h"
#include "country/country_handler_hooks.h"
#include "country/country_hooks.h"
#include "map/map_hooks.h"
#include "military/military_hooks.h"

namespace {
namespace ai_notify_test {

namespace {

// An agent that notes every notice it gets, by its name, into a log it shares with the others.
class ListeningAgent : public CAIAgent {
public:
  ListeningAgent(CCountry* country, std::string name, std::vector<std::string>* log)
      : CAIAgent(country), name_(std::move(name)), log_(log) {}
  CAIAgent* GetKing() override { return nullptr; }
  CUnitList* GetCommandedUnits() override { return &units; }
  // Notes the call before taking the unit. A test that calls TakeUnit itself therefore gives the
  // agent a unit without an "assign" in the log.
  bool AssignUnit(CUnit* unit) override {
    Note("assign");
    return TakeUnit(unit);
  }
  void ReleaseUnit(CUnit* unit) override {
    Note("release");
    units.Remove(unit);
  }
  void OnUnitMoved(CUnit*) override { Note("moved"); }
  void OnUnitStopped(CUnit*) override { Note("stopped"); }
  void OnUnitArrived(CUnit*) override { Note("arrived"); }
  void OnUnitDeleted(CUnit*) override { Note("deleted"); }
  void OnProvinceTaken(CCountry*, CProvince*) override { Note("taken"); }
  void OnProvinceControlChanged(CCountry*, CProvince*) override { Note("control"); }
  // The note comes first, so the log keeps this call even when the callback takes the agent off
  // the list in the middle of the walk.
  void OnRebelArmyCreated(CProvince*) override {
    Note("rebels");
    if (onRebels) onRebels();
  }

  CUnitList units;
  std::function<void()> onRebels;

private:
  void Note(const char* what) { log_->push_back(name_ + " " + what); }
  std::string name_;
  // Borrowed from the fixture and shared by its listeners, so the order of the entries is the
  // order of the calls across agents.
  std::vector<std::string>* log_;
};

// Fills the hook slots before each test and puts default tables back after it. The tables are
// reached through global functions, so a slot left filled would carry over into the next test.
class Notifications : public AIWorld {
protected:
  Notifications() { FillNotificationSlots(); }
  ~Notifications() override {
    CountryHooks() = CCountryHooks();
    CountryHandlerHooks() = CCountryHandlerHooks();
    MapHooks() = CMapHooks();
    MilitaryHooks() = CMilitaryHooks();
    AICountryHooks() = CAICountryHooks();
  }
  // Registering with false adds at the tail, so listeners on one list hear a notice in the order
  // in which they were made here.
  ListeningAgent* Listener(const std::string& name, std::initializer_list<int32_t> lists = {}) {
    auto* agent = Agent<ListeningAgent>(nullptr, fran, name, &log);
    for (int32_t list : lists) agent->RegisterInList(list, false);
    return agent;
  }
  void BecomeClient() {
    EventHooks().sessionExists = [] { return true; };
    EventHooks().sessionActive = [] { return true; };
    EventHooks().sessionIsHost = [] { return false; };
  }
  // Counts blanked entries too, which is how a test sees that an agent has left while its node is
  // still linked.
  static size_t Entries(int32_t list) { return AIAgentList(list).Count(); }
  // Goes through the country's own CreateUnit, so a rebel notice in the log comes from the
  // creation itself. The country is a parameter because one test also needs an army that is not a
  // rebel one.
  CUnit* NewRebelArmy(uint32_t country, uint32_t province) {
    CObjectId id;
    NewDynamicId(id);
    return Countries[country]->CreateUnit(province, id, NullObjectId);
  }

  std::vector<std::string> log;
};

TEST_F(Notifications, ADeletedArmyIsReleasedByItsAgentOnceAndReachesOnlyList6) {
  ListeningAgent* garrison = Listener("garrison");
  Listener("six", {6});
  Listener("four", {4});
  CUnit* army = Army(fran, 101);
  garrison->TakeUnit(army);
  fran->DeleteUnit(army->GetId());
  // The agent lets go of the army before the list is told, and the listener on list 4 adds no
  // line.
  EXPECT_EQ(log, (std::vector<std::string>{"garrison release", "six deleted"}));
  EXPECT_FALSE(garrison->units.Contains(army));
  // The army is still allocated after DeleteUnit, and the test frees it by hand. The queued event
  // has to go first, or it would outlast the army it names.
  GetScheduler().Clear();  // its KILL
  delete army;
}

TEST_F(Notifications, AFinishedUnitGoesToItsAgentThenList4AndWithoutAgentToTheStartedKing) {
  ListeningAgent* own = Listener("own");
  Listener("four", {4});
  CUnit* army = Army(fran, 101);
  own->TakeUnit(army);
  NotifyUnitFinished(army);
  EXPECT_EQ(log, (std::vector<std::string>{"own assign", "own arrived", "four arrived"}));

  // A computer-played owner: the unit without agent goes to its King once the King has started.
  auto* computer = Make<CAICountry>(1300);
  CUnit* stray = Army(computer, 101);
  log.clear();
  // The King exists but has not started, so the unit stays without an agent and only the list is
  // told.
  NotifyUnitFinished(stray);
  EXPECT_EQ(log, std::vector<std::string>{"four arrived"});
  EXPECT_EQ(stray->GetAgent(), nullptr);
  computer->GetKing()->Start();
  NotifyUnitFinished(stray);
  EXPECT_EQ(stray->GetAgent(), computer->GetKing());
  computer->StopAgents();
}

TEST_F(Notifications, AnAgentLeavingList20BetweenTwoRebelArmiesIsNotCalledAgainAndItsEntryGoes) {
  ListeningAgent* first = Listener("first", {20});
  ListeningAgent* second = Listener("second", {20});
  // Leaves the list from inside the walk over it. Unlinking the node at that moment would pull it
  // from under the walk, so it is only blanked.
  first->onRebels = [first] { first->UnregisterFromList(20); };
  NewRebelArmy(realm::REBE, 101);
  EXPECT_EQ(log, (std::vector<std::string>{"first rebels", "second rebels"}));
  EXPECT_EQ(Entries(20), 2u);  // blanked during the walk, dropped by the next
  log.clear();
  NewRebelArmy(realm::REBE, 102);
  EXPECT_EQ(log, std::vector<std::string>{"second rebels"});
  EXPECT_EQ(Entries(20), 1u);
  EXPECT_EQ(AIAgentList(20).Begin().GetElement(), second);

  // Other countries' armies reach nobody through list 20.
  log.clear();
  NewRebelArmy(realm::FLAN, 121);
  EXPECT_EQ(log, std::vector<std::string>{});
}

// One listener stands on all seven lists, so a notice given twice would show as an extra line. The
// hook names can mislead: tellOccupation leads to "taken", while provinceTaken leads to "control".
TEST_F(Notifications, EachListHearsItsOwnNewsAndAClientHearsNothing) {
  Listener("all", {0, 2, 4, 6, 18, 19, 20});
  CUnit* army = Army(fran, 101);
  CProvince* province = GetProvince(101);
  const auto tellAll = [&] {
    UnitHooks().notifyAgents(0, army);
    UnitHooks().notifyAgents(2, army);
    MapHooks().tellOccupation(fran, province);
    CountryHandlerHooks().provinceTaken(*flan, *province);
    CountryHandlerHooks().notifyRebelProvince(*province);
    CountryHooks().forgetUnit(army);
  };
  tellAll();
  EXPECT_EQ(log, (std::vector<std::string>{"all moved", "all stopped", "all taken", "all control", "all rebels",
                                           "all deleted"}));
  log.clear();
  BecomeClient();
  tellAll();
  // Called apart from tellAll because it answers to list 4. The listener stands there too and
  // would log "arrived" if a client were told.
  NotifyUnitFinished(army);
  EXPECT_TRUE(log.empty());
}

}  // namespace

}  // namespace ai_notify_test
}  // namespace
