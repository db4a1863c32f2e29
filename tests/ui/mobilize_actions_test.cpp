// Raising hosts from the actions window in the 1066 game played as FRAN: the king's own levies, the call
// of the whole realm, a vassal's host asked by request, and a realm with nothing left to raise.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "actions_window_fixture.h"
#include "app/game_hooks.h"
#include "core/text_database.h"
#include "country/country_hooks.h"
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/levy_events.h"
#include "events/realm_receiver.h"
#include "events/scheduler.h"
#include "gfx/text_button.h"
#include "main_interface_game.h"
#include "map/province.h"
#include "military/unit.h"
#include "ui/mobilize_actions.h"

namespace {
namespace mobilize_actions_test {

namespace {

std::string Text(const char* key) { return TextDatabase().GetText(key); }

class Mobilization : public MainInterfaceGame, public RequestsRunHere, public ActionsWindowTest {
protected:
  // Commands run here as on a host; every province has its full levy at home.
  Mobilization() : ActionsWindowTest(mi), savedEvents_(EventHooks()), savedLevy_(CountryHooks().levyTotal) {
    FillRealmReceiverSlots();
    GameHooks().createRealmReceiver();
    CountryHooks().levyTotal = [](CProvince*, bool) { return 50.0f; };
    GetScheduler().Clear();
  }
  ~Mobilization() override {
    GetScheduler().Clear();
    GameHooks().deleteRealmReceiver();
    EventHooks() = savedEvents_;
    CountryHooks().levyTotal = savedLevy_;
  }

