/*
 * Loads events from script files and turns them into dated messages that decide when each one
 * fires. A parsed event goes either into the random pool or, through PostTest, into the scheduler
 * as one test per country. When a test comes due, ExecuteEvent evaluates the trigger: success
 * sends a message on to the event itself, failure queues a later test while the death date lies
 * ahead. Random events form a chain in which a firing draws the next one from the pool. Messages
 * carry ids, not pointers, so event and country are looked up again on arrival.
 */
#include "scriptevents/keyword/event_database.h"

#include <strings.h>
#include <algorithm>
#include <cstring>

#include "app/game_hooks.h"
#include "core/keyword_ids.h"
#include "core/logs.h"
#include "core/parser.h"
#include "core/token.h"
#include "country/country.h"
#include "country/day_hooks.h"
#include "events/event_hooks.h"
#include "events/execute_event_event.h"
#include "events/posting.h"
#include "events/qz_event.h"
#include "events/scheduler.h"
#include "platform/paths.h"
#include "platform/random.h"
#include "scriptevents/keyword/game_event.h"

namespace {

// Null between games, so the slots at the end of the file check it before use.
std::unique_ptr<CEventDatabase> g_database;

bool Holds(const std::vector<CObjectId>& list, uint32_t eventId) {
  return std::find(list.begin(), list.end(), CObjectId(ObjectKind::DatabaseEvent, int64_t(eventId))) != list.end();
}

CDate DaysFromToday(int32_t days) {
  CDate date = EventHooks().Today();
  date.AddDays(days);
  return date;
}

}  // namespace

CEventDatabase* GetEventDatabase() { return g_database.get(); }
void CreateEventDatabase() { g_database = std::make_unique<CEventDatabase>(); }
void DeleteEventDatabase() { g_database.reset(); }

CEventDatabase::CEventDatabase() = default;
CEventDatabase::~CEventDatabase() = default;

// --- Reading ---

void CEventDatabase::ReadFile(const char* fileName) {
  std::vector<std::string> chain;
  ReadChain(fileName, chain);
}

// The chain holds the files open right now, pushed before reading and popped after it, which is
// what lets Include detect a cycle. fileNames_ is never popped and keeps a name for each read,
// repeats included.
void CEventDatabase::ReadChain(const char* fileName, std::vector<std::string>& chain) {
  fileNames_.emplace_back(fileName);
  chain.emplace_back(fileName);
  CParser parser(fileName, "r");
  for (;;) {
    const int statement = parser.ReadStatement();
    if (statement == STATEMENT_NO_EQUALS) continue;
    if (statement != STATEMENT_READ) {
      // A "}" at the top level ends the file as its end does.
      if (statement == STATEMENT_BLOCK_END) parser.EndOfBlock(statement);
      break;
    }
    if (parser.lhs.id == KW_EVENT && parser.rhs.id == TOKEN_OPEN_BRACE) {
      auto event = std::make_unique<CGameEvent>();
      event->Read(parser);
      // This has to come before AddEvent, which queues the first test at the start date and
      // derives the deadline from it.
      if (!event->random) event->RandomizeStartDate();
      AddEvent(std::move(event));
    } else if (parser.lhs.id == KW_INCLUDE) {
      Include(parser, chain);
    } else {
      // Stops this file only: events already added stay, and a file that included this one carries
      // on with its next statement.
      parser.ReportError("unknown data defined in event database");
      break;
    }
  }
  chain.pop_back();
}

void CEventDatabase::Include(CParser& parser, std::vector<std::string>& chain) {
  const std::string name = parser.rhs.text;
  // Names come from the file: they stay inside the game folder, and a file is never read inside itself.
  if (parser.rhs.id == TOKEN_OPEN_BRACE || !IsSafeRelativePath(name)) {
    parser.ReportError("include refused: not a file name inside the game folder");
    // Without the skip, the contents of a refused block would be read as top-level statements.
    parser.SkipValueBlock();
  } else if (std::any_of(chain.begin(), chain.end(),
                         [&name](const std::string& open) { return strcasecmp(open.c_str(), name.c_str()) == 0; })) {
    parser.ReportError("include refused: the file is already being read");
  } else if (chain.size() >= MaxIncludeDepth) {
    parser.ReportError("include refused: includes nested too deep");
  } else {
    ReadChain(name.c_str(), chain);
  }
}

