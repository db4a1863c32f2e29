// The console's game commands and the goto box's search over the 1066 sample world played as FRAN: any
// bytes cut into lines of the characters the console lets the player type, each line run as a command
// with the reports' files written in the game folder (FuzzRun checks that nothing lands outside it), and
// searched as the goto box's text. The search answers only province ids 0..1003, and the console keeps
// its limits.
//
// The world, the screen and the game are made once per process, as loading them takes a thousand times
// longer than an input. Each input gets a fresh console; the cheat switches it flipped are put back
// after it, and a game that one of its commands may have changed (any but the reports, the help, the
// switches, and the commands on a selected army or a shown character while there is none) is played
// anew, in the first language, before the next input.
#include <strings.h>
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "app/game.h"
#include "app/game_hooks.h"
#include "app/shell_hooks.h"
#include "console_keys.h"
#include "core/date.h"
#include "core/text_database.h"
#include "country/country.h"
#include "country/country_hooks.h"
#include "events/character_receiver.h"
#include "events/event_hooks.h"
#include "fuzz_support.h"
#include "kept_world.h"
#include "sample_player_run.h"
#include "support/sample_screen.h"
#include "ui/character_sheet.h"
#include "ui/cheat_flags.h"
#include "ui/console.h"
#include "ui/console/console_game_commands.h"
#include "ui/console/goto_box.h"
#include "ui/main_interface.h"
#include "ui/ui_hooks.h"

namespace {

// The characters the console's input line takes.
bool Typable(char c) { return c >= 32 && c < 127; }

constexpr uint32_t kFran = 1278;

// The sample world's screen as its player of FRAN has it, with the console and its game commands, and
// the 1066 game played on it: the screen is made once per process, the game anew when an input may have
// changed it.
class CSampleConsoleRun : CSamplePlayerRun {
public:
  CSampleConsoleRun() : CSamplePlayerRun(kFran) {
    FillMainInterfaceSlots();
    FillConsoleSlots();
    FillConsoleGameCommands();
  }
  void Start() {
    if (playing_) return;
    Play("scenarios\\sample_1066.qzg");
    playing_ = true;
  }
  // The game ended, and the language the console may have chosen put back.
  void End() {
    if (!playing_) return;
    delete FindCharacterSheet();
    EndGame();
    TextDatabase().Load(0);
    playing_ = false;
  }

private:
  bool playing_ = false;
};

// Commands that leave the game as it was: the reports (their files go with the run), the help, the
// goto box's words, and the switches that only flip a flag, put back by ResetSwitches.
bool LeavesTheGame(const std::string& word) {
  static const char* const kept[] = {"help",      "goto",      "at",       "state",       "info",   "ai",
                                     "dump",      "savestats", "paranoia", "fullcontrol", "showid", "handsoff",
                                     "byzantine", "norevolts", "nowar",    "nofog"};
  for (const char* name : kept)
    if (strcasecmp(word.c_str(), name) == 0) return true;
  // Those that move the selected army or touch the character the sheet shows do nothing without one.
  if (strcasecmp(word.c_str(), "teleport") == 0) {
    CMainInterface* local = GetMainInterface();
    return !local || !local->GetSelection().GetHeadNode();
  }
  if (strcasecmp(word.c_str(), "charevent") == 0 || strcasecmp(word.c_str(), "die") == 0) {
    CCharacterSheet* sheet = FindCharacterSheet();
    return !sheet || !sheet->GetShownCharacter();
  }
  return false;
}

// Whether the line runs a command that may change the game, asked before it runs.
bool ChangesTheGame(const std::string& line) {
  size_t start = 0;
  while (start < line.size() && std::isspace(static_cast<unsigned char>(line[start]))) ++start;
  size_t end = start;
  while (end < line.size() && !std::isspace(static_cast<unsigned char>(line[end]))) ++end;
  const std::string word = line.substr(start, end - start);
  return IsConsoleCommand(word.c_str()) && !LeavesTheGame(word);
}

void ResetSwitches() {
  if (NoFogCheatSwitch) {
    NoFogCheatSwitch = false;
    if (CMainInterface* local = GetMainInterface()) local->RequestFogUpdate();
  }
  ParanoiaCheatSwitch = 0;
  FullControlCheatSwitch = false;
  ShowIdCheatSwitch = false;
  HandsOffCheatSwitch = 0;
  IntrigueCheatSwitch = false;
  NoRevoltsCheatSwitch = 0;
  NoWarCheatSwitch = 0;
}

CSampleConsoleRun* g_run = nullptr;

// The world, the screen and the game of the process.
CSampleConsoleRun& SetUp() {
  KeepFuzzWorld(VORDANE_SAMPLE_WORLD);
  if (!g_run) {
    g_run = new CSampleConsoleRun;
    g_run->Start();
    // A game still running at the process's end would go with the game's own static objects, in their
    // order: the relation rows' pool went before the countries that give their rows back to it.
    std::atexit([] { g_run->End(); });
  }
  g_run->Start();
  return *g_run;
}

}  // namespace

VORDANE_FUZZ_SET_UP_FIRST(SetUp)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzRun run;
  CSampleConsoleRun& game = SetUp();
  FUZZ_CHECK(GetMainInterface() && GetMainInterface()->GetCountryId() == kFran);
  FuzzBytes input(data, size);
  CallHook(GameHooks().createConsole);
  ToggleConsole();
  bool changed = false;
  const std::string_view rest = input.Rest();
  for (size_t at = 0; at <= rest.size();) {
    const size_t end = std::min(rest.find('\n', at), rest.size());
    std::string line;
    for (const char c : rest.substr(at, end - at))
      if (Typable(c) && line.size() < size_t(CConsole::MaxInput)) line += c;
    at = end + 1;
    changed = changed || ChangesTheGame(line);
    GetConsole()->SetInputLine(line.c_str());
    ConsoleKey(13);
    FUZZ_CHECK(GetConsole()->GetLineCount() <= CConsole::MaxLines);
    FUZZ_CHECK(GetConsole()->debugFlag == 0);
    if (const auto target = CGotoBox::FindTarget(line.c_str())) FUZZ_CHECK(*target >= 0 && *target < 1004);
  }
  ResetSwitches();
  if (changed) game.End();
  return 0;
}
