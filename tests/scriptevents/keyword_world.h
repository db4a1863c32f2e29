#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/game_hooks.h"
#include "character/character.h"
#include "character/title.h"
#include "core/parser.h"
#include "country/country.h"
#include "country/day_hooks.h"
#include "events/execute_event_event.h"
#include "events/scheduler.h"
#include "map/province.h"
#include "military/division.h"
#include "military/unit.h"
#include "platform/message_box.h"
#include "platform/platform.h"
#include "scriptevents/keyword/event_database.h"
#include "scriptevents/keyword/game_event.h"
#include "scriptevents/keyword/keyword_engine_hooks.h"
#include "scriptevents/script_world.h"
#include "support/keywords.h"
#include "support/live_country.h"
#include "support/texts.h"

inline constexpr uint32_t KeywordFran = 1278;
inline constexpr uint32_t KeywordNorm = 1149;

// A country that the computer plays.
class KeywordComputerCountry : public CCountry {
public:
  bool IsComputerPlayed() const override { return true; }
};

// What the engine asked of the screens and of the command conversion.
struct KeywordCall {
  CCommandList* list = nullptr;
  CCountry* country = nullptr;
  CCountry* owner = nullptr;
};

// The king (60) of FRAN holds provinces 1 (his capital) and 2, the duke (70) of NORM, a computer country,
// holds province 3. The texts are the fixture language file's; the engine's slots are the game's, its
// screens' slots record what reaches them; the database is empty and today is March 1, 1066.
class KeywordWorld : public ScriptWorld {
protected:
  KeywordWorld() {
    EnsureKeywordDictionary();
    SetTagToIdHook([](const char* tag) -> uint32_t {
      return std::strcmp(tag, "FRAN") == 0   ? KeywordFran
             : std::strcmp(tag, "NORM") == 0 ? KeywordNorm
             : std::strcmp(tag, "NONE") == 0 ? 1401u
                                             : 0u;
    });
    std::filesystem::create_directories(dir.Path() / "config");
    std::filesystem::copy_file(Fixture("keyword_text.csv"), dir.Path() / "config" / "text.csv");
    TextDatabase().Load(0);
    MakeLiveCountry<KeywordComputerCountry>(KeywordNorm, countries);
    king = Ruler(60, KeywordFran);
    duke = Ruler(70, KeywordNorm);
    CTitle::Get(1)->SetHolder(king);
    CTitle::Get(2)->SetHolder(king);
    CTitle::Get(3)->SetHolder(duke);
    Country(KeywordFran)->capital = 1;
    Country(KeywordNorm)->capital = 3;
    today = CDate(0, 2, 1066);
    CKeywordEngineHooks& hooks = KeywordEngineHooks();
    hooks.debugPrint = [this](const char* line) { console.push_back(line); };
    hooks.addMessage = [this](const char* line) { messages.push_back(line); };
    hooks.openPopup = [this](CGameEvent& event) { popups.push_back(&event); };
    hooks.executeCommands = [this](CCommandList& list, CCountry* country, CCountry* owner) {
      executed.push_back({&list, country, owner});
    };
    FillKeywordEngineSlots();
    CreateEventDatabase();
    GetScheduler().Clear();
    LastCommandPick() = -1;
    NullPlatformMessageBox().ResetRecord();
  }
  ~KeywordWorld() override {
    GetScheduler().Clear();
    DeleteEventDatabase();
    KeywordEngineHooks() = CKeywordEngineHooks();
    GameHooks() = CGameHooks();
    DayHooks() = CDayHooks();
    for (const auto& unit : units) unit->GetOwner()->GetUnits().Remove(unit.get());
    units.clear();
    SetTagToIdHook(nullptr);
    UnloadTexts(dir);
  }

  static std::filesystem::path Fixture(const char* name) {
    return std::filesystem::path(VORDANE_FIXTURES) / "keyword_events" / name;
  }
  static CEventDatabase& Database() { return *GetEventDatabase(); }

  // The events of the text read as an event database file; the last one read.
  CGameEvent* ReadEvents(const std::string& text) {
    dir.Write("keyword.txt", text);
    Database().ReadFile("keyword.txt");
    return Database().GetEvents().empty() ? nullptr : Database().GetEvents().back().get();
  }
  // A parser standing after the "{" of the first statement of the text.
  std::unique_ptr<CParser> BlockParser(const std::string& text) {
    dir.Write("block.txt", text);
    auto parser = std::make_unique<CParser>("block.txt", "r");
    parser->ReadStatement();
    return parser;
  }
  CEventCommand Command(const std::string& body) {
    CEventCommand command;
    command.Read(*BlockParser("command = { " + body + " }"));
    return command;
  }
  std::unique_ptr<CAndTrigger> Trigger(const std::string& body, uint32_t eventId = 0) {
    auto trigger = std::make_unique<CAndTrigger>();
    trigger->eventId = eventId;
    trigger->Read(*BlockParser("trigger = { " + body + " }"));
    return trigger;
  }
  // The queued 149s and 124s, with their due dates, in the scheduler's order.
  struct Queued {
    CExecuteEventPayload payload;
    CDate due;
  };
  static std::vector<Queued> QueuedMessages(uint32_t type) {
    std::vector<Queued> found;
    GetScheduler().ForEach([&](CQZEvent& event) {
      if (event.GetType() != type || event.GetSize() < sizeof(CExecuteEventPayload)) return;
      Queued queued;
      std::memcpy(&queued.payload, event.GetPayload(), sizeof queued.payload);
      queued.due = queued.payload.header.dueDate.date;
      found.push_back(queued);
    });
    return found;
  }
  // A 149 to the database for the event and country.
  static int Test(uint32_t eventId, uint32_t countryId, uint32_t seed = 7) {
    CExecuteEventEvent message(CExecuteEventEvent::ExecuteType, SessionEventTargetId, eventId, countryId, seed);
    return Database().HandleEvent(message);
  }
  // A unit of the country in the province with that many divisions.
  CUnit* Unit(uint32_t countryId, uint32_t province, int divisions) {
    auto unit = std::make_unique<CUnit>(Country(countryId));
    unit->RegisterNew();
    unit->SetLocation(province);
    for (int i = 0; i < divisions; ++i) {
      auto division = std::make_unique<CDivision>();
      division->RegisterNew();
      unit->AddDivision(std::move(division));
    }
    Country(countryId)->GetUnits().AddTail(unit.get());
    if (CProvince* where = GetProvince(int32_t(province))) where->AddUnit(unit.get());
    units.push_back(std::move(unit));
    return units.back().get();
  }

  CCharacter* king = nullptr;
  CCharacter* duke = nullptr;
  std::vector<std::string> console;
  std::vector<std::string> messages;
  std::vector<CGameEvent*> popups;
  std::vector<KeywordCall> executed;
  std::vector<std::unique_ptr<CUnit>> units;
};
