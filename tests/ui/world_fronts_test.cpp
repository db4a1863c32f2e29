// The fronts in the whole program: the 1066 sample world played headless, every realm in the computer's
// hands, where BYZA and SELJ are at war from the start.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <set>

#include "ai/ai_front.h"
#include "ai/ai_walks.h"
#include "app/game_hooks.h"
#include "app/headless_run.h"
#include "app/startup.h"
#include "country/country.h"
#include "map/province.h"
#include "platform/platform.h"
#include "program_slots.h"
#include "gui_game.h"

namespace {
namespace world_fronts_test {

namespace {

constexpr uint32_t BYZA = 1271;

class WorldFronts : public GuiGame {
protected:
  WorldFronts() { setenv("VORDANE_SEED", "1", 1); }

  // The provinces the realm controls with a land neighbour controlled by a realm outside it that the
  // country is hostile to, from the map.
  static std::set<int32_t> HostileBorder(CCountry& country) {
    std::set<int32_t> border;
    CCountry* top = country.GetTopLiege();
    for (int32_t id = 1; id <= MaxProvinceId; ++id) {
      CProvince* p = GetProvince(id);
      if (!p || !p->GetController() || p->GetController()->GetTopLiege() != top) continue;
      for (CProvince* q : MovementNeighbours(*p)) {
        CCountry* c = q->GetController();
        if (IsLandProvince(*q) && c && c->GetTopLiege() != top && country.IsHostileTo(c->GetCountryId()))
          border.insert(id);
      }
    }
    return border;
  }

  // The provinces held by fronts of the country.
  static std::set<int32_t> FrontProvinces(const CCountry& country) {
    std::set<int32_t> held;
    for (int32_t id = 1; id <= MaxProvinceId; ++id)
      if (const CProvince* p = GetProvince(id))
        if (auto* front = dynamic_cast<CAIFront*>(p->GetAIFront()); front && front->GetCountry() == &country)
          held.insert(id);
    return held;
  }
};

}  // namespace

TEST_F(WorldFronts, ByDayTenByzantiumsFrontsHoldExactlyItsProvincesBesideAHostileRealm) {
  InitPlatform(PlatformKind::Null);
  FillProgramSlots();
  CHeadlessRunOptions options;
  options.run = "scenarios\\sample_1066.qzg";
  options.days = 10;
  ASSERT_TRUE(InstallHeadlessRun(options));
  // Looked at as the game ends, before the computer players go.
  std::set<int32_t> border, held;
  const auto release = GameHooks().releaseComputerPlayers;
  GameHooks().releaseComputerPlayers = [&] {
    if (CCountry* byzantium = Countries[BYZA]) {
      border = HostileBorder(*byzantium);
      held = FrontProvinces(*byzantium);
    }
    if (release) release();
  };
  const int exitCode = WinMain("");
  EXPECT_EQ(FinishHeadlessRun(exitCode), 0);
  EXPECT_FALSE(border.empty()) << "BYZA borders SELJ";
  EXPECT_EQ(held, border);
  GameHooks() = CGameHooks();
}

}  // namespace world_fronts_test
}  // namespace
