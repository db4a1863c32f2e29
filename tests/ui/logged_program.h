#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "app/shell_hooks.h"
#include "country/globals.h"
#include "gui_game.h"
#include "net/front_end.h"
#include "program_slots.h"
#include "ui/message_types.h"

// The whole program started at once as FRAN with its own slots and every message only logged, so that no
// message box stands over what a gui test looks at. The test's script goes into the drawConsole slot.
inline void StartProgramAsFranLoggingMessages() {
  FillProgramSlots();
  for (uint32_t type = 0; type < CMessageType::Count; ++type) ApplyChoice(type, MessageChoice::Log);
  InstallDirectStartAsFran(true);
}

// The script's OnFrame after the console's drawing, in every frame of the game.
template <class Script>
void CallEachGameFrame(Script& script) {
  CShellHooks& shell = ShellHooks();
  const auto drawConsole = shell.drawConsole;
  shell.drawConsole = [&script, drawConsole] {
    if (drawConsole) drawConsole();
    script.OnFrame();
  };
}

// The program run to its end; then the front end, the players and the message choices as they were.
inline void RunProgramAndRestore() {
  EXPECT_EQ(WinMain("WINDOW"), 0);
  CFrontEnd::Instance().Reset();
  CFrontEnd::Makers() = {};
  CGlobals::ResetPlayerTypes();
  for (uint32_t type = 0; type < CMessageType::Count; ++type) RestoreDefaults(type);
}
