#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/date.h"
#include "core/object_id.h"

class CGameEvent;
class CParser;
class CQZEvent;

// The one event database of the event-keyword engine, the receiver {2, 7}: every event read from its
// files, the pool of random events, and the events that have happened or were disabled. Message 149
// addressed to it tests an event's trigger for a country and, when it holds, fires the event.
class CEventDatabase {
public:
  static constexpr uint32_t PoolSize = 9999;
  // Files open at once along a chain of includes.
  static constexpr size_t MaxIncludeDepth = 8;

  CEventDatabase();
  virtual ~CEventDatabase();
  CEventDatabase(const CEventDatabase&) = delete;
  CEventDatabase& operator=(const CEventDatabase&) = delete;

  // Reads one event database file, and the files it includes.
  void ReadFile(const char* fileName);
  void AddEvent(std::unique_ptr<CGameEvent> event);
  // 3 for a 149 addressed to {2, 7} (ExecuteEvent), else 0.
  int HandleEvent(CQZEvent& event);
  int ExecuteEvent(CQZEvent& event);
  // Draws a random event for the country and posts its 149.
  void ScheduleRandomEvent(uint32_t countryId);
  void MarkEventDone(const CGameEvent& event);
  bool HasEventOccurred(uint32_t eventId) const;
  const std::vector<CObjectId>& GetDisabledList() const { return disabled_; }
  const std::vector<CObjectId>& GetHappenedList() const { return happened_; }
  // Resolves every event's commands again and, on the host, drops the queued 149s of the database.
  void Reset();
  // Fires the event for the live country at that index at once, trigger untested.
  void FireEventNow(uint32_t countryIndex, uint32_t eventId);

  const std::vector<std::unique_ptr<CGameEvent>>& GetEvents() const { return events_; }
  uint32_t GetPoolCount() const { return poolCount_; }
  const std::vector<std::string>& GetFileNames() const { return fileNames_; }

private:
  void ReadChain(const char* fileName, std::vector<std::string>& chain);
  void Include(CParser& parser, std::vector<std::string>& chain);
  // A 149 to the database {2, 7} for the event and country, due at the date.
  void PostTest(uint32_t eventId, uint32_t countryId, const CDate& due);

  std::vector<std::unique_ptr<CGameEvent>> events_;
  std::vector<CObjectId> pool_;
  uint32_t poolCount_ = 0;
  std::vector<std::string> fileNames_;
  std::vector<CObjectId> disabled_;
  std::vector<CObjectId> happened_;
};

// The database of the running game; null between games.
CEventDatabase* GetEventDatabase();
void CreateEventDatabase();
void DeleteEventDatabase();

// The engine's slots in the game's set-up and shut-down, the broadcast chain, the delivery of events
// addressed to kind 7 and the countries' start of their random chains.
void FillKeywordEngineSlots();
