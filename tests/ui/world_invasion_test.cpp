// An invasion in the whole program: the 1066 sample world played headless, every realm in the
// computer's hands, where BYZA takes SELJ's coastal Kyzikos and SELJ's General plans to retake it; an
// army of the garrison goes to the plan once it asks for armies (sooner, SELJ's fronts would draw it,
// and a front still short of strength may draw the first ones made after: another is made then).

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "ai/ai_choice_hooks.h"
#include "ai/ai_country.h"
#include "ai/ai_general.h"
#include "ai/ai_invasion.h"
#include "ai/ai_king.h"
#include "ai/ai_walks.h"
#include "app/game_hooks.h"
#include "app/headless_run.h"
#include "app/startup.h"
#include "country/country.h"
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "map/province.h"
#include "military/unit.h"
#include "platform/platform.h"
#include "program_slots.h"
#include "gui_game.h"
#include "support/militia.h"
#include "support/raw_event.h"

namespace {
namespace world_invasion_test {

namespace {

constexpr uint32_t BYZA = 1271, SELJ = 1395;
constexpr int32_t Kyzikos = 744, Ikonion = 751;

class WorldInvasion : public GuiGame {
protected:
  WorldInvasion() { setenv("VORDANE_SEED", "1", 1); }

  // SELJ's running invasion plan against the province, or null.
  static CAIInvasionPlan* InvasionOn(int32_t province) {
    auto* seljuks = dynamic_cast<CAICountry*>(Countries[SELJ]);
    if (!seljuks || !seljuks->HasKing()) return nullptr;
    for (CAIAgent* general : LiveItems(seljuks->GetKing()->GetGenerals()))
      for (CAIAgent* child : LiveItems(general->GetChildren()))
        if (auto* plan = dynamic_cast<CAIInvasionPlan*>(child);
            plan && plan->IsStarted() && plan->GetProvinceId() == province)
          return plan;
    return nullptr;
  }
};

}  // namespace

TEST_F(WorldInvasion, SeljuksRetakeTheirLostCoastWithAnArmyOfTheGarrison) {
  InitPlatform(PlatformKind::Null);
  FillProgramSlots();
  // The realm's own care of its armies stays out of the way: at peace it disbands the armies made here.
  const auto manageArmies = AIChoiceHooks().manageArmies;
  AIChoiceHooks().manageArmies = nullptr;
  CHeadlessRunOptions options;
  options.run = "scenarios\\sample_1066.qzg";
  options.days = 30;
  ASSERT_TRUE(InstallHeadlessRun(options));

  int32_t firstDay = -1;
  std::vector<CObjectId> armyIds;
  bool taken = false, planned = false, gathersNextToIt = false, armyJoined = false, marches = false;
  AICountryHooks().dailyChoices = [&, daily = AICountryHooks().dailyChoices](CAICountry& country) {
    if (daily) daily(country);
    if (country.GetCountryId() != SELJ) return;
    const int32_t today = EventHooks().Today().ToDayNumber();
    if (firstDay < 0) firstDay = today;
    const int32_t day = today - firstDay;
    if (day == 5) {
      RawEvent control(_CQZEVT_PROVCHANGECONTROL_, 32, Countries[BYZA]->GetId());
      control.PutU32(20, uint32_t(Kyzikos));
      control.PutId(24, NullObjectId);
      Countries[BYZA]->HandleEvent(control);
      taken = GetProvince(Kyzikos)->GetController() == Countries[BYZA];
    }
    CAIInvasionPlan* plan = InvasionOn(Kyzikos);
    // Looked up each day: a merge may have ended one.
    const auto armyOf = [](const CObjectId& id) { return dynamic_cast<CUnit*>(FindDynamicObject(id)); };
    CUnit* army = nullptr;
    for (const CObjectId& id : armyIds)
      if (CUnit* made = armyOf(id); made && plan && made->GetAgent() == plan) army = made;
    CUnit* last = armyIds.empty() ? nullptr : armyOf(armyIds.back());
    const bool lastWaits = last && last->GetAgent() == country.GetKing()->GetGarrison();
    if (plan && !army && !lastWaits && armyIds.size() < 4) {
      // Three divisions in the capital, under the garrison, once the plan asks for armies.
      auto unit = std::make_unique<CUnit>(&country);
      unit->RegisterNew();
      for (int i = 0; i < 3; ++i) unit->AddDivision(MilitiaDivision(&country, 1000));
      unit->SetLocation(Ikonion);
      GetProvince(Ikonion)->AddUnit(unit.get());
      CUnit* made = unit.get();
      armyIds.push_back(made->GetId());
      country.AddUnit(std::move(unit));
      if (CAIAgent* garrison = country.GetKing()->GetGarrison()) garrison->TakeUnit(made);
    }
    if (day == 7 && plan) {
      planned = true;
      CProvince* gathering = plan->GetGathering();
      gathersNextToIt = gathering && gathering->GetController() == &country &&
                        GetProvince(Kyzikos)->IsAdjacent(int32_t(gathering->GetId()));
    }
    // As the last day leaves them.
    armyJoined = army != nullptr;
    marches = armyJoined && plan->GetGathering() &&
              (army->GetDestination() == plan->GetGathering()->GetId() || army->GetLocation() == plan->GetGathering());
  };
  const int exitCode = WinMain("");
  EXPECT_EQ(FinishHeadlessRun(exitCode), 0);
  EXPECT_TRUE(taken);
  EXPECT_TRUE(planned) << "by day 7 SELJ's General runs an invasion of Kyzikos";
  EXPECT_TRUE(gathersNextToIt);
  EXPECT_TRUE(armyJoined) << "the garrison's army is the plan's on the last day";
  EXPECT_TRUE(marches);
  AICountryHooks() = CAICountryHooks();
  AIChoiceHooks().manageArmies = manageArmies;
  GameHooks() = CGameHooks();
}

}  // namespace world_invasion_test
}  // namespace
