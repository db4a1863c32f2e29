/*
 * Shows the intro clip in its own display mode with the game clock stopped, then restores clock,
 * display mode and frame images before answering that the screen is done.
 */
#include "net/intro_screen.h"

#include "app/shell.h"
#include "core/logs.h"
#include "events/game_clock.h"
#include "gfx/draw_image.h"
#include "gfx/screen_root.h"
#include "gfx/video_player.h"

CIntroScreen::CIntroScreen() : CFrontEndScreen(nullptr) {
  CDisplayManager::SetMode(Width, Height, 16, Shell().windowed);
  DestroyGameClock();
  if (CDrawImage* frame = CDisplayManager::GetFrameImage()) frame->Fill(0);
  // Two presents blacken both pages of a flip chain, so no old picture flashes up before the clip.
  CDisplayManager::Present();
  CDisplayManager::Present();
}

int CIntroScreen::Update(CQZEvent&) {
  if (CVideoPlayer* player = GetVideoPlayer()) player->PlayFile(IntroClip, true);
  if (!CreateGameClock(15)) CriticalError("%s", "Fatal error: Could not initialize timer! ");
  // Start-up's mode, window or full screen as the player chose.
  const CShellState& shell = Shell();
  CDisplayManager::SetMode(shell.screenWidth, shell.screenHeight, 16, shell.windowed);
  CDisplayManager::ResetMode();
  if (CScreenRoot* root = GetScreenRoot()) root->LoadFrameImages();
  forward = 0;
  return 1;
}
