// The console of a small game: any bytes as keys, or as command lines run one by one, and each line as
// a name joined onto the save folder as the file dialog joins it. The console keeps its limits, a
// typed name never reaches a file outside the save folder (FuzzRun checks the folder around the game),
// and a join is refused or stays below the folder.
// The first byte picks keys (bit 0 clear) or lines (set); lines end at '\n'.

#include <algorithm>
#include <string>
#include <string_view>

#include "app/game.h"
#include "app/game_hooks.h"
#include "app/shell_hooks.h"
#include "core/date.h"
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/input_event.h"
#include "events/simple_event.h"
#include "console_keys.h"
#include "fuzz_support.h"
#include "gfx/file_dialog.h"
#include "platform/paths.h"
#include "ui/console.h"

namespace {

void CheckLimits(const CConsole& console) {
  FUZZ_CHECK(console.inputLength >= 0 && console.inputLength <= CConsole::MaxInput);
  FUZZ_CHECK(std::string_view(console.GetInputLine()).size() == size_t(console.inputLength));
  FUZZ_CHECK(console.GetTypedCount() >= 0 && console.GetTypedCount() <= console.GetLineCount());
  FUZZ_CHECK(console.GetLineCount() <= CConsole::MaxLines);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzRun run;
  {
    CConsoleGameRun game(run);
    FuzzBytes input(data, size);
    const bool lines = (input.Byte() & 1) != 0;
    ToggleConsole();
    const std::string_view rest = input.Rest();
    if (!lines) {
      for (const char c : rest) {
        ConsoleKey(uint8_t(c));
        CheckLimits(*GetConsole());
      }
    } else {
      for (size_t at = 0; at <= rest.size();) {
        const size_t end = std::min(rest.find('\n', at), rest.size());
        const std::string line(rest.substr(at, end - at));
        at = end + 1;
        GetConsole()->SetInputLine(line.c_str());
        ConsoleKey(13);
        CheckLimits(*GetConsole());
        const std::string joined = JoinDialogPath("scenarios\\save games", line, CFileDialog::MaxPath);
        if (!joined.empty()) FUZZ_CHECK(IsPlainFileName(line) && joined == "scenarios\\save games\\" + line);
      }
    }
  }
  return 0;
}
