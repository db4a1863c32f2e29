// The movement receiver: marches leg by leg under the host's timing, orders that replace or extend a
// route, blocked armies, retreats ordered in battle, the month's attrition, and a host and a client
// that end a march and a battle alike.

#include "military/movement_receiver.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <vector>

#include "events/create_division_event.h"
#include "events/event_factory.h"
#include "events/simple_event.h"
#include "events/unit_events.h"
#include "map/terrain.h"
#include "platform/message_box.h"
#include "platform/platform.h"
#include "receiver_world.h"
#include "support/fake_network.h"
#include "support/raw_event.h"

namespace {
namespace movement_receiver_test {

namespace {

// Every terrain a tenth: each step between neighbours costs 1 and takes a day.
class Movement : public ReceiverWorld {
protected:
  // The table is loaded after the base class has built the world, whose directory the file is
  // written to.
  Movement() { UseTerrainValue("0.1"); }
  // The terrain table is global and outlasts the test, so its values go back to 0. This runs
  // before the base class is destroyed, while dir still exists.
  ~Movement() override { UseTerrainValue("0"); }

  // Writes a header line and one row for each terrain, all with the same value, then loads the
  // file as the table in force.
  void UseTerrainValue(const char* value) {
    std::string table = "terrain;movement\r\n";
    for (int i = 0; i < TerrainCount; ++i) table += std::string("t;") + value + "\r\n";
    dir.Write("db/terrain.csv", table);
    LoadTerrainTable();
  }

