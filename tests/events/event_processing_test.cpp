/*
 * Runs events through Process and checks who receives them, in which order, what is returned, and
 * what reaches the network and the debug log. Chain fills the broadcast hooks with receivers that
 * write their names into a shared log and answer from a map, so a test steers the path by changing
 * answers and state flags. Targets registers receivers for the different kinds of handle and sends
 * to single targets. In between, tests cover the network copy, which is taken before delivery, the
 * wire form of a message, and the animation tick, which has a path of its own.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/named_object.h"
#include "core/object_id.h"
#include "core/owning_list.h"
#include "core/registry.h"
#include "core/switches.h"
#include "event_system.h"
#include "events/animation_tick_event.h"
#include "events/chat_event.h"
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/net_message.h"
#include "events/record_event.h"
#include "events/scheduler.h"
#include "events/simple_event.h"
#include "events/unit_path_event.h"
#include "events/value_event.h"
#include "support/temp_dir.h"

namespace {
namespace event_processing_test {

namespace {

using Log = std::vector<std::string>;

// Holds references to the fixture's log and to one entry of its answers, so a test can change the
// answer after the country has been made. Both must outlive the country.
class Country : public CNamedObject {
public:
  Country(std::string name, Log& log, int& answer) : name_(std::move(name)), log_(log), answer_(answer) {}
  int HandleEvent(CQZEvent&) override {
    log_.push_back(name_);
    return answer_;
  }

private:
  std::string name_;
  Log& log_;
  int& answer_;
};

// Every receiver of the broadcast chain writes its name and answers what answers[name] holds.
class Chain : public EventSystem {
protected:
  void SetUp() override {
    CEventHooks& hooks = EventHooks();
    // Builds a hook that logs its name and looks its answer up at each call. A name without an
    // entry gets one with 0, so a receiver lets the event pass unless a test says otherwise.
    auto slot = [this](const char* name) {
      return [this, name](CQZEvent&) {
        log.push_back(name);
        return answers[name];
      };
    };
    hooks.inGameMenu = slot("menu");
    hooks.gameWinner = slot("winner");
    hooks.frontEndUpdate = slot("frontEnd");
    hooks.clockHandler = slot("clock");
    hooks.gameHandler = slot("game");
    hooks.routerHandler = slot("router");
    hooks.sessionHandler = slot("session");
    hooks.mapView = slot("map");
    hooks.globalState = slot("globals");
    hooks.screenRoot = slot("screen");
    hooks.eventDatabase = slot("database");
    hooks.eventManager = slot("manager");
    hooks.crusade = slot("crusade");
    hooks.papacy = slot("papacy");
    hooks.characters = [this](CQZEvent&) { log.push_back("characters"); };
    hooks.countries = &countries;
    // The state hooks read the members at call time, so a flag changed during a broadcast can
    // still count for the steps after it.
    hooks.inGameMenuOpen = [this] { return menuOpen; };
    hooks.isGameRunning = [this] { return running; };
    hooks.gameStarted = [this] { return started; };
    hooks.sessionExists = [this] { return session; };
    hooks.clockTimerExists = [this] { return timer; };
    hooks.clearGameStartPending = [this] { log.push_back("clearStartPending"); };
    hooks.resumeClock = [this] { log.push_back("resume"); };
    // Made first, so offered first.
    countries.AddHead(new Country("country1", log, answers["country1"]));
    countries.AddHead(new Country("country2", log, answers["country2"]));
  }

  int Broadcast(uint32_t type) {
    CSimpleEvent event(type, BroadcastObjectId);
    return event.Process();
  }

  std::map<std::string, int> answers;
  bool menuOpen = false;
  bool running = true;
  bool started = true;
  bool session = true;
  bool timer = false;
  Log log;
  // Declared last and so destroyed first, while the log and the answers its countries refer to
  // still exist.
  COwningList countries;
};

}  // namespace

// Names separated by blanks.
Log Names(const std::string& text) {
  // Extraction with >> skips runs of blanks, so head and tail, which meet in two blanks when
  // joined directly, add no empty name.
  Log names;
  std::istringstream in(text);
  for (std::string name; in >> name;) names.push_back(name);
  return names;
}

TEST_F(Chain, BroadcastsGoAlongTheChainInItsOrder) {
  enum : unsigned { Menu = 1, Running = 2, Started = 4, Session = 8, InGame = Running | Started | Session };
  const std::string head = "clock game router session map globals screen ";
  const std::string tail = " database manager crusade papacy";
  struct Case {
    const char* name;
    uint32_t type;
    unsigned state;
    std::map<std::string, int> answers;
    std::string log;
    int result;
  };
  // An answer counts differently by place. A 9 from clock, game and database changes nothing,
  // while the session ends the chain with 3 but not with 1. A country's 3 skips the next country
  // and the screen root's 2 skips both, yet the tail still runs and the answer is returned. A day
  // reaches the characters even when the screen root answered 1. With no game running the front
  // end is asked, after an open menu has been asked twice.
  const Case cases[] = {
      {"front end", _CQZEVT_TIMER_TICK_LOOP_, 0, {{"frontEnd", 5}}, "frontEnd", 5},
      {"front end under the menu", 8, Menu, {{"frontEnd", 5}}, "menu menu frontEnd", 5},
      {"the menu takes it", 8, Menu | InGame, {{"menu", 4}}, "menu", 4},
      {"not started", 8, Running | Session, {}, "clock game router session", 0},
      {"no session", 8, Running, {}, "clock game router", 0},
      {"the session consumes it", 8, InGame, {{"session", 3}}, "clock game router session", 3},
      {"other session answers pass", 8, Running | Session, {{"session", 1}}, "clock game router session", 0},
      {"started", 8, InGame, {{"clock", 9}, {"game", 9}, {"database", 9}}, head + "country1 country2" + tail, 0},
      {"a country takes it", 8, InGame, {{"country1", 3}}, head + "country1" + tail, 3},
      {"the screen root takes it", 8, InGame, {{"screen", 2}}, head + tail, 2},
      {"a day", _CQZEVT_TIMER_DAY_, InGame, {{"screen", 1}}, head + "characters" + tail, 1},
      {"the winner", _CQZEVT_GAME_WINNER_, Menu | InGame, {{"winner", 6}}, "menu winner", 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    // The entries are set to 0 and not erased: the countries hold references to theirs, which
    // clearing the map would leave dangling.
    for (auto& [name, answer] : answers) answer = 0;
    for (const auto& [name, answer] : c.answers) answers[name] = answer;
    menuOpen = c.state & Menu;
    running = c.state & Running;
    started = c.state & Started;
    session = c.state & Session;
    EXPECT_EQ(Broadcast(c.type), c.result);
    EXPECT_EQ(log, Names(c.log));
  }
}

TEST_F(Chain, TheGameStartedBroadcastItselfReachesTheWholeChain) {
  started = false;
  // The game handler stands early in the chain and starts the game while the broadcast is under
  // way. A started flag read before this call would stop the event after the session.
  EventHooks().gameHandler = [this](CQZEvent& event) {
    log.push_back("game");
    if (event.GetType() == _CQZEVT_GAME_STARTED_) started = true;
    return 0;
  };
  Broadcast(_CQZEVT_GAME_STARTED_);
  // Seven names in front, two countries and four behind: 7 + 2 + 4 = 13.
  EXPECT_EQ(log.size(), 13u);
  EXPECT_EQ(log.back(), "papacy");
}

TEST_F(Chain, StartGameTimerResumesTheClockOnlyWhenItsTimerExists) {
  started = false;
  EXPECT_EQ(Broadcast(_CQZEVT_START_GAME_TIMER_), 0);
  EXPECT_EQ(log, (Log{"clock", "game", "router", "session"}));

  log.clear();
  timer = true;
  // With the timer there, the event is taken with 3 after the pending start is cleared and the
  // clock resumed, in that order.
  EXPECT_EQ(Broadcast(_CQZEVT_START_GAME_TIMER_), 3);
  EXPECT_EQ(log, (Log{"clock", "game", "router", "session", "clearStartPending", "resume"}));
}

TEST_F(Chain, DebugTracesSurroundEveryProcessedEventButTheTickLoop) {
  TempDir dir;
  SetDebugSwitch(true);
  RecordingIdentified receiver(SessionReceiverId);
  EventHooks().sessionReceiver = &receiver;
  const std::string done = "--- Procesing done\r\n";
  struct Case {
    const char* name;
    uint32_t type;
    CObjectId target;
    uint8_t execute;
    int menuAnswer;  // non-zero: the menu is open and takes broadcasts
    std::string lines;
  };
  // The closing line is written even when handle 3.77 resolves to nothing, but not for the null
  // target, an event that is not executed, or one the open menu takes. The broadcast handle prints
  // as 65535.-1, its id as a signed number.
  const Case cases[] = {
      {"to a receiver", 149, SessionReceiverId, 1, 0, "Processing an 149 (_CQZEVT_EXECUTE_EVENT_) to 8.1\r\n" + done},
      {"a broadcast", 8, BroadcastObjectId, 1, 0, "Processing an 8 (_CQZEVT_PLAYER_DATA_) to 65535.-1\r\n" + done},
      {"an unnamed type to nobody found", 380, CObjectId(3, 77), 1, 0,
       "Processing an 380 (Uknown event 380) to 3.77\r\n" + done},
      {"the tick loop", _CQZEVT_TIMER_TICK_LOOP_, BroadcastObjectId, 1, 0, ""},
      {"the null target", 149, NullObjectId, 1, 0, "Processing an 149 (_CQZEVT_EXECUTE_EVENT_) to 0.0\r\n"},
      {"not executed", 149, SessionReceiverId, 0, 0, "Processing an 149 (_CQZEVT_EXECUTE_EVENT_) to 8.1\r\n"},
      {"the menu ends it", 8, BroadcastObjectId, 1, 1, "Processing an 8 (_CQZEVT_PLAYER_DATA_) to 65535.-1\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Empties the file so that each case compares its own lines and not those of the cases before
    // it.
    dir.Write("savedebug.txt", "");
    menuOpen = c.menuAnswer != 0;
    answers["menu"] = c.menuAnswer;
    CSimpleEvent event(c.type, c.target);
    event.executeFlag = c.execute;
    event.Process();
    CloseLogs();
    EXPECT_EQ(dir.Read("savedebug.txt"), c.lines);
  }
}

TEST_F(Chain, ADayTracesAroundTheInterfaceCountriesAndCharacters) {
  TempDir dir;
  SetDebugSwitch(true);
  Broadcast(_CQZEVT_TIMER_DAY_);
  CloseLogs();
  EXPECT_EQ(dir.Read("savedebug.txt"),
            "Processing an 22 (_CQZEVT_TIMER_DAY_) to 65535.-1\r\n"
            "TimerDay: Before Interface Processes\r\n"
            "TimerDay: Before Country Processes\r\n"
            "TimerDay: Before Character Execute\r\n"
            "TimerDay: After Character Execute\r\n"
            "--- Procesing done\r\n");
}

namespace {

// Changes the payload it is handed, as a receiver acting on an event may.
class Tamperer : public CIdentifiedObject {
public:
  Tamperer() : CIdentifiedObject(SessionReceiverId) {}
  int HandleEvent(CQZEvent& event) override {
    ++calls;
    // The cast is unchecked and holds only while the test sends a CValueEvent to this receiver.
    static_cast<CValueEvent&>(event).GetData().value = 99;
    return 3;
  }
  int calls = 0;
};

}  // namespace

TEST_F(EventSystem, TheNetworkCopyShowsThePayloadAsPosted) {
  JoinSession(true);
  Tamperer receiver;
  EventHooks().sessionReceiver = &receiver;
  CValueEvent event(_CQZEVT_EXECUTE_EVENT_, SessionReceiverId);
  event.GetData().value = 11;
  event.sendFlag = 1;
  EXPECT_EQ(event.Process(), 3);
  EXPECT_EQ(receiver.calls, 1);
  EXPECT_EQ(event.GetData().value, 99u);
  GetScheduler().FlushNetworkOut();
  ASSERT_EQ(sent.size(), 1u);
  // The payload starts at byte 4 of the message and the value follows the 20-byte header, so it
  // sits at byte 24. It still reads 11 though the receiver wrote 99, which shows that the copy is
  // made before delivery.
  EXPECT_EQ(U32In(sent[0], 4 + 20), 11u);

  // Send without execute: copied, not delivered.
  event.executeFlag = 0;
  EXPECT_EQ(event.Process(), 0);
  EXPECT_EQ(receiver.calls, 1);
  EXPECT_EQ(GetScheduler().NetworkOutCount(), 1u);

  // Addressed to nobody: neither.
  event.GetHeader().target = NullObjectId;
  // Both flags are on again, so the null target alone is what holds the event back.
  event.executeFlag = 1;
  EXPECT_EQ(event.Process(), 0);
  EXPECT_EQ(GetScheduler().NetworkOutCount(), 1u);
}

TEST(NetMessage, CarriesThePayloadBehindItsLengthWord) {
  const uint16_t path[] = {3, 4, 5};
  std::vector<uint8_t> packet(2076, 0);
  packet[0] = uint8_t(_CQZEVT_PACKET_);
  packet[1] = uint8_t(_CQZEVT_PACKET_ >> 8);
  struct Case {
    const char* name;
    std::unique_ptr<CQZEvent> event;
    uint16_t length;
    size_t bytes;
  };
  // The length is the payload size plus 2; the byte count is the payload plus 4, rounded up to a
  // multiple of 4. The chat "hi" has a 33-byte payload: length 35, and 4 + 33 = 37 rounds up to
  // 40.
  Case cases[] = {
      {"header only", std::make_unique<CSimpleEvent>(8, RouterId), 22, 24},
      {"one word", std::make_unique<CValueEvent>(9, RouterId), 26, 28},
      {"two characters of chat", std::make_unique<CChatEvent>("hi", 2, ChatTargetId), 35, 40},
      {"a path of three provinces", std::make_unique<CUnitPathEvent>(RouterId, 1, path), 46, 48},
      {"a game file packet", std::make_unique<CRecordEvent>(CReceivedRecord{packet.data(), 2076}), 2078, 2080},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.event->GetHeader().dueDate = CDate(3, 4, 1066);
    CNetMessage message(*c.event);
    EXPECT_EQ(message.GetLength(), c.length);
    EXPECT_EQ(message.GetByteCount(), c.bytes);
    EXPECT_EQ(message.GetSize(), c.event->GetSize());
    EXPECT_EQ(message.GetType(), c.event->GetType());
    EXPECT_EQ(message.GetHeader().target, c.event->GetHeader().target);
    EXPECT_EQ(std::vector<uint8_t>(message.GetBuffer() + 4, message.GetBuffer() + 4 + c.event->GetSize()),
              std::vector<uint8_t>(c.event->GetPayload(), c.event->GetPayload() + c.event->GetSize()));
    // Everything up to the byte count is the message's own (the sanitizer checks the reach).
    const std::vector<uint8_t> wire(message.GetBuffer(), message.GetBuffer() + message.GetByteCount());
    EXPECT_EQ(wire.size(), c.bytes);
  }
}

TEST_F(EventSystem, ANetworkMessageGoesOutOnlyInAnActiveSession) {
  CSimpleEvent event(8, RouterId);
  CNetMessage message(event);
  EXPECT_EQ(message.Process(), 0);
  JoinSession(false);
  EXPECT_EQ(message.Process(), 0);
  EventHooks().sessionActive = [] { return false; };
  EXPECT_EQ(message.Process(), 0);
  // Process answers 0 in each state, so the count of sent messages has to tell them apart: one for
  // the call made in a joined, active session.
  EXPECT_EQ(sent.size(), 1u);
}

TEST_F(EventSystem, TheAnimationTickGoesStraightToTheHandlerChain) {
  std::vector<uint32_t> offered;
  EventHooks().offerInput = [&](CQZEvent& event) {
    offered.push_back(event.GetType());
    return 2;
  };
  // The event has no target, may not execute and asks to be sent, yet it is offered to the handler
  // chain once and not queued: its path heeds none of the three.
  CAnimationTickEvent tick(NullObjectId, 3);
  tick.sendFlag = 1;
  tick.executeFlag = 0;
  EXPECT_EQ(tick.Process(), 2);
  EXPECT_EQ(offered, (std::vector<uint32_t>{_CQZEVT_TICK_ANIMATIONS_}));
  EXPECT_EQ(GetScheduler().NetworkOutCount(), 0u);
  EventHooks().offerInput = nullptr;
  EXPECT_EQ(tick.Process(), 0);
}

namespace {

// Stands for a run-time object. The flag behind deleted, when given, is set by the destructor, so
// a test can see the deletion without touching the object.
class Army : public CDynamicObject {
public:
  Army(const CObjectId& id, Log& log, bool* deleted = nullptr) : CDynamicObject(id), log_(log), deleted_(deleted) {}
  ~Army() override {
    if (deleted_) *deleted_ = true;
  }
  int HandleEvent(CQZEvent&) override {
    log_.push_back("army");
    return 11;
  }

private:
  Log& log_;
  bool* deleted_;
};

// A receiver on one of the registered bases that logs its name and gives a fixed answer.
template <class Base>
class Named : public Base {
public:
  // The remaining arguments go on to Base, so one template serves CIdentifiedObject, which takes
  // an id, and CIdHolder, which is given nothing.
  template <class... BaseArgs>
  Named(Log& log, std::string name, int answer, BaseArgs&&... args)
      : Base(std::forward<BaseArgs>(args)...), log_(log), name_(std::move(name)), answer_(answer) {}
  int HandleEvent(CQZEvent&) override {
    log_.push_back(name_);
    return answer_;
  }

private:
  Log& log_;
  std::string name_;
  int answer_;
};

struct Identified : Named<CIdentifiedObject> {
  Identified(const CObjectId& id, Log& log, std::string name, int answer) : Named(log, std::move(name), answer, id) {}
};
using Holder = Named<CIdHolder>;

// One receiver of each kind that a target can resolve to.
class Targets : public EventSystem {
protected:
  void SetUp() override {
    provinceTable[5] = &province;
    ObjectTables().provinces = provinceTable;
    ObjectTables().provinceCount = 6;
    ObjectTables().router = &router;
    ObjectTables().countries[3] = &country;
    CEventHooks& hooks = EventHooks();
    hooks.sessionReceiver = &sessionReceiver;
    hooks.eventManager = [this](CQZEvent&) {
      log.push_back("manager");
      return 9;
    };
    hooks.databaseEvent = [this](CIdentifiedObject& registered, CQZEvent&) {
      // Scripted objects are passed to this hook and not to their own HandleEvent, which would log
      // scripted-base and answer 1. The address check shows that the right object was resolved.
      log.push_back(&registered == &scripted ? "scripted" : "?");
      return 16;
    };
  }

  int Send(const CObjectId& target, uint32_t type = 8) {
    CSimpleEvent event(type, target);
    return event.Process();
  }

  // Declared before the receivers, which keep references to it, and so destroyed after them.
  Log log;
  // A member and not made with new, so it must not be sent _CQZEVT_KILL_, which deletes run-time
  // objects.
  Army army{CObjectId(4712, 1), log};
  Identified generated{CObjectId(4712, 2), log, "generated", 12};
  Identified character{CObjectId(10, 3), log, "character", 13};
  Identified papacy{PapacyId, log, "papacy", 14};
  Identified title18{CObjectId(18, 1), log, "kind18", 15};
  Identified scripted{CObjectId(7, 40), log, "scripted-base", 1};
  Identified province{CObjectId(4, 5), log, "province", 17};
  Identified sessionReceiver{SessionReceiverId, log, "sessionReceiver", 18};
  CIdentifiedObject* provinceTable[6] = {};
  Holder router{log, "router", 19};
  Holder country{log, "country", 20};
};

}  // namespace

TEST_F(Targets, EachKindOfHandleReachesItsReceiver) {
  struct Case {
    CObjectId target;
    const char* receiver;  // nullptr: dropped
    int result;
  };
  // Handles 8.1 and 8.77 both reach the session receiver, whereas kinds 4712, 10, 7, 4 and 3 need
  // an id that has an object. The province count is 6, so 4.5 is the last id inside the table and
  // 4.6 is dropped with 0. The expected answers differ by receiver, so a result tells who gave it.
  const Case cases[] = {
      {CObjectId(4712, 1), "army", 11},
      {CObjectId(4712, 2), "generated", 12},
      {CObjectId(4712, 9), nullptr, 0},
      {CObjectId(8, 1), "sessionReceiver", 18},
      {CObjectId(8, 77), "sessionReceiver", 18},
      {SessionEventTargetId, "sessionReceiver", 18},
      {TitleReceiverId, "router", 19},
      {RouterId, "router", 19},
      {EventManagerId, "manager", 0},  // its answer is not used
      {CObjectId(10, 3), "character", 13},
      {CObjectId(10, 4), nullptr, 0},
      {PapacyId, "papacy", 14},
      {CObjectId(18, 1), "kind18", 15},
      {CObjectId(4, 5), "province", 17},
      {CObjectId(4, 6), nullptr, 0},
      {CObjectId(7, 40), "scripted", 16},  // through the scripted event's own handler
      {CObjectId(7, 41), nullptr, 0},
      {CObjectId(3, 3), "country", 20},
      {CObjectId(3, 4), nullptr, 0},
      {CObjectId(3, 99999), nullptr, 0},
      {CObjectId(9, 1), nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.target.kind << "." << c.target.id);
    log.clear();
    EXPECT_EQ(Send(c.target), c.result);
    EXPECT_EQ(log, c.receiver ? Log{c.receiver} : Log{});
  }

  EventHooks().sessionReceiver = nullptr;
  log.clear();
  EXPECT_EQ(Send(SessionReceiverId), 0);
  EXPECT_TRUE(log.empty());
}

TEST_F(Targets, KillDeletesOnlyRunTimeObjects) {
  bool deleted = false;
  // The pointer is not kept: the object is found by its handle and deleted by the event, which is
  // why it has to come from new.
  new Army(CObjectId(4712, 30), log, &deleted);
  EXPECT_EQ(Send(CObjectId(4712, 30), _CQZEVT_KILL_), 3);
  EXPECT_TRUE(deleted);
  // The object was deleted without being handed the event, so the 3 comes from Process and not
  // from Army, which answers 11.
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(FindDynamicObject(CObjectId(4712, 30)), nullptr);

  // A database object under a generated handle is held elsewhere too: it is handed the event.
  EXPECT_EQ(Send(CObjectId(4712, 2), _CQZEVT_KILL_), 12);
  EXPECT_EQ(Send(CObjectId(4, 5), _CQZEVT_KILL_), 17);
  EXPECT_EQ(Send(CObjectId(2, 9), _CQZEVT_KILL_), 19);
  EXPECT_EQ(log, (Log{"generated", "province", "router"}));
  // The handle still resolves to the object, so it was neither deleted nor unregistered.
  EXPECT_EQ(ResolveObjectId(CObjectId(4712, 2)), &generated);
}

}  // namespace event_processing_test
}  // namespace
