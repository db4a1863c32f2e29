/*
 * Runs the Fill functions of the included modules one after another on the caller's thread,
 * without a branch or a loop. It passes them nothing and looks at no result, so a call that fails
 * quietly goes unnoticed here and the next one still runs. It holds no state and has no guard
 * against a second run: calling it again repeats the whole list.
 */
#include "program_slots.h"

#include "ai/ai_country.h"
#include "ai/rebel_country.h"
#include "ai/ai_notify.h"
#include "ai/ai_object.h"
#include "app/game.h"
#include "app/startup.h"
#include "character/character_startup.h"
#include "country/country.h"
#include "country/country_startup.h"
#include "country/country_tag.h"
#include "country/crusade.h"
#include "country/globals.h"
#include "events/character_receiver.h"
#include "events/realm_receiver.h"
#include "events/title_receiver.h"
#include "gfx/country_palettes.h"
#include "gfx/display_slots.h"
#include "gfx/draw_slots.h"
#include "gfx/font.h"
#include "gfx/path_arrows.h"
#include "gfx/input_translator.h"
#include "gfx/music_player.h"
#include "gfx/video_player.h"
#include "gfx/screen_root.h"
#include "gfx/sprite.h"
#include "gfx/text_button.h"
#include "map/map_loading.h"
#include "map/floating_text.h"
#include "map/minimap.h"
#include "military/combat.h"
#include "ui/answer_popups.h"
#include "military/combat_receiver.h"
#include "military/division.h"
#include "military/movement_receiver.h"
#include "military/percent_bar.h"
#include "military/province_siege.h"
#include "military/sue_for_peace_request.h"
#include "military/unit.h"
#include "military/unit_list.h"
#include "military/unit_removal_marker.h"
#include "military/unit_request_receiver.h"
#include "military/war_list.h"
#include "net/connection_screens.h"
#include "net/front_end.h"
#include "net/lobby_screen.h"
#include "net/net_session.h"
#include "net/network.h"
#include "net/scenario_transfer.h"
#include "platform/platform.h"
#include "scriptevents/keyword/command_conversion.h"
#include "scriptevents/keyword/event_database.h"
#include "scriptevents/scripted_event.h"
#include "ui/character_sheet.h"
#include "ui/console.h"
#include "ui/in_game_menu.h"
#include "ui/console/console_game_commands.h"
#include "ui/console/goto_box.h"
#include "ui/windows/hint_window.h"
#include "ui/windows/options_window.h"
#include "ui/info_overlay.h"
#include "ui/keyword_engine_screen_slots.h"
#include "ui/main_interface.h"
#include "ui/message_system.h"
#include "ui/message_types.h"
#include "ui/session_windows.h"
#include "ui/tutorial/tutorial_interface.h"
#include "ui/ranking_boxes.h"
#include "ui/scenario_info_box.h"
#include "report/eyr_window.h"
#include "report/scenario_export.h"

// A new owner needs two edits here: its header among the includes and its call in this list.
// Leaving out the call still compiles, so the omission shows only when the program runs. Keep the
// order when adding or removing lines, because two calls that wrote the same slot would leave the
// later value standing.
void FillProgramSlots() {
  FillDisplaySlots();
  FillDrawSlots();
  FillFontSlots();
  FillInputSlots();
  FillMusicSlots();
  FillVideoSlots();
  FillScreenRootSlots();
  FillButtonSkinSlots();
  FillGameSlots();
  FillCountryPaletteSlots();
  FillMapSlots();
  FillMinimapSlots();
  FillCountrySlots();
  FillCharacterSlots();
  FillDivisionSlots();
  FillScriptedEventSlots();
  // The keyword engine is filled in two places: this call, and FillKeywordEngineScreenSlots among
  // the screens further down.
  FillKeywordEngineSlots();
  FillCommandConversionSlot();
  // Combat is split as well, with its receiver filled by a separate call after the units.
  FillCombatSlots();
  FillSiegeSlots();
  FillUnitSlots();
  FillRemovalMarkerSlots();
  FillFloatingTextSlots();
  FillPathArrowsSlots();
  FillUnitListSlots();
  FillSpriteSlots();
  FillPercentBarSlots();
  FillUnitRequestSlots();
  FillCombatReceiverSlots();
  FillMovementReceiverSlots();
  FillTitleReceiverSlots();
  FillRealmReceiverSlots();
  FillWarSlots();
  FillWarOfferSlots();
  FillDiplomaticRequestSlots();
  FillGlobalSlots();
  FillCrusadeSlots();
  FillBattleResultSlots();
  FillCharacterReceiverSlots();
  FillAIObjectSlots();
  FillComputerCountrySlots();
  FillRebelCountrySlot();
  FillNotificationSlots();
  FillCharacterSheetSlots();
  FillFrontEndSlots();
  FillConnectionScreenSlots();
  FillLobbyScreenSlot();
  FillSessionSlots();
  FillNetworkSlots();
  FillTransferSlots();
  FillMainInterfaceSlots();
  FillTutorialSlots();
  FillScenarioInfoBoxSlots();
  FillMessageTypeSlots();
  FillMessageSlots();
  FillAnswerPopupSlots();
  FillInGameMenuSlots();
  FillOptionsWindowSlot();
  FillHintWindowSlots();
  FillConsoleSlots();
  FillGotoBoxSlots();
  // Console set-up takes two calls, and the game commands come after FillConsoleSlots.
  FillConsoleGameCommands();
  FillKeywordEngineScreenSlots();
  FillRankingBoxSlots();
  FillInfoOverlaySlots();
  FillSessionWindowSlots();
  FillReportSlots();
  FillScenarioExportSlot();
}
