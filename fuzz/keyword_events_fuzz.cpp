// An event database file of any content read by the event-keyword engine; every event read is then
// tested by the database and fired at once for two countries (one of them the computer's), each action
// is run for both, the random chains are drawn, and whatever was posted runs. Each event's pop-up is
// opened, laid out and asked every tooltip, and its actions are converted into game commands, which run;
// the same bytes are a paged event window's texts, paged to the end.

#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/game_hooks.h"
#include "core/date.h"
#include "core/object_id.h"
#include "core/parser.h"
#include "country/country.h"
#include "country/day_hooks.h"
#include "events/event_hooks.h"
#include "events/execute_event_event.h"
#include "events/scheduler.h"
#include "fuzz_support.h"
#include "keyword_event_stages.h"
#include "scriptevents/keyword/event_database.h"
#include "scriptevents/keyword/game_event.h"
#include "scriptevents/keyword/keyword_engine_hooks.h"

namespace {

constexpr uint32_t Fran = 1278, Norm = 1149;

class ComputerCountry : public CCountry {
public:
  bool IsComputerPlayed() const override { return true; }
};

// Every command of the list described, as the pop-up's tooltips do.
void DescribeAll(const CCommandList& list) {
  char out[CEventCommand::DescriptionSize];
  for (const auto& command : list.Commands()) {
    command->Describe(out);
    FUZZ_CHECK(std::strlen(out) < sizeof out);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzRun run;
  CDate today;
  StartEventRun(today);
  StartDisplayOnce();
  for (const char* button : {"btn_eventpage_right", "btn_eventpage_left", "btn_scroll"})
    run.Write(std::string("gfx/interface/") + button + ".bmp", EightBitPicture(96, 24, std::string(96 * 24, char(15))));
  today = CDate(0, 2, 1066);
  SetTagToIdHook([](const char* tag) -> uint32_t {
    return std::strcmp(tag, "FRAN") == 0 ? Fran : std::strcmp(tag, "NORM") == 0 ? Norm : 0u;
  });
  auto* fran = new CCountry;
  auto* norm = new ComputerCountry;
  fran->SetId(CObjectId(ObjectKind::Country, Fran));
  norm->SetId(CObjectId(ObjectKind::Country, Norm));
  Countries.Set(Fran, fran);
  Countries.Set(Norm, norm);
  EventHooks().localCountry = [] { return Fran; };
  CKeywordEngineHooks& hooks = KeywordEngineHooks();
  hooks.openPopup = [](CGameEvent& event) {
    for (uint32_t action = 0; action < CGameEvent::ActionCount; ++action) {
      event.GetActionText(action);
      DescribeAll(event.GetAction(action));
    }
  };
  hooks.executeCommands = [](CCommandList& list, CCountry*, CCountry*) { DescribeAll(list); };
  FillKeywordEngineSlots();
  CreateEventDatabase();
  CEventDatabase& database = *GetEventDatabase();

  run.Write("keyword.txt", std::string_view(reinterpret_cast<const char*>(data), size));
  database.ReadFile("keyword.txt");

  std::vector<CGameEvent*> events;
  for (const auto& event : database.GetEvents()) events.push_back(event.get());
  for (CGameEvent* event : events)
    for (uint32_t country : {Fran, Norm}) {
      CExecuteEventEvent test(CExecuteEventEvent::ExecuteType, SessionEventTargetId, event->GetEventId(), country, 1);
      FUZZ_CHECK(database.HandleEvent(test) == 3);
      database.FireEventNow(country, event->GetEventId());
      for (uint32_t choice = 0; choice <= CGameEvent::ActionCount; ++choice) {
        event->SetCurrentCountry(Countries[country]);
        event->RunAction(choice);
      }
    }
  const auto check = [](bool holds, const char* what) {
    if (!holds) FuzzFailure(what, __FILE__, __LINE__);
  };
  OpenEachEventsPopupAndConvert(database, fran, norm, check);
  PageToTheEnd(std::string_view(reinterpret_cast<const char*>(data), size), int32_t(size % 1100), check);
  database.ScheduleRandomEvent(Fran);
  database.ScheduleRandomEvent(Norm);
  database.Reset();
  GetScheduler().Drain();
  GetScheduler().Clear();

  DeleteEventDatabase();
  KeywordEngineHooks() = CKeywordEngineHooks();
  GameHooks() = CGameHooks();
  DayHooks() = CDayHooks();
  EventHooks() = CEventHooks();
  SetTagToIdHook(nullptr);
  Countries.Set(Fran, nullptr);
  Countries.Set(Norm, nullptr);
  delete fran;
  delete norm;
  return 0;
}
