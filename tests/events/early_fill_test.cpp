// The hook sets and the scheduler are made before every other static object, so a static initialiser of
// any file may fill a slot or post an event without the set being made afresh over it afterwards. This
// file's initialiser below does so; what it put in place is looked at once the program has started.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ai/ai_choice_hooks.h"
#include "ai/ai_country.h"
#include "ai/ai_king.h"
#include "character/character_hooks.h"
#include "country/country_handler_hooks.h"
#include "country/country_hooks.h"
#include "country/day_hooks.h"
#include "events/event_hooks.h"
#include "events/qz_event.h"
#include "events/scheduler.h"
#include "map/map_hooks.h"
#include "military/combat_hooks.h"
#include "military/military_hooks.h"
#include "military/unit_hooks.h"

namespace {
namespace early_fill_test {

namespace {

template <class Slot>
void Fill(Slot& slot) {
  slot = [](auto&&...) { return typename Slot::result_type(); };
}

// One slot of each set: filled early, then looked at and emptied again.
struct CProbe {
  const char* name;
  void (*fill)();
  bool (*filled)();
  void (*empty)();
};

#define PROBE(set, slot) \
  CProbe { #set "." #slot, [] { Fill(set().slot); }, [] { return bool(set().slot); }, [] { set().slot = nullptr; } }

constexpr CProbe Probes[] = {
    PROBE(EventHooks, today),
    PROBE(CountryHooks, crusadeActive),
    PROBE(AIChoiceHooks, adjustBudget),
    PROBE(MapHooks, modalObjectOpen),
    PROBE(AICountryHooks, territoryBlockAdded),
    PROBE(AIKingHooks, startFronts),
    PROBE(MilitaryHooks, crusadeTargetWeight),
    PROBE(CombatHooks, recordResult),
    PROBE(UnitHooks, notifyAgents),
    PROBE(CountryHandlerHooks, refreshView),
    PROBE(DayHooks, clearFogSwitch),
    PROBE(CharacterHooks, livingCount),
};

#undef PROBE

const bool filledEarly = [] {
  for (const CProbe& probe : Probes) probe.fill();
  GetScheduler().Post(std::make_unique<CQZEvent>(NewEventBlock(sizeof(CEventHeader))), 1);
  return true;
}();

// What was lost between the static initialisers and the first test.
std::vector<std::string> lost;

class CLookAfterStart : public testing::Environment {
  void SetUp() override {
    for (const CProbe& probe : Probes) {
      if (!probe.filled()) lost.push_back(probe.name);
      probe.empty();
    }
    if (GetScheduler().QueueCount() != 1) lost.push_back("the posted event");
    GetScheduler().Clear();
  }
};

testing::Environment* const lookAfterStart = testing::AddGlobalTestEnvironment(new CLookAfterStart);

TEST(EarlyFill, WhatStaticInitialisersPutInPlaceIsStillThere) {
  EXPECT_TRUE(filledEarly);
  EXPECT_EQ(lost, std::vector<std::string>{});
}

}  // namespace

}  // namespace early_fill_test
}  // namespace
