// A fired scripted event reaches the computer-played country of its realm, which chooses an action by
// the actions' weights and sends its choice to the event manager.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>

#include "ai/ai_country.h"
#include "character/title.h"
#include "country/country_hooks.h"
#include "events/scheduler.h"
#include "scriptevents/probe.h"
#include "scriptevents/scripted_event.h"
#include "scriptevents/scripted_event_messages.h"

namespace {
namespace ai_country_event_test {

namespace {

class AICountryEventTest : public ProbeWorld {
protected:
  AICountryEventTest() {
    // Province 5 belongs to country 6, played by the computer.
    auto* country = new CAICountry;
    country->SetId(CObjectId(ObjectKind::Country, 6));
    Countries.Set(6, country);
    countries.push_back(country);
    CTitle::Get(5)->SetHolder(Person(60, 6));
    FillScriptedEventSlots();
    // The generator as the country's choice finds it: right after the last action's weight.
    const auto weight = CountryHooks().scriptedEventWeight;
    CountryHooks().scriptedEventWeight = [this, weight](CScriptedEvent& e, const CEvaluationContext& c, int32_t i) {
      if (i == 3) beforeDraw = GameRandom().State();
      return weight(e, c, i);
    };
  }
  ~AICountryEventTest() override { GetScheduler().Clear(); }

  uint32_t beforeDraw = 0;
};

TEST_F(AICountryEventTest, TheChoiceByWeightGoesToTheEventManager) {
  auto event = std::make_unique<CScriptedEvent>(SCOPE_PROVINCE);
  event->ReadBlock(ParserAfterFirstStatement(
      "e = { id = 1001 action_a = { ai_chance = 0 } action_b = { ai_chance = 30 } action_c = { ai_chance = 70 } }"));
  std::set<uint32_t> seen;
  for (uint32_t seed : {1u, 2u, 3u, 5u, 8u, 13u, 21u, 34u}) {
    GameRandom().Seed(seed);
    const CEvaluationContext context(GetProvince(5));
    CTriggerEvent trigger(event->GetId(), context);
    event->HandleEvent(trigger);
    CRandom copy;
    copy.Seed(beforeDraw);
    const int32_t r = copy.Next() % 100;
    const uint32_t expected = r < 30 ? 1 : 2;

    std::unique_ptr<CQZEvent> posted = GetScheduler().PopDue();
    ASSERT_NE(posted, nullptr);
    EXPECT_EQ(posted->GetType(), 483u);
    ASSERT_EQ(posted->GetSize(), 68u);
    CSelectEffectPayload payload;
    std::memcpy(&payload, posted->GetPayload(), sizeof payload);
    EXPECT_EQ(payload.header.target, CObjectId(ObjectKind::FixedReceiver, 11));
    EXPECT_EQ(payload.event, event->GetId());
    EXPECT_EQ(payload.action, expected) << "seed " << seed << ", draw " << r;
    seen.insert(payload.action);
    EXPECT_EQ(GetScheduler().PopDue(), nullptr);
  }
  EXPECT_EQ(seen, (std::set<uint32_t>{1, 2})) << "the draws pick both actions of weight, never the one of none";
}

}  // namespace

}  // namespace ai_country_event_test
}  // namespace