  static std::deque<uint32_t> Path(std::initializer_list<uint32_t> ids) { return std::deque<uint32_t>(ids); }
  // The arrivals still addressed to the receiver: the unit's handle and the province.
  static std::vector<std::pair<CQZEvent*, uint16_t>> Arrivals() {
    std::vector<std::pair<CQZEvent*, uint16_t>> list;
    for (CQZEvent* e : Stored(57))
      if (e->GetHeader().target == MovementReceiverId) {
        CArrivalPayload data;
        // Copied out of the payload bytes, which spares a cast to a type the buffer may not be
        // aligned for.
        std::memcpy(&data, e->GetPayload(), sizeof data);
        list.push_back({e, data.province});
      }
    return list;
  }
  // Several armies can be on the march in one test, so this picks the arrivals whose payload names
  // the given unit.
  static std::vector<std::pair<CQZEvent*, uint16_t>> ArrivalsOf(const CUnit* unit) {
    std::vector<std::pair<CQZEvent*, uint16_t>> list;
    for (const auto& a : Arrivals()) {
      CArrivalPayload data;
      std::memcpy(&data, a.first->GetPayload(), sizeof data);
      if (data.unit == unit->GetId()) list.push_back(a);
    }
    return list;
  }
  // Counts from today, which moves on with each day played: after NextDay the same Later(1) names
  // the following day.
  CDate Later(int days) const {
    CDate d = today;
    d.AddDays(days);
    return d;
  }
};

TEST_F(Movement, AnArmyMarchesLegByLegAndStopsAtTheEndOfItsPath) {
  CUnit* army = Army(fran, 101);
  Order(army, 114);

  // The path leaves out the province the army stands in and lists the steps still to come, here
  // 101 to 104 to 114.
  EXPECT_EQ(army->GetPath(), Path({104, 114}));
  EXPECT_EQ(army->GetStepStartDate(), today);
  EXPECT_EQ(army->GetStoredArrivalDate(), Later(1));
  EXPECT_TRUE(army->HasPendingArrival());
  // Two legs lie ahead but one arrival waits. The next is made when this one is handled.
  ASSERT_EQ(Arrivals().size(), 1u);
  EXPECT_EQ(Arrivals()[0].second, 104);
  EXPECT_EQ(Arrivals()[0].first->GetHeader().dueDate, Later(1));
  EXPECT_EQ(Arrivals()[0].first->sendFlag, 0) << "the arrival stays on the host";

  NextDay();
  EXPECT_EQ(army->GetLocationId(), 104u);
  // The arrival took 104 off the front, leaving the rest of the route.
  EXPECT_EQ(army->GetPath(), Path({114}));
  EXPECT_EQ(army->GetStoredArrivalDate(), Later(1)) << "the next leg leaves the day of the arrival";
  ASSERT_EQ(Arrivals().size(), 1u);
  EXPECT_EQ(Arrivals()[0].second, 114);

  NextDay();
  EXPECT_EQ(army->GetLocationId(), 114u);
  EXPECT_TRUE(army->GetPath().empty());
  EXPECT_FALSE(army->HasPendingArrival());
  EXPECT_TRUE(Arrivals().empty()) << "a path used up starts no further leg";
  EXPECT_EQ(army->GetState(), CUnit::State::Normal);
}

// An arrival already on its way stands for the first step of the path. As long as that step stays
// the same the event is kept with its date, so a new order does not start the day's march again.
// If the step changes, the old arrival goes and another takes its place.
TEST_F(Movement, OrdersReplaceOrExtendTheRouteAndKeepTheArrivalOnlyWhereTheFirstStepStays) {
  struct Case {
    const char* what;
    uint32_t destination;
    uint8_t replace;
    bool retreating;
    std::deque<uint32_t> path;
    int arrivalTo;  // 0: none left
    // Whether the event found after the second order is the very one that was waiting before it.
    bool sameArrival;
  };
  // An army in 104 on its way to 114.
  const std::vector<Case> cases = {
      {"appended", 112, 0, false, {114, 112}, 114, true},
      {"a new route by the same first step", 114, 1, false, {114}, 114, true},
      {"a new route by another first step", 111, 1, false, {111}, 111, false},
      {"stay where it stands", 104, 1, false, {}, 0, false},
      {"a retreating army ordered to stay heads for its retreat", 104, 1, true, {102}, 102, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The armies of earlier cases stay in the world with their own arrivals, which is why the
    // checks go through ArrivalsOf.
    CUnit* army = Army(fran, 104);
    Order(army, 114);
    const CDate arrival = army->GetStoredArrivalDate();
    ASSERT_EQ(ArrivalsOf(army).size(), 1u);
    CQZEvent* first = ArrivalsOf(army)[0].first;
    // Set after the first order, so the army has both a march to 114 and a retreat to 102. The
    // order to stay then ends the march, not the retreat.
    if (c.retreating) army->EnterRetreatMode(102);

    Order(army, c.destination, c.replace);

    EXPECT_EQ(army->GetPath(), c.path);
    EXPECT_EQ(army->GetLocationId(), 104u);
    const std::vector<std::pair<CQZEvent*, uint16_t>> live = ArrivalsOf(army);
    if (c.arrivalTo == 0) {
      EXPECT_TRUE(live.empty());
      EXPECT_FALSE(army->HasPendingArrival());
      continue;
    }
    ASSERT_EQ(live.size(), 1u);
    EXPECT_EQ(live[0].second, c.arrivalTo);
    // Compares pointers, not contents: an equal event made anew would not count as the same
    // arrival.
    EXPECT_EQ(live[0].first == first, c.sameArrival);
    if (c.sameArrival) {
      EXPECT_EQ(army->GetStoredArrivalDate(), arrival);
    }
  }
}

// The date is the earliest day of departure and the travel time is added to it: not before day 5
// and one day on the road gives day 6. A date in the past falls back to today.
TEST_F(Movement, ANotBeforeDateDelaysDepartureAndArrival) {
  CUnit* early = Army(fran, 101);
  CUnit* late = Army(fran, 101);
  Order(early, 104, 1, Later(-3));
  Order(late, 104, 1, Later(5));

  EXPECT_EQ(early->GetStepStartDate(), today) << "a date gone by changes nothing";
  EXPECT_EQ(late->GetStepStartDate(), Later(5));
  EXPECT_EQ(late->GetStoredArrivalDate(), Later(6));
  Days(1);
  EXPECT_EQ(early->GetLocationId(), 104u);
  // Five days in all, the day the late army sets out, so it still stands in 101.
  Days(4);
  EXPECT_EQ(late->GetLocationId(), 101u);
  Days(1);
  EXPECT_EQ(late->GetLocationId(), 104u);
}

TEST_F(Movement, ALegThatCostsNothingStillTakesADay) {
  // A cost of 0 would give 0 days, and the army would arrive on the day of its order. TravelDays
  // answers at least 1.
  UseTerrainValue("0");
  CUnit* army = Army(fran, 101);
  EXPECT_EQ(GetMovementReceiver()->TravelDays(army, 101, 104), 1);
  Order(army, 104);
  EXPECT_EQ(army->GetStoredArrivalDate(), Later(1));
  EXPECT_EQ(army->GetLocationId(), 101u) << "not there the same day";
  NextDay();
  EXPECT_EQ(army->GetLocationId(), 104u);
}

TEST_F(Movement, AnOrderInBattleIsARetreatToTheArmysOwnChoice) {
  CUnit* frank = Army(fran, 103);
  CUnit* flemish = Army(flan, 103);
  CCombat* combat = Battle(103, {frank}, {flemish});
  // Kept before the order, because the battle may be gone afterwards and a pointer to it could not
  // be used then.
  const CObjectId id = combat->GetId();

  // An army in battle cannot march. The order takes it out of the battle and sends it to a retreat
  // province that it picks itself, so the 122 asked for is not used.
  Order(flemish, 122);

  EXPECT_EQ(flemish->GetPath(), Path({121})) << "not the way to 122";
  EXPECT_TRUE(flemish->IsRetreating());
  EXPECT_FALSE(flemish->IsInCombat());
  EXPECT_EQ(CCombat::Find(id), nullptr) << "left alone, the attackers won and the battle is gone";
  NextDay();
  EXPECT_EQ(flemish->GetLocationId(), 121u);
  EXPECT_EQ(frank->GetLocationId(), 103u);
}

// Whether an army may enter is asked again when it arrives, not just when the order is given. A
// refused army stays where it is and loses its path. One that is retreating and finds no other way
// out is deleted by its country.
TEST_F(Movement, AnArmyThatMayNotEnterStopsAndARetreatingOneWithNowhereToGoIsLost) {
  CUnit* frank = Army(fran, 103);
  Order(frank, 121);
  ASSERT_EQ(frank->GetPath(), Path({121}));
  // Flanders, at peace and of another faith, closes its land.
  AtPeace(fran, flan);
  flanders->religion = 2;
  NextDay();
  EXPECT_EQ(frank->GetLocationId(), 103u);
  EXPECT_TRUE(frank->GetPath().empty());
  EXPECT_TRUE(Arrivals().empty());

  auto* raiders = Make<FieldCountry>(1300);
  AtWar(raiders, fran);
  CUnit* cornered = Army(raiders, 122);
  cornered->EnterRetreatMode(121);
  // The only step of the retreat now belongs to the raiders' enemy, which leaves the army in 122
  // with nowhere to go.
  GetProvince(121)->SetControllerRecord(fran);
  GetMovementReceiver()->HandleBlockedUnit(cornered);
  EXPECT_EQ(raiders->deletedUnits, std::vector<CObjectId>{cornered->GetId()});

  CUnit* standing = Army(fran, 104);
  GetMovementReceiver()->HandleBlockedUnit(standing);
  EXPECT_EQ(GetScheduler().TotalCount(), 0u) << "an army without a path is left alone";
  // Gives 121 back to its former controller.
  GetProvince(121)->SetControllerRecord(flan);
}

// One army for each rule: plain losses, a reduced share, less than one man, home ground, no
// divisions at all, and both kinds in a battle. They share one month, so the test also shows that
// they do not disturb each other.
TEST_F(Movement, TheMonthsAttritionSparesMongolsAndBattlesAndDisbandsEmptyArmies) {
  auto* plain = Make<FieldCountry>(1300);
  auto* mongols = Make<FieldCountry>(1347);
  ASSERT_TRUE(mongols->IsMongol());
  fran->budget[4] = 1.0f;
  AtWar(plain, fran);
  CUnit* marching = Army(plain, 114, {1000});
  CUnit* horde = Army(mongols, 114, {1000});
  // Half a man is below the one man that a division needs, so this division dies in the month's
  // run.
  CUnit* dwindling = Army(plain, 113, {0.5f});
  CUnit* homeGuard = Army(fran, 101, {100});
  CUnit* hollow = Army(fran, 101, {});
  CUnit* fighting = Army(plain, 112, {1000});
  // It has no divisions and would be disbanded like the hollow army at home, were it not in the
  // battle.
  CUnit* fightingHollow = Army(plain, 112, {});
  CUnit* defender = Army(fran, 112, {1000});
  Battle(112, {fighting, fightingHollow}, {defender});
  // The expected losses are worked out from the same fraction that the armies report. It has to be
  // above 0, or the comparisons further down would prove nothing.
  const float a = marching->GetAttrition(marching->GetLocation());
  const float m = horde->GetAttrition(horde->GetLocation());
  ASSERT_GT(a, 0.0f);
  ASSERT_GT(m, 0.0f);
  ASSERT_LE(homeGuard->GetAttrition(homeGuard->GetLocation()), 0.0f) << "no attrition at home";
  // Kept before the month runs, since the army has no division left to ask afterwards.
  const CObjectId tinyDivision = dwindling->GetDivisions().Begin().GetElement()->GetId();

  EXPECT_EQ(RunEvent(std::make_unique<CSimpleEvent>(_CQZEVT_TIMER_MONTH_, MovementReceiverId)), 0);

  std::map<uint32_t, float> losses;  // militia lost, by the division's handle
  for (CQZEvent* e : Stored(_CQZEVT_DIVISION_LOSSES_)) {
    CDivisionLossesPayload data;
    std::memcpy(&data, e->GetPayload(), sizeof data);
    EXPECT_EQ(e->sendFlag, 1) << "broadcast";
    EXPECT_EQ(data.moraleLoss, 0.0f);
    // A loss event is addressed to the division and not to its army, so its target names who lost
    // the men.
    losses[e->GetHeader().target.id] = data.losses[TroopMilitia];
  }
  const auto lossOf = [&](CUnit* u) {
    const uint32_t d = u->GetDivisions().Begin().GetElement()->GetId().id;
    // -1 means that no event was sent, which keeps it apart from an event with a loss of 0.
    return losses.count(d) ? losses[d] : -1.0f;
  };
  EXPECT_FLOAT_EQ(lossOf(marching), 1000.0f * a);
  EXPECT_FLOAT_EQ(lossOf(horde), 1000.0f * (m * float(1.0 / 3.0))) << "a third of the fraction";
  EXPECT_EQ(lossOf(homeGuard), -1.0f) << "nothing lost where attrition is 0";
  EXPECT_EQ(lossOf(fighting), -1.0f);
  EXPECT_EQ(lossOf(defender), -1.0f);
  EXPECT_TRUE(losses.count(tinyDivision.id)) << "its losses go out before it dies";
  EXPECT_EQ(plain->killed, std::vector<CObjectId>{tinyDivision}) << "less than one man left";
  EXPECT_EQ(dwindling->GetDivisionCount(), 0);

  std::vector<CObjectId> disbanded;
  for (CQZEvent* e : Stored(_CQZEVT_REQUEST_DISBAND_UNIT_)) {
    CObjectId unit;
    // The unit's handle follows the 20-byte header of the request.
    std::memcpy(&unit, e->GetPayload() + 20, sizeof unit);
    disbanded.push_back(unit);
  }
  // The army whose last division died this month is disbanded in the same run as the one that was
  // empty before it.
  EXPECT_EQ(disbanded, (std::vector<CObjectId>{hollow->GetId(), dwindling->GetId()}))
      << "in country order; fighting armies are not disbanded";
}

// Each case spoils one thing: a size below what the event needs (40 for an order, 32 for an
// arrival, 28 for the way home), a province outside 1 to 1003, a flag other than 0 or 1, or a
// handle that names no unit. The handler still answers 0, and neither the army nor the queue
// changes.
TEST_F(Movement, DamagedOrdersAndArrivalsChangeNothing) {
  CUnit* army = Army(fran, 101);
  const CObjectId nobody(ObjectKind::RunTimeBase, 9999);
  struct Case {
    const char* what;
    uint32_t type;
    uint16_t size;
    CObjectId unit;
    uint16_t province;  // at 28
    uint8_t replace;    // at 30
  };
  const CObjectId id = army->GetId();
  for (const Case& c :
       {Case{"short order", 50, 39, id, 104, 1}, Case{"order to province 0", 50, 40, id, 0, 1},
        Case{"order off the map", 50, 40, id, 1004, 1}, Case{"order far off", 50, 40, id, 65535, 0},
        Case{"replace 2", 50, 40, id, 104, 2}, Case{"order for nobody", 50, 40, nobody, 104, 1},
        Case{"order onto the ocean", 50, 40, id, 901, 1}, Case{"short arrival", 57, 29, id, 104, 0},
        Case{"arrival in province 0", 57, 32, id, 0, 0}, Case{"arrival off the map", 57, 32, id, 1004, 0},
        Case{"arrival for nobody", 57, 32, nobody, 104, 0}, Case{"header-only way home", 54, 20, id, 0, 0},
        Case{"way home, short", 54, 27, id, 0, 0}, Case{"way home from where it may stay", 54, 28, id, 0, 0}}) {
    SCOPED_TRACE(c.what);
    RawEvent event(c.type, c.size, MovementReceiverId);
    // Fields are written only where the size has room for them, since a short event's buffer ends
    // before the later offsets.
    if (c.size >= 28) event.PutId(20, c.unit);
    if (c.size >= 30) event.PutU16(28, c.province);
    if (c.size >= 31) event.GetPayload()[30] = c.replace;
    EXPECT_EQ(GetMovementReceiver()->HandleEvent(event), 0);
    EXPECT_EQ(army->GetLocationId(), 101u);
    EXPECT_TRUE(army->GetPath().empty());
    EXPECT_EQ(GetScheduler().TotalCount(), 0u);
  }
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 0);

  SCOPED_TRACE("a fleet in the strait its enemy closes is put home only with the handle");
  // With Flanders in control of 496 the fleet of FRAN may not stay in 947, and that is what makes
  // it need a way home.
  GetProvince(496)->SetControllerRecord(flan);
  fran->capital = 101;
  CUnit* fleet = Army(fran, 947);
  ASSERT_FALSE(fleet->MayEnter(fleet->GetLocation()));
  RawEvent headerOnly(_CQZEVT_GOTO_FRIENDLY_PROVINCE_, 20, MovementReceiverId);
  GetMovementReceiver()->HandleEvent(headerOnly);
  // Without a handle the event names no unit, so the fleet stays although it may not be there.
  EXPECT_EQ(fleet->GetLocationId(), 947u);
  RawEvent withHandle(_CQZEVT_GOTO_FRIENDLY_PROVINCE_, 28, MovementReceiverId);
  withHandle.PutId(20, fleet->GetId());
  // As the host of a live session this machine also has to tell the others, which the outgoing
  // count checks.
  EventHooks().sessionExists = [] { return true; };
  EventHooks().sessionActive = [] { return true; };
  EventHooks().sessionIsHost = [] { return true; };
  GetMovementReceiver()->HandleEvent(withHandle);
  EXPECT_EQ(fleet->GetLocationId(), 101u);
  EXPECT_TRUE(GetProvince(101)->GetUnits().Contains(fleet));
  EXPECT_EQ(GetScheduler().NetworkOutCount(), 1u) << "the clients put it there too";
  GetProvince(496)->SetControllerRecord(nullptr);
}

// One machine of a session playing the march: FRAN's army from 102 to 103, where a Flemish army
// stands, and on to 114; the Flemish army is ordered away on the first day of the battle.
class SessionMarch : public Movement {
public:
  // The machine is chosen before the armies are made. Both machines make them in the same order,
  // so the handles in the host's messages name the same armies on the client.
  SessionMarch(FakeNetwork::Machine& machine, uint32_t hostPlayer) {
    FakeNetwork::Use(machine);
    EventHooks().sessionHostPlayer = [hostPlayer] { return hostPlayer; };
    frank = Army(fran, 102);
    flemish = Army(flan, 103);
  }
  // A test fixture is abstract until it has a body. An empty one lets the test create this world
  // as a plain object, once for each machine.
  void TestBody() override {}
  using ReceiverWorld::Combats;
  using ReceiverWorld::Stored;

