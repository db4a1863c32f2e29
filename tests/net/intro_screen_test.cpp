// The intro screen: the film's mode and a stopped clock while it plays, start-up's mode and a new clock
// after it, and the sound device kept throughout.

#include "net/intro_screen.h"

#include <gtest/gtest.h>

#include "app/shell_slots.h"
#include "events/game_clock.h"
#include "front_end_screens.h"
#include "gfx/DirectSound.h"
#include "gfx/draw_image.h"
#include "gfx/video_player.h"
#include "platform/sound_output.h"

namespace {
namespace intro_screen_test {

namespace {

// Fixture with a start-up mode of 1024 x 768, a video player, a silent sound device and a running
// clock, so each change the screen makes to them can be seen.
class Intro : public FrontEndScreenTest {
protected:
  Intro() {
    Shell().screenWidth = 1024;
    Shell().screenHeight = 768;
    Shell().windowed = true;
    FillVideoSlots();
    ShellHooks().createVideoPlayer();
    SoundDeviceSlot() = std::make_unique<CSoundDevice>(std::make_unique<NullSoundOutput>());
    CreateGameClock(15);
  }
  // These are all global, so they are taken down here, and the front end loses its screen and its
  // makers.
  ~Intro() override {
    DestroyGameClock();
    SoundDeviceSlot().reset();
    ShellHooks().deleteVideoPlayer();
    CFrontEnd::Instance().Reset();
    CFrontEnd::Makers() = {};
  }
};

TEST_F(Intro, TheFilmPlaysInItsOwnModeAndTheGameComesBackAfterIt) {
  // The slots must be filled first, since SwitchScreen needs a maker for screen 11.
  FillFrontEndSlots();
  CFrontEnd::Instance().SwitchScreen(11);
  auto* intro = dynamic_cast<CIntroScreen*>(CFrontEnd::Instance().GetScreen());
  ASSERT_NE(intro, nullptr);
  EXPECT_EQ(intro->GetId(), 11);
  // The switch alone has already changed the mode and removed the clock, before any Update.
  EXPECT_EQ(CDisplayManager::GetScreenWidth(), 640);
  EXPECT_EQ(CDisplayManager::GetScreenHeight(), 480);
  EXPECT_EQ(GetGameClock(), nullptr) << "the clock stops for the film";
  EXPECT_NE(GetSoundDevice(), nullptr);

  // A single Update, even for a mere mouse move, plays all 36 frames before it returns. A left
  // edge of 160 in 640 leaves 320 columns for the centred picture.
  EXPECT_EQ(intro->Update(*Mouse(_CQZEVT_MOUSEMOVE_, 1, 1)), 1);
  EXPECT_EQ(GetVideoPlayer()->GetFramesShown(), 36) << "the whole film, centred in 640 x 480";
  EXPECT_EQ(GetVideoPlayer()->GetTargetRect().left, 160);
  EXPECT_FALSE(GetVideoPlayer()->IsPlaying());
  EXPECT_EQ(intro->forward, 0);
  EXPECT_EQ(CDisplayManager::GetScreenWidth(), 1024);
  EXPECT_EQ(CDisplayManager::GetScreenHeight(), 768);
  ASSERT_NE(GetGameClock(), nullptr);
  EXPECT_NE(GetSoundDevice(), nullptr) << "the menu keeps its sounds";
}

}  // namespace

}  // namespace intro_screen_test
}  // namespace
