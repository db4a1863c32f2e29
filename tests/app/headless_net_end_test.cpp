// A network run whose game ends under it (its realm lost, the front end back) ends too, with a line that
// says so, instead of waiting in the front end for days that never come.

#include <gtest/gtest.h>

#include <string>

#include "app/game_hooks.h"
#include "app/headless_run.h"
#include "app/shell_hooks.h"
#include "platform/platform.h"
#include "program_slots.h"
#include "support/sample_world.h"
#include "support/temp_dir.h"

namespace {
namespace headless_net_end_test {

TEST(HeadlessNetRun, AGameThatEndsUnderTheRunEndsTheRun) {
  TempDir dir;
  CopySampleWorld(dir);
  InitPlatform(PlatformKind::Null);
  FillProgramSlots();
  CHeadlessRunOptions options;
  options.run = "scenarios\\sample_1066.qzg";
  options.net = "host";
  options.play = "FRAN";
  ASSERT_TRUE(InstallHeadlessRun(options));
  CShellHooks& shell = ShellHooks();
  testing::internal::CaptureStderr();
  shell.createGame("scenarios\\sample_1066");
  shell.serviceRequests();  // the end of a frame of the game
  shell.drawFrontEnd();     // the front end is back: the game has ended here
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("headless run: the game ended on day 0"), std::string::npos) << err;
  EXPECT_EQ(FinishHeadlessRun(0), 2);
  shell.deleteGame();
  ShellHooks() = CShellHooks();
  GameHooks() = CGameHooks();
}

}  // namespace headless_net_end_test
}  // namespace
