// The console's game commands and the goto box's search over the 1066 sample world played as FRAN, the
// world copied into the game folder: any bytes cut into lines of the characters the console lets the
// player type, each line run as a command with the reports' files written in the game folder (FuzzRun
// checks that nothing lands outside it), and searched as the goto box's text. The search answers only
// province ids 0..1003, and the console keeps its limits.

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "app/game.h"
#include "app/game_hooks.h"
#include "app/shell_hooks.h"
#include "console_keys.h"
#include "core/date.h"
#include "country/country.h"
#include "country/country_hooks.h"
#include "events/event_hooks.h"
#include "fuzz_support.h"
#include "sample_player_run.h"
#include "support/sample_screen.h"
#include "ui/console.h"
#include "ui/console/console_game_commands.h"
#include "ui/console/goto_box.h"
#include "ui/main_interface.h"
#include "ui/ui_hooks.h"

namespace {

// The characters the console's input line takes.
bool Typable(char c) { return c >= 32 && c < 127; }

constexpr uint32_t kFran = 1278;

// The sample world's 1066 game as its player of FRAN has it, with the console and its game commands.
class CSampleConsoleRun : CSamplePlayerRun {
public:
  CSampleConsoleRun() : CSamplePlayerRun(kFran) {
    FillMainInterfaceSlots();
    FillConsoleSlots();
    FillConsoleGameCommands();
    Play("scenarios\\sample_1066.qzg");
  }
  ~CSampleConsoleRun() {
    delete FindCharacterSheet();
    EndGame();
    ClearConsoleCommands();
    CallHook(ShellHooks().deleteConsole);
    CountryHooks().makeMainInterface = nullptr;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzRun run;
  std::filesystem::copy(VORDANE_SAMPLE_WORLD, FuzzRun::GameFolder(), std::filesystem::copy_options::recursive);
  {
    CSampleConsoleRun game;
    FUZZ_CHECK(GetMainInterface() && GetMainInterface()->GetCountryId() == kFran);
    FuzzBytes input(data, size);
    ToggleConsole();
    const std::string_view rest = input.Rest();
    for (size_t at = 0; at <= rest.size();) {
      const size_t end = std::min(rest.find('\n', at), rest.size());
      std::string line;
      for (const char c : rest.substr(at, end - at))
        if (Typable(c) && line.size() < size_t(CConsole::MaxInput)) line += c;
      at = end + 1;
      GetConsole()->SetInputLine(line.c_str());
      ConsoleKey(13);
      FUZZ_CHECK(GetConsole()->GetLineCount() <= CConsole::MaxLines);
      FUZZ_CHECK(GetConsole()->debugFlag == 0);
      if (const auto target = CGotoBox::FindTarget(line.c_str())) FUZZ_CHECK(*target >= 0 && *target < 1004);
    }
  }
  return 0;
}
