/*
 * Puts the process-wide state of the shell back to its defaults around each test, so that tests
 * can run in one process in any order. Hooks, settings, clock, window, scheduler, logs and texts
 * are globals, and one reset covers them both before and after a test. A test then fills the hooks
 * it needs, often by recording all plain actions first and replacing single ones afterwards, runs
 * the code and compares the log with the expected order.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/shell.h"
#include "app/shell_hooks.h"
#include "app/shell_slots.h"
#include "core/file.h"
#include "core/lexer.h"
#include "core/logs.h"
#include "core/settings.h"
#include "core/switches.h"
#include "core/text_database.h"
#include "events/event_hooks.h"
#include "events/game_clock.h"
#include "events/scheduler.h"
#include "gfx/DirectSound.h"
#include "platform/platform.h"
#include "platform/window.h"
#include "support/temp_dir.h"

// Every slot of the table that takes nothing and answers nothing, for recorders.
#define VORDANE_SHELL_ACTIONS(X)                                                                                       \
  X(computeDataChecksum)                                                                                               \
  X(deleteGame)                                                                                                        \
  X(serviceRequests) X(loadTerrainTable) X(loadProvinceImprovements) X(unloadProvinceImprovements)                     \
      X(loadProvinceEffects) X(unloadProvinceEffects) X(loadAdvances) X(freeAdvanceGroups) X(freeMapTables) X(createMapView) X(deleteMapView)   \
          X(resizeMapViewToScreen) X(loadCountryTags) X(setCountyCultures) X(resetPlayerTypes) X(initGlobals)          \
              X(shutdownGlobals) X(loadFirstNames) X(loadPortraitLayers) X(loadCoatOfArmsPictures) X(loadLaws) X(      \
                  loadTraits) X(freeLaws) X(freeTraits) X(freePortraitLayers) X(freeCoatOfArmsPictures)                \
                  X(loadCombatStats) X(fillPercentBarColours) X(buildBlendTables) X(createDisplayManager) X(resetMode) \
                      X(restoreAfterActivation) X(present) X(releaseDisplay) X(createPlaceholderElement) X(            \
                          deletePlaceholderElement) X(emptyPictureCache) X(drawWaitingPicture) X(deleteWaitingPicture) \
                          X(createVideoPlayer) X(findCdromDrive) X(stepVideo) X(closeVideo) X(deleteVideoPlayer)       \
                              X(createFontRegistry) X(deleteFontRegistry) X(loadButtonSkins) X(freeButtonSkins)        \
                                  X(createSpanTable) X(freeSpanTable) X(buildWindowFrames) X(freeWindowFrames)         \
                                      X(createHandlerChain) X(deleteHandlerChain) X(drawHandlerChain)                  \
                                          X(createScreenRoot) X(deleteScreenRoot) X(loadFrameImages)                   \
                                              X(closeAllWindows) X(createInputDevice) X(deleteInputDevice)             \
                                                  X(pollMouse) X(createPlaylist) X(updatePlaylist) X(deletePlaylist)   \
                                                      X(createLoadingScreen) X(deleteLoadingScreen) X(drawFrontEnd)    \
                                                          X(closeFrontEnd) X(createNetwork) X(deleteNetwork)           \
                                                              X(pollSession) X(updateSession) X(openPlayerDropWindow)  \
                                                                  X(releasePlayerDropWindow) X(createInfoOverlay)      \
                                                                      X(deleteInfoOverlay) X(updateFogOfWar)           \
                                                                          X(showGameEnd) X(drawConsole)                \
                                                                              X(deleteConsole) X(deleteMessageLog)     \
                                                                                  X(deleteCharacterSheet)

// A clean shell for each test, in a fresh temporary folder: no hooks, the defaults, no clock, no
// settings, no window, no texts, the scheduler empty.
class ShellTest : public testing::Test {
protected:
  // Runs once the members are built, so the texts are loaded again with the new temporary folder
  // in place, and whatever an earlier test left behind is cleared.
  ShellTest() { Reset(); }
  // Recorders hold a pointer to this fixture and write into its log. They have to leave the global
  // tables here, while the members still exist, since members are destroyed after this body.
  ~ShellTest() override { Reset(); }

  static void Reset() {
    // A test may have shut the clock down itself or never made one.
    if (GetGameClock()) DestroyGameClock();
    // Assigning a fresh object empties all slots at once, including ones added to the table later.
    ShellHooks() = CShellHooks();
    Shell() = CShellState();
    SettingsSlot().reset();
    SoundDeviceSlot().reset();
    CSoundDevice::ResetErrorBoxForNewRun();
    CLexer::SetOptionFlags(nullptr);
    DestroyMainWindow();
    // After the window is gone, so that messages posted while it was being destroyed go too.
    ClearPostedMessages();
    SetWindowMessagePump(nullptr);
    FreeSessionReceiver();
    EventHooks() = CEventHooks();
    GetScheduler().Clear();
    // By now both hook tables are empty, so an input event that is still waiting cannot call into
    // the hooks of a finished test.
    GetScheduler().RunInputEvents();
    SetDebugSwitch(false);
    // In the destructor this comes before the temporary folder goes, as the folder is a member.
    CloseLogs();
    TextDatabase().Load(0);  // the folder holds no language file: empty
  }

  // Every action slot writes its name into the log.
  void RecordActions() {
    CShellHooks& hooks = ShellHooks();
// The slot's own name becomes the entry: `deleteGame` turns into `hooks.deleteGame = [this] {
// log.push_back("deleteGame"); };`. Slots that take arguments or return a value do not fit this
// form, so tests fill them by hand. Do that after RecordActions, which overwrites the slots on the
// list.
#define VORDANE_RECORD(name) hooks.name = [this] { log.push_back(#name); };
    // No semicolon is needed, since each expansion brings its own. A new plain slot is recorded
    // once it is added to the list.
    VORDANE_SHELL_ACTIONS(VORDANE_RECORD)
#undef VORDANE_RECORD
  }

  // The names of the log that are among the given ones, in the order they came.
  std::vector<std::string> Only(const std::vector<std::string>& names) const {
    std::vector<std::string> kept;
    // The log drives the outer loop, so its order decides and not the order of the names. An entry
    // that was logged twice is kept twice; a name given twice would also double its entries.
    for (const std::string& entry : log)
      for (const std::string& name : names)
        if (entry == name) kept.push_back(entry);
    return kept;
  }

  // The null window start-up made.
  static NullWindow& NullMainWindow() { return *dynamic_cast<NullWindow*>(MainWindow()); }

  TempDir dir;
  std::vector<std::string> log;
};