  CCharacterAction& Action(ActionKind kind) const { return Window().GetAction(kind); }
  // The row selected on the country, its approval shown, and OK clicked.
  void Confirm(CCountry* country, ActionKind kind) {
    View(country);
    const std::vector<std::string> names = RowNames();
    for (size_t i = 0; i < names.size(); ++i)
      if (names[i] == Action(kind).GetName()) ClickRow(i);
    ASSERT_EQ(Window().GetSelectedAction(), &Action(kind));
    Window().Draw(0);
    ASSERT_TRUE(Window().HasApproval());
    Click(Window().GetOkButton());
  }
  // The own host commands {country, level} and the recipients of the host requests posted.
  struct Posted {
    std::vector<std::pair<uint32_t, uint32_t>> hosts;
    std::vector<std::pair<uint32_t, uint32_t>> requests;  // recipient, sender
  };
  static Posted Look() {
    Posted posted;
    GetScheduler().ForEach([&](CQZEvent& event) {
      if (event.GetType() == _CQZEVT_MOBILIZE_HOST_) {
        const CTwoWordPayload& data = static_cast<CTwoWordEvent&>(event).GetData();
        posted.hosts.emplace_back(data.first, data.second);
      } else if (event.GetType() == _CQZEVT_REQUEST_MOBILIZE_HOST_) {
        uint32_t sender = 0, recipient = 0;
        std::memcpy(&sender, event.GetPayload() + 28, 4);
        std::memcpy(&recipient, event.GetPayload() + 32, 4);
        posted.requests.emplace_back(recipient, sender);
      }
    });
    return posted;
  }

private:
  CEventHooks savedEvents_;
  std::function<float(CProvince*, bool)> savedLevy_;
};

TEST_F(Mobilization, TheKingRaisesHisDemesneThenCallsOnlyHisVassals) {
  // The host of Paris stands in Paris: the levy raised beside it is an army of its own, not one to
  // disband into it.
  CProvince* capital = mi->GetCapitalProvince();
  ASSERT_NE(capital, nullptr);
  bool armyAtHome = false;
  for (auto it = capital->GetUnits().Begin(); !it.IsEnd(); it.PostIncrement())
    armyAtHome = armyAtHome || it.GetElement()->GetOwner() == mi;
  ASSERT_TRUE(armyAtHome);
  EXPECT_EQ(Action(ActionKind::MobilizeHost).GetName(), Text("IW_MOBILIZE_HOST"));
  View(mi);
  ASSERT_TRUE(Action(ActionKind::MobilizeHost).IsAvailable());
  EXPECT_EQ(Action(ActionKind::MobilizeHost).RowRolloverText(0, 0), Text("MHA_IRO_0"));

  Confirm(mi, ActionKind::MobilizeHost);
  Posted posted = Look();
  EXPECT_EQ(posted.hosts, (std::vector<std::pair<uint32_t, uint32_t>>{{FRAN, 1}}));
  EXPECT_TRUE(posted.requests.empty());
  GetScheduler().Drain();
  for (uint32_t id : mi->GetRulerDemesne()) {
    CProvince* province = GetProvince(int32_t(id));
    if (province && province->GetController() == mi) {
      EXPECT_NE(province->GetDivision(), nullptr) << id;
    }
  }
  EXPECT_FALSE(Action(ActionKind::MobilizeHost).IsAvailable());
  EXPECT_EQ(Action(ActionKind::MobilizeHost).RowRolloverText(0, 0), Text("MHA_IRO_1"));

  // The own host is up: the realm's call asks each vassal able to raise one, once, and nothing more.
  std::vector<uint32_t> callable;
  const CList<uint32_t>& vassals = mi->GetVassals();
  for (auto it = vassals.Begin(); !it.IsEnd(); it.PostIncrement())
    if (CCountry* vassal = Countries[it.GetElement()]; vassal && mi->CanMobilizeHost(*vassal))
      callable.push_back(it.GetElement());
  ASSERT_FALSE(callable.empty());
  ASSERT_TRUE(Action(ActionKind::GrandMobilization).IsAvailable());
  EXPECT_EQ(Action(ActionKind::GrandMobilization).RowRolloverText(0, 0), Text("GMA_IRO_0"));
  GetScheduler().Clear();
  Confirm(mi, ActionKind::GrandMobilization);
  posted = Look();
  EXPECT_TRUE(posted.hosts.empty());
  std::vector<uint32_t> asked;
  for (const auto& [recipient, sender] : posted.requests) {
    EXPECT_EQ(sender, FRAN);
    asked.push_back(recipient);
  }
  for (uint32_t vassal : callable) EXPECT_EQ(std::count(asked.begin(), asked.end(), vassal), 1) << vassal;
}

TEST_F(Mobilization, NormandyIsAskedByOneRequest) {
  ASSERT_TRUE(mi->CanMobilizeHost(*Countries[NORM]));
  Confirm(Countries[NORM], ActionKind::MobilizeHost);
  const Posted posted = Look();
  EXPECT_TRUE(posted.hosts.empty());
  EXPECT_EQ(posted.requests, (std::vector<std::pair<uint32_t, uint32_t>>{{NORM, FRAN}}));
  // The request now waits: OK on an approval left open sends nothing more.
  GetScheduler().Drain();
  mi->SetViewedCountry(Countries[NORM]);
  Action(ActionKind::MobilizeHost).Perform();
  EXPECT_TRUE(Look().requests.empty());
}

TEST_F(Mobilization, ARealmWithNothingToRaiseGreysBothRows) {
  // The demesne's levies raised.
  mi->IssueMobilizeHost(*mi, 1);
  GetScheduler().Drain();
  View(mi);
  // Every vassal already asked: none may be asked again while the request waits.
  const CList<uint32_t>& vassals = mi->GetVassals();
  for (auto it = vassals.Begin(); !it.IsEnd(); it.PostIncrement())
    if (CCountry* vassal = Countries[it.GetElement()]; vassal && mi->CanMobilizeHost(*vassal))
      mi->IssueMobilizeHost(*vassal, 1);
  GetScheduler().Drain();
  for (auto [kind, key] :
       {std::pair{ActionKind::MobilizeHost, "MHA_IRO_1"}, std::pair{ActionKind::GrandMobilization, "GMA_IRO_1"}}) {
    SCOPED_TRACE(key);
    EXPECT_FALSE(Action(kind).IsAvailable());
    EXPECT_EQ(Action(kind).RowRolloverText(0, 0), Text(key));
  }
}

}  // namespace

}  // namespace mobilize_actions_test
}  // namespace
