/*
 * Tests the steps that start the program: reading the command line, the settings files and the
 * environment, and then the loading steps. Most tests are tables of inputs with the shell state
 * expected for each; they put that state back before a case, because the readers write into one
 * global object. The loading tests instead record the hook calls and compare their order, or make
 * one part fail and check that the rest still runs.
 */
#include "app/startup.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/shell.h"
#include "app/shell_hooks.h"
#include "core/switches.h"
#include "core/text_database.h"
#include "net/lobby/Bsocket.h"
#include "platform/message_box.h"
#include "platform/platform.h"
#include "platform/random.h"
#include "shell_fixture.h"
#include "support/damage.h"
#include "support/sample_world.h"

namespace {
namespace startup_test {

namespace {

using Startup = ShellTest;

// Builds one line of the text file with the same text in ten columns, so the result does not
// depend on the language column that is read: `INIT_SOUND;sound;sound;...;x`.
std::string TextLine(const std::string& key, const std::string& text) {
  std::string line = key;
  for (int i = 0; i < 10; ++i) line += ";" + text;
  return line + ";x\r\n";
}

}  // namespace

TEST_F(Startup, OnlyACommandLineThatIsOneSwitchWordCounts) {
  struct Case {
    const char* line;
    bool windowed;
    bool debug;
  };
  for (const Case& c : {Case{"WINDOW", true, false}, Case{"window", true, false}, Case{"DEBUG", false, true},
                        Case{"Debug", false, true}, Case{"DEBUG WINDOW", false, false}, Case{"windows", false, false},
                        Case{"", false, false}, Case{nullptr, false, false}}) {
    // Both switches start out on, so an expected false shows that the reader really turned them
    // off and did not just leave them alone.
    Shell().windowed = true;
    SetDebugSwitch(true);
    ReadSwitches(c.line);
    EXPECT_EQ(Shell().windowed, c.windowed) << (c.line ? c.line : "(none)");
    EXPECT_EQ(DebugSwitch(), c.debug) << (c.line ? c.line : "(none)");
    // The network trace has no word of its own and follows the debug switch.
    EXPECT_EQ(NetTrace(), c.debug) << (c.line ? c.line : "(none)");
  }
}

TEST_F(Startup, SettingsTextGivesTheScreenSizeAndTheMusicSwitch) {
  struct Case {
    const char* bytes;  // null: no file
    int32_t width;
    int32_t height;
    bool musicOff;
  };
  // Width, height and music flag are taken from the first, third and fifth read. A `\r\n` takes up
  // two reads, so the case with bare `\n` needs the fillers x and y to keep its values in place.
  // Sizes below 1024 by 768 are raised, as with 800 and -5, and a number too large for 32 bits
  // ends at 2147483647.
  for (const Case& c : {
           Case{"800\r\n600\r\nMUSIC = OFF\r\n", 1024, 768, true},
           Case{"1280\nx\n1024\ny\nMUSIC = ON\n", 1280, 1024, false},
           Case{"1280\r\n1024\r\nOFF\r\n", 1280, 1024, false},  // a fifth read too short to hold the flag
           Case{"1600\r\n1200\r\n", 1600, 1200, false},
           Case{"99999999999999\r\n-5\r\n", 2147483647, 768, false},
           Case{nullptr, 1024, 768, false},
       }) {
    Shell() = CShellState();
    // The case without a file would otherwise read the one left by the case before.
    std::remove("settings.txt");
    if (c.bytes) dir.Write("settings.txt", c.bytes);
    ReadSettingsFile();
    EXPECT_EQ(Shell().screenWidth, c.width) << (c.bytes ? c.bytes : "(none)");
    EXPECT_EQ(Shell().screenHeight, c.height) << (c.bytes ? c.bytes : "(none)");
    EXPECT_EQ(Shell().musicOff, c.musicOff) << (c.bytes ? c.bytes : "(none)");
  }
}

TEST_F(Startup, MusicIniNamesTheMusicFolderFromItsSeventhCharacter) {
  struct Case {
    const char* bytes;
    std::string folder;
  };
  // Longer than the folder's buffer: 255 characters are kept, which leaves room for the closing
  // zero.
  const std::string longName(300, 'm');
  // Kept in a variable of its own, because the case holds just a pointer to its characters.
  const std::string longFile = "[MUSIC]\r\nPATH= " + longName + "\r\n";
  // `PATH= ` is six characters long, so the name begins at the seventh. `PATH=a` ends at the
  // sixth, which leaves no name, and the default "music" stays.
  for (const Case& c : {Case{"[MUSIC]\r\nPATH= music2\r\n", "music2"}, Case{"[MUSIC]\r\nPATH=\r\n", "music"},
                        Case{"[MUSIC]\r\nPATH=a\r\n", "music"}, Case{"[MUSIC]\nx\nPATH= other\n", "other"},
                        Case{longFile.c_str(), longName.substr(0, 255)}, Case{nullptr, "music"}}) {
    Shell() = CShellState();
    std::remove("music.ini");
    if (c.bytes) dir.Write("music.ini", c.bytes);
    ReadMusicIni();
    EXPECT_EQ(Shell().musicFolder, c.folder);
  }
}

TEST_F(Startup, DamagedSettingsFilesGiveUsableValues) {
  CRandom random;
  // A fixed seed gives the same forty damaged files on each run, so a failure can be repeated.
  random.Seed(20261214);
  CopySampleWorld(dir);
  // Read once before the loop, so that each round damages the sample text and not the result of
  // the round before.
  const std::string settings = dir.Read("settings.txt");
  const std::string music = dir.Read("music.ini");
  // Damaging an empty text would test nothing.
  ASSERT_FALSE(settings.empty());
  ASSERT_FALSE(music.empty());
  for (int n = 0; n < 40; ++n) {
    Shell() = CShellState();
    dir.Write("settings.txt", Damaged(settings, n, random));
    dir.Write("music.ini", Damaged(music, n, random));
    ReadSettingsFile();
    ReadMusicIni();
    EXPECT_GE(Shell().screenWidth, 1024);
    EXPECT_GE(Shell().screenHeight, 768);
    // The length must stay below the array's size, which means that the closing zero lies within
    // it.
    EXPECT_LT(std::strlen(Shell().musicFolder), sizeof Shell().musicFolder);
  }
}

TEST_F(Startup, TheSeedComesFromTheEnvironmentWhenGiven) {
  setenv("VORDANE_SEED", "4711", 1);
  EXPECT_EQ(StartupSeed(), 4711u);
  // The environment belongs to the process, so the value would otherwise reach later tests too.
  unsetenv("VORDANE_SEED");
  // Milliseconds, minutes and year: a year from 2000 on and at most 999 + 59 more.
  const uint32_t seed = StartupSeed();
  // The seed is a sum that contains the full year: in 2024 it would lie between 2024 and 3082.
  EXPECT_GE(seed, 2000u);
  EXPECT_LT(seed, 10000u);
}

TEST_F(Startup, TheLobbyIsOnThisMachineUnlessTheEnvironmentNamesAnother) {
  struct Case {
    const char* host;  // null: unset
    const char* port;
    const char* wantHost;
    int32_t wantPort;
  };
  const std::string longest(63, 'h');
  const std::string tooLong(64, 'h');
  const int32_t defaultPort = CShellState().lobbyPort;
  // Host and port are judged separately: a host of 64 characters falls back to localhost while its
  // port 65535 is still taken. A port counts from 1 to 65535 and only if the whole text is a
  // number, so `80x` is refused and not read as 80. Empty values count as unset.
  for (const Case& c : {Case{nullptr, nullptr, "localhost", defaultPort},
                        Case{"lobby.example", "4000", "lobby.example", 4000},
                        Case{"", "", "localhost", defaultPort},
                        Case{longest.c_str(), "1", longest.c_str(), 1},
                        Case{tooLong.c_str(), "65535", "localhost", 65535},
                        Case{"10.0.0.2", "0", "10.0.0.2", defaultPort},
                        Case{"10.0.0.2", "65536", "10.0.0.2", defaultPort},
                        Case{"10.0.0.2", "80x", "10.0.0.2", defaultPort},
                        Case{"10.0.0.2", "-5", "10.0.0.2", defaultPort}}) {
    Shell() = CShellState();
    // Set or removed for each case, since a variable would otherwise carry over from the case
    // before.
    c.host ? setenv("VORDANE_LOBBY_HOST", c.host, 1) : unsetenv("VORDANE_LOBBY_HOST");
    c.port ? setenv("VORDANE_LOBBY_PORT", c.port, 1) : unsetenv("VORDANE_LOBBY_PORT");
    ReadLobbyAddress();
    EXPECT_STREQ(Shell().lobbyHost, c.wantHost) << (c.host ? c.host : "(unset)");
    EXPECT_EQ(Shell().lobbyPort, c.wantPort) << (c.port ? c.port : "(unset)");
  }
  unsetenv("VORDANE_LOBBY_HOST");
  unsetenv("VORDANE_LOBBY_PORT");
}

TEST_F(Startup, EachLoadingStepShowsItsProgressAndTextBeforeItsWork) {
  // The four keys get short, different texts, so the log shows which key each step used.
  dir.Write("config/text.csv", TextLine("INIT_GLOBALS", "globals") + TextLine("INIT_SOUND", "sound") +
                                   TextLine("INIT_INTERFACE", "interface") + TextLine("INIT_GAMEMAP_SPRITES", "map") +
                                   "#EOF;x\r\n");
  ASSERT_TRUE(TextDatabase().Load(0));
  RecordActions();
  // These slots take arguments or return a value, so RecordActions leaves them empty.
  CShellHooks& hooks = ShellHooks();
  hooks.updateLoadingScreen = [this](int32_t progress, const char* text) {
    log.push_back(std::to_string(progress) + " " + text);
  };
  hooks.getPalette = [this](const char* name) { log.push_back(std::string("palette ") + name); };
  hooks.setActiveCursor = [this](const char* file) { log.push_back(std::string("cursor ") + file); };
  hooks.loadMapTables = [this] {
    log.push_back("loadMapTables");
    return true;
  };
  hooks.switchFrontEndScreen = [this](int32_t screen) { log.push_back("screen " + std::to_string(screen)); };

  RunLoadingSteps();
  TextDatabase().Load(0);

  // A progress entry stands before the work it announces, so the screen names what is running and
  // not what is done. Progress rises from 5 to 98, and its largest jump, from 45 to 95, covers
  // loadMapTables alone.
  const std::vector<std::string> want = {"5 globals",
                                         "loadCountryTags",
                                         "loadPortraitLayers",
                                         "10 globals",
                                         "loadCoatOfArmsPictures",
                                         "15 globals",
                                         "loadLaws",
                                         "loadProvinceImprovements",
                                         "loadProvinceEffects",
                                         "20 globals",
                                         "loadAdvances",
                                         "loadCombatStats",
                                         "25 globals",
                                         "loadTraits",
                                         "30 sound",
                                         "createPlaylist",
                                         "createNetwork",
                                         "40 interface",
                                         "palette arrows.act",
                                         "palette statusbar.act",
                                         "palette blob.bmp",
                                         "loadButtonSkins",
                                         "42 interface",
                                         "fillPercentBarColours",
                                         "resetPlayerTypes",
                                         "createSpanTable",
                                         "createMapView",
                                         "buildWindowFrames",
                                         "createHandlerChain",
                                         "createScreenRoot",
                                         "cursor gfx\\interface\\cursor_active.bmp",
                                         "createInfoOverlay",
                                         "45 map",
                                         "loadMapTables",
                                         "95 globals",
                                         "setCountyCultures",
                                         "initGlobals",
                                         "98 globals",
                                         "screen 0"};
  EXPECT_EQ(log, want);
  // The real work of 25 and 42.
  EXPECT_NE(EventHooks().sessionReceiver, nullptr);
  // Stops the test here if there is no clock, because the next line uses the pointer.
  ASSERT_NE(GetGameClock(), nullptr);
  EXPECT_EQ(GetGameClock()->GetPeriod(), 15u);
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 0);
}

TEST_F(Startup, ATimerThatWillNotStartIsReportedAndLoadingGoesOn) {
  // Makes the null platform refuse the timer, so no clock can be created.
  NullRefusals().timer = true;
  bool frontEnd = false;
  ShellHooks().switchFrontEndScreen = [&](int32_t) { frontEnd = true; };
  // A second failure in the same run: loading must reach the front end in spite of both.
  ShellHooks().loadMapTables = [] { return false; };
  RunLoadingSteps();
  EXPECT_EQ(GetGameClock(), nullptr);
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 1);
  EXPECT_NE(NullPlatformMessageBox().LastText().find("Fatal error: Could not initialize timer! "), std::string::npos);
  // The front end is the last loading step, so reaching it shows that nothing in between gave up.
  EXPECT_TRUE(frontEnd);
  EXPECT_NE(dir.Read("savedebug.txt").find("MainInit failed!"), std::string::npos);
}

}  // namespace startup_test
}  // namespace
