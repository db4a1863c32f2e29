// The 1066 sample world on a host and on a client fed only the host's events: the Seljuk sultan sues the
// Byzantine emperor for white peace, which is accepted or left unanswered.

#include <gtest/gtest.h>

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
#include "military/peace_terms.h"
#include "military/sue_for_peace_request.h"
#include "military/war.h"
#include "military/war_list.h"

namespace {

constexpr uint32_t BYZA = 1271, SELJ = 1395;
const CObjectId Sultan(ObjectKind::Character, 145), Emperor(ObjectKind::Character, 123);

class SamplePeace : public SamplePeopleWorld {
protected:
  SamplePeace() {
    FillGlobalSlots();
    GameHooks().country = nullptr;
    FillWarSlots();
    FillDiplomaticRequestSlots();
    EventHooks().titleReceiver = [this](CQZEvent& event) { return receiver.HandleEvent(event); };
  }
  ~SamplePeace() override {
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
  void SueForWhitePeace() {
    CCharacter* sultan = CCharacter::FromObjectId(Sultan);
    CCharacter* emperor = CCharacter::FromObjectId(Emperor);
    ASSERT_TRUE(sultan && emperor);
    ASSERT_EQ(Countries[SELJ]->GetRuler(), sultan);
    CWar* war = Countries[SELJ]->FindWarWith(BYZA);
    ASSERT_TRUE(war);
    Countries[SELJ]->ProposePeace(CPeaceTerms(war, sultan, emperor));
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

  struct State {
    bool atWar, truce;
    uint32_t wars, pending;
    float sultanGold, emperorGold;
  };
  static State Now() {
    CCharacter* sultan = CCharacter::FromObjectId(Sultan);
    CCharacter* emperor = CCharacter::FromObjectId(Emperor);
    return {Countries[SELJ]->atWarWith[BYZA] != 0 || Countries[BYZA]->atWarWith[SELJ] != 0,
            sultan->HasTruceWith(*emperor), GetWarList().Count(), Countries[SELJ]->GetPendingRequests().Count(),
            sultan->GetScore().GetGold(), emperor->GetScore().GetGold()};
  }
  static void ExpectState(const State& got, const State& want) {
    EXPECT_EQ(got.atWar, want.atWar);
    EXPECT_EQ(got.truce, want.truce);
    EXPECT_EQ(got.wars, want.wars);
    EXPECT_EQ(got.pending, want.pending);
    EXPECT_EQ(got.sultanGold, want.sultanGold);
    EXPECT_EQ(got.emperorGold, want.emperorGold);
  }

  CEventRouter router;
  CTitleReceiver receiver;
  std::vector<std::vector<uint8_t>> wire;
};

TEST_F(SamplePeace, AnAcceptedWhitePeaceEndsTheWarWithATruceOnBothMachines) {
  StartGame(true);
  const State before = Now();
  ASSERT_TRUE(before.atWar);
  SueForWhitePeace();
  ASSERT_EQ(Countries[SELJ]->GetPendingRequests().Count(), 1u);
  // BYZA's ruler accepts.
  Countries[SELJ]->GetPendingRequests().Begin().GetElement()->SendResponse(1);
  Run();
  const State host = Now();
  ExpectState(host, {false, true, before.wars - 1, 0, before.sultanGold, before.emperorGold});
  ASSERT_EQ(wire.size(), 2u) << "the request to BYZA and the answer to SELJ";

  Client();
  ExpectState(Now(), host);
}

TEST_F(SamplePeace, AnUnansweredSuitIsDeclinedTheDayAfterItsAnswerDateAndChangesNothingElse) {
  StartGame(true);
  const State before = Now();
  SueForWhitePeace();
  const CDate due = Countries[SELJ]->GetPendingRequests().Begin().GetElement()->GetAnswerDate();
  while (due.IsAfter(today)) HostDay();
  EXPECT_EQ(Countries[SELJ]->GetPendingRequests().Count(), 1u) << "still awaited on its answer date";
  HostDay();
  ExpectState(Now(), before);
  ASSERT_EQ(wire.size(), 2u) << "the request to BYZA and the refusal to SELJ";

  Client();
  ExpectState(Now(), before);
}

}  // namespace
