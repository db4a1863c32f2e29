#include <string>

#include "app/startup.h"
#include "gfx/display_slots.h"
#include "gfx/draw_slots.h"
#include "platform/platform.h"

int main(int argc, char** argv) {
  InitPlatform(ChoosePlatformKind());
  FillDisplaySlots();
  FillDrawSlots();
  const std::string commandLine = JoinCommandLine(argc, argv);
  return WinMain(commandLine.c_str());
}