  // The host's side: the orders and the days, every message flushed to the session as it goes.
  void Play() {
    Order(frank, 103);
    // Replace 0 adds 114 behind 103, so the army still has a step to go after the battle.
    Order(frank, 114, 0);
    Flush();
    NextDay();  // into 103: battle
    Flush();
    EXPECT_TRUE(frank->IsInCombat());
    // An order in battle counts as a retreat. It leaves the other army alone on the field, so that
    // one can march on the next day.
    Order(flemish, 121);
    Flush();
    NextDay();
    Flush();
  }
  // Sends what the scheduler has collected for the network. Called after each step, so the
  // client's messages keep the order in which things happened.
  void Flush() { GetScheduler().FlushNetworkOut(); }

  // The part of the world that both machines must agree on. The comparison is by member, so a
  // difference in any one of them fails the test.
  struct Positions {
    uint32_t frank, flemish;
    size_t frankPath, flemishPath;
    bool frankFighting, flemishFighting;
    bool operator==(const Positions&) const = default;
  };
  Positions Now() const {
    return {frank->GetLocationId(),    flemish->GetLocationId(), frank->GetPath().size(),
            flemish->GetPath().size(), frank->IsInCombat(),      flemish->IsInCombat()};
  }

  CUnit* frank = nullptr;
  CUnit* flemish = nullptr;
};

// The scheduler, hooks and provinces are global, so one process holds one world at a time. The
// host plays its march to the end and is destroyed, and then the client's world is built and fed
// the messages left in its inbox. The network is declared outside both scopes and carries them
// across.
TEST(SessionMarchTest, AHostAndAClientEndAMarchAndABattleWithTheSameArmyPositions) {
  FakeNetwork network;
  FakeNetwork::Machine& host = network.Join(true);
  FakeNetwork::Machine& client = network.Join(false);
  SessionMarch::Positions onHost{};
  {
    SessionMarch world(host, host.OwnPlayerId());
    world.Play();
    onHost = world.Now();
    EXPECT_EQ(onHost, (SessionMarch::Positions{114, 121, 0, 0, false, false}))
        << "the winner marched on to 114, the beaten army reached its retreat";
  }
  ASSERT_FALSE(client.inbox.empty());
  for (const auto& message : client.inbox) {
    CNetMessage copy;
    // An inbox entry holds the sender first and the bytes second, and Attach takes them the other
    // way round.
    ASSERT_TRUE(copy.Attach(message.second.data(), message.second.size(), message.first));
    EXPECT_NE(copy.GetType(), 57u) << "arrivals never leave the host";
  }
  {
    SessionMarch world(client, host.OwnPlayerId());
    ReceiveEventMessages(client);
    // The client plays no days of its own. Whatever it reaches comes from the host's messages, run
    // here until the queue is empty.
    GetScheduler().Drain();
    EXPECT_EQ(world.Now(), onHost);
    EXPECT_TRUE(GetProvince(114)->GetUnits().Contains(world.frank));
    EXPECT_TRUE(GetProvince(121)->GetUnits().Contains(world.flemish));
    EXPECT_TRUE(world.Combats(103).empty());
    EXPECT_TRUE(world.Stored(57).empty()) << "a client schedules no arrival";
  }
}

}  // namespace

}  // namespace movement_receiver_test
}  // namespace