void CEventDatabase::AddEvent(std::unique_ptr<CGameEvent> event) {
  // Taken before the move; the reference stays good because the event itself does not move on the
  // heap.
  CGameEvent& added = *event;
  events_.push_back(std::move(event));
  if (added.random) {
    // An event beyond the limit is still owned by events_ and can be found by id, but is never
    // drawn.
    if (poolCount_ >= PoolSize) {
      LogDebug("Random event %u left out of the pool: it holds %u events\n", added.GetEventId(), PoolSize);
      return;
    }
    pool_.push_back(added.GetId());
    ++poolCount_;
    return;
  }
  // With a start on day 100, an offset of 30 and no later death date the deadline is day 130:
  // loaded on day 129 the event is queued, on day 130 it is not.
  if (EventHooks().Today().IsNotBefore(added.GetDeadline())) return;
  if (Holds(happened_, added.GetEventId())) return;
  // Each existing country gets its own test and its own retries. The first to succeed marks the
  // event as happened, and the tests of the others are then dropped in ExecuteEvent.
  if (added.countryId == 0) {
    for (uint32_t id = 1; id < CountryTagCount; ++id)
      if (Countries[id]) PostTest(added.GetEventId(), id, added.startDate);
  } else {
    PostTest(added.GetEventId(), added.countryId, added.startDate);
  }
}

void CEventDatabase::PostTest(uint32_t eventId, uint32_t countryId, const CDate& due) {
  const uint32_t seed = uint32_t(GameRandom().Next());
  ScheduleLocalEvent(std::make_unique<CExecuteEventEvent>(CExecuteEventEvent::ExecuteType, SessionEventTargetId,
                                                          eventId, countryId, seed),
                     due);
}

// --- Message 149 ---

int CEventDatabase::HandleEvent(CQZEvent& event) {
  if (event.GetType() != CExecuteEventEvent::ExecuteType || event.GetHeader().target != SessionEventTargetId) return 0;
  return ExecuteEvent(event);
}

int CEventDatabase::ExecuteEvent(CQZEvent& event) {
  if (!EventHooks().IsHostOrSinglePlayer() || event.GetSize() < sizeof(CExecuteEventPayload)) return 3;
  CExecuteEventPayload payload;
  std::memcpy(&payload, event.GetPayload(), sizeof payload);
  CGameEvent* game = payload.event.kind == ObjectKind::DatabaseEvent ? FindGameEvent(payload.event.id) : nullptr;
  if (!game || game->disabled || Holds(disabled_, game->GetEventId())) return 3;
  CCountry* country = payload.country.kind == ObjectKind::Country ? Countries[payload.country.id] : nullptr;
  // A country gone since the message was posted: the owner of the event's province stands in.
  if (!country) country = game->GetProvinceOwner();
  if (!country) return 3;
  // Random events skip this check and may fire again; others fire from here once.
  if (!game->random && Holds(happened_, game->GetEventId())) return 3;
  game->SetCurrentCountry(country);
  if (game->GetTrigger().Test(country)) {
    // The run carries the country that was tested, which is the stand-in when there was one.
    ExecuteEventNow(std::make_unique<CExecuteEventEvent>(CExecuteEventEvent::ExecuteType, game->GetId(),
                                                         game->GetEventId(), country->GetCountryId(),
                                                         uint32_t(GameRandom().Next())));
    if (game->random)
      ScheduleRandomEvent(country->GetCountryId());
    else
      MarkEventDone(*game);
    return 3;
  }
  // An event whose death date is not ahead gets no retry, so an offset without a death date means
  // a single test.
  if (game->IsBeforeDeathDate()) {
    // Never the same day again: the scheduler would run it in the same pass, without end.
    const int32_t days = game->offset == 0 ? 1 : int32_t(std::min<uint32_t>(game->offset, INT32_MAX / 2));
    const uint32_t seed = uint32_t(GameRandom().Next());
    ScheduleLocalEvent(std::make_unique<CExecuteEventEvent>(CExecuteEventEvent::ExecuteType, SessionEventTargetId,
                                                            game->GetEventId(), country->GetCountryId(), seed),
                       DaysFromToday(days));
  }
  return 3;
}

