#pragma once

// The 1066 sample world on a host and on a client fed only the host's events, for the diplomatic
// requests between its realms: the host's title receiver, the wire of what the host sent, and the
// client that reads the same world and runs those messages in order.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "app/game_hooks.h"
#include "app/scenario_reader.h"
#include "character/sample_people_world.h"
#include "character/title.h"
#include "country/country.h"
#include "country/globals.h"
#include "events/event_catalogue.h"
#include "events/event_factory.h"
#include "events/event_router.h"
#include "events/net_message.h"
#include "events/posting.h"
#include "events/scheduler.h"
#include "events/simple_event.h"
#include "events/title_receiver.h"
#include "military/sue_for_peace_request.h"
#include "military/war_list.h"

class SampleDiplomacy : public SamplePeopleWorld {
protected:
  SampleDiplomacy() {
    FillGlobalSlots();
    GameHooks().country = nullptr;
    FillWarSlots();
    FillDiplomaticRequestSlots();
    EventHooks().titleReceiver = [this](CQZEvent& event) { return receiver.HandleEvent(event); };
  }
  ~SampleDiplomacy() override {
    Session(false, false);
    EndGame();
    FreeSampleTables();
  }

  void EndGame() {
    GetScheduler().Clear();
    DeleteAll(receiver);
    GetWarList().DestroyAll();
    Globals().EndOfGameCleanup();
  }

  // Either machine's game: the scenario read, the realms seated, the war flags raised as on the first day.
  void StartGame(bool host) {
    today = CDate(0, 0, 1066);
    Session(true, host);
    {
      CParser parser("scenarios\\sample_1066.qzg", "r");
      ReadScenario(parser);
    }
    for (uint32_t id : SampleRealms) Country(id)->SetRulerRecord(CTitle::Get(id)->GetCurrentHolder());
    Country(NoneCountryId);
    Globals().RebuildWarFlags();
  }

  void Session(bool active, bool host) {
    CEventHooks& hooks = EventHooks();
    hooks.sessionExists = hooks.sessionActive = active ? std::function<bool()>([] { return true; }) : nullptr;
    hooks.sessionIsHost = active ? std::function<bool()>([host] { return host; }) : nullptr;
    hooks.sendToAll = active ? std::function<void(CNetMessage&)>([this](CNetMessage& message) {
      wire.emplace_back(message.GetBuffer(), message.GetBuffer() + message.GetByteCount());
    })
                             : nullptr;
  }

  void Run() {
    GetScheduler().Drain();
    GetScheduler().FlushNetworkOut();
  }
  // A day on the host: the receiver reviews its pending requests.
  void HostDay() {
    today.AddDays(1);
    CSimpleEvent day(_CQZEVT_TIMER_DAY_, BroadcastObjectId);
    receiver.HandleEvent(day);
    Run();
  }

  // The client reads the same world and runs what the host sent it, in order.
  void Client() {
    EndGame();
    RenewRecords();
    StartGame(false);
    const std::vector<std::vector<uint8_t>> sent = std::move(wire);
    wire.clear();
    for (const std::vector<uint8_t>& bytes : sent) {
      CNetMessage message;
      ASSERT_TRUE(message.Attach(bytes.data(), bytes.size(), 100));
      std::unique_ptr<CQZEvent> event = CreateEventFromMessage(message);
      ASSERT_TRUE(event);
      QueueEvent(std::move(event));
      Run();
    }
    EXPECT_TRUE(wire.empty()) << "a client sends nothing of its own here";
  }

  CEventRouter router;
  CTitleReceiver receiver;
  std::vector<std::vector<uint8_t>> wire;
};
