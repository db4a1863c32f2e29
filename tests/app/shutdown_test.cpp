/*
 * Checks the order in which shutting down releases the parts of the program, and that a missing
 * clock does not stop it. Recorders fill the action slots, so the log can be compared as a whole
 * with one expected list. The slots that need an argument, an answer or a check of their own are
 * filled after the recorders.
 */
#include "app/shutdown.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/shell.h"
#include "app/shell_hooks.h"
#include "app/shell_slots.h"
#include "app/static_fonts.h"
#include "core/settings.h"
#include "events/game_clock.h"
#include "platform/message_box.h"
#include "platform/platform.h"
#include "platform/timer.h"
#include "shell_fixture.h"

namespace {
namespace shutdown_test {

namespace {

using Shutdown = ShellTest;

// Compared as a whole, so a recorded slot that shutting down calls additionally, or in another
// place, fails the test.
const std::vector<std::string> kReleaseOrder = {
    "deleteGame",
    "deleteCharacterSheet",
    "deletePlaylist",
    "deleteInfoOverlay",
    "deleteVideoPlayer",
    "deleteMessageLog",
    "closeFrontEnd",
    "freeButtonSkins",
    "freeLaws",
    "unloadProvinceImprovements",
    "unloadProvinceEffects",
    "freeAdvanceGroups",
    "freeTraits",
    "freePortraitLayers",
    "freeCoatOfArmsPictures",
    "deleteConsole",
    "freeMapTables",
    "deleteMapView",
    "deleteScreenRoot",
    "freeWindowFrames",
    "freeSpanTable",
    "deleteHandlerChain",
    "shutdownGlobals",
    "deleteFontRegistry",
    "glyphs gfx\\fonts\\proforma12.bmp",
    "glyphs gfx\\fonts\\proformaB12.bmp",
    "glyphs gfx\\fonts\\Lafayette30.bmp",
    "deletePlaceholderElement",
    "emptyPictureCache",
    "releaseDisplay",
    "deleteInputDevice",
    "deleteNetwork",
};

}  // namespace

TEST_F(Shutdown, EverythingGoesInOrderTheClockFirstAndTheSettingsBeforeTheGame) {
  RecordActions();
  CShellHooks& hooks = ShellHooks();
  hooks.gameExists = [] { return true; };
  // Replaces the recorder set above, so it has to write the entry itself.
  hooks.deleteGame = [this] {
    // The game still finds the settings on disk, and no clock ticks while it goes.
    log.push_back("deleteGame");
    EXPECT_EQ(GetGameClock(), nullptr);
    EXPECT_TRUE(std::filesystem::exists("config.qz"));
  };
  hooks.freeInlineGlyphs = [this](const CStaticFont& font) { log.push_back(std::string("glyphs ") + font.file); };
  // With settings present, config.qz gets written; the other test has none and finds no file.
  SettingsSlot() = std::make_unique<CSettings>();
  // A running clock keeps the timer message away, hence the count of 0 below.
  ASSERT_TRUE(CreateGameClock(15, std::make_unique<NullTimer>()));

  ShutdownApplication();
  EXPECT_EQ(log, kReleaseOrder);
  EXPECT_EQ(GetSettings(), nullptr);
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 0);
}

TEST_F(Shutdown, WithoutAClockTheTimerMessageShowsOnceAndTheRestStillGoes) {
  RecordActions();
  ShutdownApplication();
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 1);
  EXPECT_NE(NullPlatformMessageBox().LastText().find("Timer didn't shut down properly\r\n"), std::string::npos);
  // The last entry of the release order shows that the message did not cut the work short.
  EXPECT_EQ(log.back(), "deleteNetwork");
  EXPECT_FALSE(std::filesystem::exists("config.qz"));  // no settings object was made
}

}  // namespace shutdown_test
}  // namespace
