#include <cstdio>
#include <functional>
#include <string>

#include "ai/ai_country.h"
#include "ai/ai_object.h"
#include "app/direct_start.h"
#include "app/game.h"
#include "app/headless_run.h"
#include "app/startup.h"
#include "character/character_startup.h"
#include "country/country.h"
#include "country/country_startup.h"
#include "country/country_tag.h"
#include "country/globals.h"
#include "events/character_receiver.h"
#include "events/title_receiver.h"
#include "gfx/country_palettes.h"
#include "gfx/display_slots.h"
#include "gfx/draw_slots.h"
#include "gfx/font.h"
#include "gfx/input_translator.h"
#include "gfx/screen_root.h"
#include "gfx/sprite.h"
#include "gfx/text_button.h"
#include "map/map_loading.h"
#include "military/combat.h"
#include "military/combat_receiver.h"
#include "military/division.h"
#include "military/movement_receiver.h"
#include "military/percent_bar.h"
#include "military/unit.h"
#include "military/unit_list.h"
#include "military/unit_request_receiver.h"
#include "military/war_list.h"
#include "net/front_end.h"
#include "net/net_session.h"
#include "net/network.h"
#include "platform/platform.h"
#include "scriptevents/scripted_event.h"
#include "ui/character_sheet.h"
#include "ui/main_interface.h"

int main(int argc, char** argv) {
  InitPlatform(ChoosePlatformKind());
  // The owners of the shell's slots fill them before it starts.
  FillDisplaySlots();
  FillDrawSlots();
  FillFontSlots();
  FillInputSlots();
  FillScreenRootSlots();
  FillButtonSkinSlots();
  FillGameSlots();
  FillCountryPaletteSlots();
  FillMapSlots();
  FillCountrySlots();
  FillCharacterSlots();
  FillDivisionSlots();
  FillScriptedEventSlots();
  FillCombatSlots();
  FillUnitSlots();
  FillUnitListSlots();
  FillSpriteSlots();
  FillPercentBarSlots();
  FillUnitRequestSlots();
  FillCombatReceiverSlots();
  FillMovementReceiverSlots();
  FillTitleReceiverSlots();
  FillWarSlots();
  FillGlobalSlots();
  FillBattleResultSlots();
  FillCharacterReceiverSlots();
  FillAIObjectSlots();
  FillComputerCountrySlots();
  FillCharacterSheetSlots();
  FillFrontEndSlots();
  FillSessionSlots();
  FillNetworkSlots();
  FillMainInterfaceSlots();
  // A run without a player, on the null platform only.
  CHeadlessRunOptions run;
  const bool headless = ReadHeadlessRunOptions(run);
  if (headless && !InstallHeadlessRun(run)) return FinishHeadlessRun(2);
  // A game begun at once, and the country played here.
  CDirectStartOptions direct;
  if (ReadDirectStartOptions(direct)) {
    uint32_t played = 0;
    if (!direct.play.empty()) {
      LoadCountryTags();
      played = CountryIdOfTag(direct.play.c_str());
      if (played == 0) std::fprintf(stderr, "direct start: no country has the tag %s\n", direct.play.c_str());
    }
    std::function<void()> seat;
    if (played) seat = [played] { PlayerType[played] = Player::LocalHuman; };
    if ((!direct.play.empty() && played == 0) || !InstallDirectStart(direct, seat))
      return headless ? FinishHeadlessRun(2) : 2;
  }
  const std::string commandLine = JoinCommandLine(argc, argv);
  const int exitCode = WinMain(commandLine.c_str());
  return headless ? FinishHeadlessRun(exitCode) : exitCode;
}
