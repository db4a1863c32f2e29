#pragma once

#include <memory>

#include "app/shell_hooks.h"
#include "app/static_fonts.h"
#include "character/character_startup.h"
#include "character/coat_of_arms.h"
#include "character/portrait.h"
#include "character/trait.h"
#include "core/text_database.h"
#include "country/country_hooks.h"
#include "country/country_startup.h"
#include "country/country_tag.h"
#include "country/crusade.h"
#include "country/globals.h"
#include "events/character_receiver.h"
#include "events/game_clock.h"
#include "gfx/display_manager.h"
#include "gfx/font.h"
#include "gfx/text_button.h"
#include "map/map_loading.h"
#include "map/map_view.h"
#include "military/sue_for_peace_request.h"
#include "military/unit.h"
#include "military/unit_request_receiver.h"
#include "platform/timer.h"
#include "platform/window.h"
#include "ui/character_sheet.h"

// What a game of the sample world in the current folder needs before its game object is made: the
// world's slots as the program fills them at start-up (its own filling code, in its order: the units,
// the requests, the papacy and the character receiver among them) and its tables, a 1024 x 768 null
// display on `window` with the start-up's fonts and pictures, and the game clock on `timer`. The
// display is returned; FreeSampleScreen frees it all.
inline std::unique_ptr<CDisplayManager> LoadSampleScreen(NullWindow& window, std::unique_ptr<ITimer> timer) {
  TextDatabase().Load(0);
  FillMapSlots();
  FillCountrySlots();
  FillCharacterSlots();
  FillUnitSlots();
  FillUnitRequestSlots();
  FillDiplomaticRequestSlots();
  FillGlobalSlots();
  FillCrusadeSlots();
  FillCharacterReceiverSlots();
  FillCharacterSheetSlots();
  LoadCountryTags();
  LoadMapTables();
  LoadTraits();
  SetCountyCultures();
  auto display = std::make_unique<CDisplayManager>(true, &window);
  CDisplayManager::SetMode(1024, 768, 16, true);
  FillFontSlots();
  LoadStaticFonts();
  LoadButtonSkins();
  LoadPortraitLayers();
  LoadCoatOfArmsPictures();
  CreateGameClock(15, std::move(timer));
  return display;
}

// After the game object is gone.
inline void FreeSampleScreen(std::unique_ptr<CDisplayManager>& display) {
  FreeCoatOfArmsPictures();
  FreePortraitLayers();
  FreeButtonSkins();
  for (const CStaticFont& font : kStaticFonts) ShellHooks().freeInlineGlyphs(font);
  ShellHooks().deleteFontRegistry();
  display.reset();
  if (GetGameClock()) DestroyGameClock();
  FreeTraits();
  FreeMapTables();
  CMapCamera::ResetCamera();
}