void CEventDatabase::ScheduleRandomEvent(uint32_t countryId) {
  // Also keeps the remainder below from dividing by zero.
  if (poolCount_ == 0) return;
  CRandom& random = GameRandom();
  CGameEvent* drawn = nullptr;
  for (uint32_t draws = 1;; ++draws) {
    // The unsigned cast keeps the index from going negative.
    CGameEvent* candidate = FindGameEvent(pool_[uint32_t(random.Next()) % poolCount_].id);
    bool success = candidate && !candidate->active && (candidate->countryId == 0 || candidate->countryId == countryId);
    if (success) {
      CCountry* country = Countries[countryId];
      candidate->SetCurrentCountry(country);
      // The trigger is tested now to pick a fitting event, and again by ExecuteEvent when the
      // message comes due, since the world will have changed by then.
      success = country && candidate->GetTrigger().Test(country);
    }
    // Checked before success, so the 101st draw cannot win. After 100 misses nothing is posted and
    // the country's chain rests until this method is called for it again.
    if (draws > 100) return;
    if (success) {
      drawn = candidate;
      break;
    }
  }
  // With non-negative draws the wait runs from 600 to 1297 days (600 + 499 + 99 + 99).
  int32_t days = 600;
  days += random.Next() % 500;
  days += random.Next() % 100;
  days += random.Next() % 100;
  const CDate due = DaysFromToday(days);
  PostTest(drawn->GetEventId(), countryId, due);
}

// An event flagged as disabled goes into both lists, and HasEventOccurred then answers false for
// it despite its entry among the happened ones.
void CEventDatabase::MarkEventDone(const CGameEvent& event) {
  if (event.disabled) disabled_.push_back(event.GetId());
  happened_.push_back(event.GetId());
}

bool CEventDatabase::HasEventOccurred(uint32_t eventId) const {
  return !Holds(disabled_, eventId) && Holds(happened_, eventId);
}

void CEventDatabase::Reset() {
  for (const auto& event : events_) event->ResolveAllCommands();
  if (EventHooks().IsHostOrSinglePlayer())
    GetScheduler().RemoveByReceiver(CExecuteEventEvent::ExecuteType, SessionEventTargetId, [](CQZEvent&) { return 1; });
}

// Addresses the event directly and so bypasses ExecuteEvent: neither list is consulted, and the
// event is not marked as happened. The index must lie within Countries; an empty slot there is
// simply ignored.
void CEventDatabase::FireEventNow(uint32_t countryIndex, uint32_t eventId) {
  CGameEvent* event = FindGameEvent(eventId);
  CCountry* country = Countries[countryIndex];
  if (!event || !country) return;
  event->SetCurrentCountry(country);
  ExecuteEventNow(std::make_unique<CExecuteEventEvent>(CExecuteEventEvent::ExecuteType, event->GetId(), eventId,
                                                       country->GetCountryId(), uint32_t(GameRandom().Next())));
}

// --- The game's slots ---

void FillKeywordEngineSlots() {
  CGameHooks& game = GameHooks();
  game.createEventDatabase = CreateEventDatabase;
  game.deleteEventDatabase = DeleteEventDatabase;
  CEventHooks& events = EventHooks();
  // The slots fetch the database on each call instead of capturing it, because it is replaced from
  // game to game while the slots stay.
  events.eventDatabase = [](CQZEvent& event) {
    CEventDatabase* database = GetEventDatabase();
    return database ? database->HandleEvent(event) : 0;
  };
  events.databaseEvent = [](CIdentifiedObject& registered, CQZEvent& event) {
    auto* game = dynamic_cast<CGameEvent*>(&registered);
    return game ? game->HandleEvent(event) : 0;
  };
  DayHooks().pickFirstRandomEvent = [](CCountry& country) {
    if (CEventDatabase* database = GetEventDatabase()) database->ScheduleRandomEvent(country.GetCountryId());
  };
}
