#pragma once

#include <cstdint>

#include "net/front_end.h"

// Front-end screen 11: the intro film in 640 x 480, then back along the history. No menu leads here;
// start-up plays its own intro.
class CIntroScreen : public CFrontEndScreen {
public:
  static constexpr const char* IntroClip = "avi\\qzintro.avi";
  static constexpr int32_t Width = 640;
  static constexpr int32_t Height = 480;

  // The clip's mode and a black frame; the game clock stops for the film. The sound device stays, for
  // the film's sound and the menu's after it.
  CIntroScreen();

  // The first event plays the clip to its end or a click, then the clock and start-up's display mode
  // come back; answers 1.
  int Update(CQZEvent& event) override;
  int32_t GetId() override { return 11; }
  int32_t GetNextId() override { return 0; }
};
