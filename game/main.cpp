#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "app/crash_handler.h"
#include "app/direct_start.h"
#include "app/headless_run.h"
#include "app/shell_hooks.h"
#include "app/startup.h"
#include "country/country.h"
#include "country/country_tag.h"
#include "platform/platform.h"
#include "program_slots.h"

int main(int argc, char** argv) {
  InitPlatform(ChoosePlatformKind());
  // A crashed copy of the program starts this one to show its box.
  if (argc == 3 && std::strcmp(argv[1], CrashBoxSwitch) == 0) return ShowCrashBox(argv[2]);
  // The owners of the shell's slots fill them before it starts.
  FillProgramSlots();
#if !defined(__SANITIZE_ADDRESS__)
  // AddressSanitizer keeps the crash signals for its own reports.
  ShellHooks().installCrashHandler = InstallCrashHandler;
#endif
  // A run without a player, on the null platform only.
  CHeadlessRunOptions run;
  const bool headless = ReadHeadlessRunOptions(run);
  if (headless && !InstallHeadlessRun(run)) return FinishHeadlessRun(2);
  // A game begun at once, and the country played here; a network run chooses it on the setup screen.
  CDirectStartOptions direct;
  if (!(headless && run.IsNet()) && ReadDirectStartOptions(direct)) {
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
