#include "app/shutdown.h"

#include "app/shell.h"
#include "app/shell_hooks.h"
#include "app/shell_slots.h"
#include "app/static_fonts.h"
#include "core/lexer.h"
#include "core/settings.h"
#include "events/event_hooks.h"
#include "events/game_clock.h"
#include "gfx/DirectSound.h"

void ShutdownApplication() {
  CShellHooks& hooks = ShellHooks();
  DestroyGameClock();  // 1; with no clock this reports that the timer did not shut down
  if (std::unique_ptr<CSettings>& settings = SettingsSlot()) {  // 2
    settings->Save();
    CLexer::SetOptionFlags(nullptr);
    EventHooks().gameSpeed = nullptr;
    settings.reset();
  }
  if (AskHook(hooks.gameExists)) CallHook(hooks.deleteGame);  // 3
  // The character sheet, shown or closed: its pictures come from the cache emptied below.
  CallHook(hooks.deleteCharacterSheet);
  CallHook(hooks.deletePlaylist);  // 4
  VoiceCaptureSlot().reset();
  CallHook(hooks.deleteInfoOverlay);  // 5
  CallHook(hooks.deleteVideoPlayer);  // 6: closed, then deleted
  CallHook(hooks.deleteMessageLog);   // 7
  CallHook(hooks.closeFrontEnd);      // 8
  CallHook(hooks.freeButtonSkins);    // 9
  CallHook(hooks.freeLaws);           // 10
  CallHook(hooks.unloadProvinceImprovements);
  CallHook(hooks.unloadProvinceEffects);
  CallHook(hooks.freeAdvanceGroups);
  CallHook(hooks.freeTraits);
  CallHook(hooks.freePortraitLayers);
  CallHook(hooks.freeCoatOfArmsPictures);
  SoundDeviceSlot().reset();      // 11
  CallHook(hooks.deleteConsole);  // 12
  CallHook(hooks.freeMapTables);  // 13
  CallHook(hooks.deleteMapView);
  CallHook(hooks.deleteScreenRoot);    // 14
  CallHook(hooks.freeWindowFrames);    // 15
  CallHook(hooks.freeSpanTable);       // 16
  CallHook(hooks.deleteRemovalMarkers);
  CallHook(hooks.deleteFloatingTexts);
  CallHook(hooks.deleteHandlerChain);  // 17
  CallHook(hooks.shutdownGlobals);     // 18
  CallHook(hooks.deleteFontRegistry);  // 19
  if (hooks.freeInlineGlyphs)          // 20
    for (const CStaticFont& font : kStaticFonts)
      if (font.inlineGlyph) hooks.freeInlineGlyphs(font);
  CallHook(hooks.deletePlaceholderElement);  // 21
  CallHook(hooks.emptyPictureCache);         // 22
  CallHook(hooks.releaseDisplay);            // 23
  CallHook(hooks.deleteInputDevice);         // 24
  CallHook(hooks.deleteNetwork);             // 25
  // 26: the Netlog Mutex lives as long as the program. 27: there is no COM to leave.
}
