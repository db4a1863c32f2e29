// The video player on the sample world's intro clip: where screen mode puts it, a click that stops it,
// image mode's picture, its sound track, and files it must refuse or survive.

#include "gfx/video_player.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/main_window.h"
#include "app/shell_hooks.h"
#include "app/shell_slots.h"
#include "gfx/DirectSound.h"
#include "gfx/draw_image.h"
#include "gfx_support.h"
#include "platform/sound_output.h"
#include "support/damage.h"
#include "support/sample_world.h"

namespace {
namespace video_player_test {

namespace {

// Paths handed to the player use backslashes, while the test directory's own Read and Write take
// forward slashes.
constexpr const char* Clip = "avi\\qzintro.avi";

class VideoPlayer : public DisplayTest {
protected:
  VideoPlayer() {
    CopySampleWorld(dir);
    // The slots are filled before use, because the player is created through one of the hooks.
    FillVideoSlots();
    ShellHooks().createVideoPlayer();
  }
  ~VideoPlayer() override {
    // The player goes first, while the sound device its track plays on still exists, and the hooks
    // are emptied last because deleting the player is itself a hook.
    ShellHooks().deleteVideoPlayer();
    SoundDeviceSlot().reset();
    ClearPostedMessages();
    ShellHooks() = CShellHooks();
  }

  static uint16_t Pixel(CDrawImage& image, int32_t x, int32_t y) {
    const uint8_t* pixels = image.Lock();
    // The pitch is in bytes, so the row is found before the cast and x then counts 16-bit pixels.
    const uint16_t value = reinterpret_cast<const uint16_t*>(pixels + y * image.GetPitch())[x];
    image.Unlock();
    return value;
  }
  // Pixels of the picture within the rectangle that are not black.
  static int Lit(CDrawImage& image, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    // Only every fourth pixel in each direction is read, so a full 320 x 240 picture gives at most
    // 80 * 60 = 4800. The right and bottom bounds are left out.
    int lit = 0;
    for (int32_t y = top; y < bottom; y += 4)
      for (int32_t x = left; x < right; x += 4) lit += Pixel(image, x, y) != 0;
    return lit;
  }
  static void InstallSound() { SoundDeviceSlot() = std::make_unique<CSoundDevice>(std::make_unique<NullSoundOutput>()); }

  static CVideoPlayer& Player() { return *GetVideoPlayer(); }
};

TEST_F(VideoPlayer, ScreenModeCentresTheClipAndPlaysItToItsEnd) {
  // The clip is 320 x 240 and is centred without scaling: (1024 - 320) / 2 = 352 and (768 - 240) /
  // 2 = 264. On a 200 x 100 display the same sum gives -60 and -70, and the rectangle keeps these
  // negative values.
  const struct {
    int width, height;
    CRect target;
  } cases[] = {{1024, 768, {352, 264, 672, 504}}, {320, 240, {0, 0, 320, 240}}, {200, 100, {-60, -70, 260, 170}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    ASSERT_TRUE(StartDisplay(0x07E0, c.width, c.height));
    CDrawImage& display = *CDisplayManager::GetDisplayImage();
    display.Fill(0);
    // Screen mode returns only when the clip has ended, and returns null after playing it too, so
    // the frame count is what shows that it ran.
    EXPECT_EQ(Player().PlayFile(Clip, true), nullptr);
    EXPECT_FALSE(Player().IsPlaying());
    EXPECT_EQ(Player().GetFramesShown(), 36);
    const CRect& target = Player().GetTargetRect();
    EXPECT_EQ(target.left, c.target.left);
    EXPECT_EQ(target.top, c.target.top);
    EXPECT_EQ(target.right, c.target.right);
    EXPECT_EQ(target.bottom, c.target.bottom);
    // The target can reach beyond the display, so it is cut to the display before pixels are read:
    // the last case becomes 0, 0, 200, 100.
    const CRect shown = {std::max(target.left, 0), std::max(target.top, 0), std::min(target.right, c.width),
                         std::min(target.bottom, c.height)};
    EXPECT_GT(Lit(display, shown.left, shown.top, shown.right, shown.bottom), 0);
    if (target.left > 0) {
      EXPECT_EQ(Lit(display, 0, 0, target.left, c.height), 0) << "only the clip's place";
    }
  }
}

TEST_F(VideoPlayer, AClickEndsAScreenModeClipAndPlayFileReturns) {
  ASSERT_TRUE(StartDisplay(0x07E0, 1024, 768));
  InstallSound();
  for (uint32_t message : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_KEYUP}) {
    SCOPED_TRACE(message);
    // Posted beforehand because PlayFile does not return while the clip runs. The waiting message
    // ends it before the first frame.
    PostMainWindowMessage(message, message == WM_KEYUP ? VK_ESCAPE : 0, 0);
    EXPECT_EQ(Player().PlayFile(Clip, true), nullptr);
    EXPECT_FALSE(Player().IsPlaying());
    EXPECT_EQ(Player().GetFramesShown(), 0);
    EXPECT_EQ(Player().GetSound(), nullptr) << "the sound track stops with the clip";
  }
}

TEST_F(VideoPlayer, ImageModeHandsOverAPictureThatKeepsTheLastFrame) {
  ASSERT_TRUE(StartDisplay(0x07E0, 1024, 768));
  InstallSound();
  // The picture belongs to the caller, but Step goes on drawing into it, so it has to stay alive
  // while the clip plays.
  std::unique_ptr<CDrawImage> picture(Player().PlayFile(Clip, false));
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->GetWidth(), 320);
  EXPECT_EQ(picture->GetHeight(), 240);
  EXPECT_EQ(picture->GetKind(), int(CImageBase::OwnCopyKind));
  EXPECT_EQ(Lit(*picture, 0, 0, 320, 240), 0) << "black before the first frame";
  EXPECT_TRUE(Player().IsPlaying());
  ASSERT_NE(Player().GetSound(), nullptr);
  // Borrowed from the player and read only while the clip plays, since the player gives up its
  // sound when a clip stops.
  const auto* sound = dynamic_cast<const NullSoundBuffer*>(Player().GetSound());
  ASSERT_NE(sound, nullptr);
  EXPECT_TRUE(sound->IsPlaying());
  EXPECT_EQ(sound->Format().samplesPerSec, 22050u);
  EXPECT_EQ(sound->Format().channels, 1);
  // The lower bound is 132300 - 4096 = 128204.
  EXPECT_GE(sound->Samples().size(), 22050u * 2 * 3 - 4096);

  int steps = 0;
  while (Player().Step()) ++steps;
  EXPECT_EQ(steps, 36);
  EXPECT_FALSE(Player().IsPlaying());
  EXPECT_GT(Lit(*picture, 0, 0, 320, 240), 1000) << "the last frame stays";
  EXPECT_FALSE(Player().Step());
  EXPECT_TRUE(Player().Close()) << "nothing plays";
}

TEST_F(VideoPlayer, CloseStopsAnImageClipAndLeavesThePicture) {
  ASSERT_TRUE(StartDisplay(0x07E0, 640, 480));
  EXPECT_TRUE(Player().Close());
  std::unique_ptr<CDrawImage> picture(Player().PlayFile(Clip, false));
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(Player().GetSound(), nullptr) << "no sound device: the clip plays silent";
  // One step puts a frame into the picture, so the last check can tell that Close left it there.
  ASSERT_TRUE(Player().Step());
  EXPECT_TRUE(Player().Close());
  EXPECT_FALSE(Player().IsPlaying());
  EXPECT_FALSE(Player().Step());
  EXPECT_GT(Lit(*picture, 0, 0, 320, 240), 0);
}

TEST_F(VideoPlayer, FilesThatAreNoClipAreRefusedAndDamagedClipsEndQuietly) {
  ASSERT_TRUE(StartDisplay(0x07E0, 640, 480));
  dir.Write("avi/text.avi", "RIFF this is no video at all");
  for (const char* file : {"avi\\missing.avi", "avi\\text.avi", "sfx\\wave\\Combat_Advance.wav", "music\\hastings.mp3"}) {
    SCOPED_TRACE(file);
    EXPECT_EQ(Player().PlayFile(file, false), nullptr);
    // Null is also the result of a clip played in screen mode, so here the image mode call above
    // is the one that shows the refusal.
    EXPECT_EQ(Player().PlayFile(file, true), nullptr);
    EXPECT_FALSE(Player().IsPlaying());
  }
  const std::string clip = dir.Read("avi/qzintro.avi");
  CRandom random;
  for (int n = 0; n < 12; ++n) {
    dir.Write("avi/damaged.avi", Damaged(clip, n, random));
    // Either outcome is accepted, so a null picture is not checked: Step then returns false at
    // once and the loop ends.
    std::unique_ptr<CDrawImage> picture(Player().PlayFile("avi\\damaged.avi", false));
    // The whole clip takes 36 steps; the limit of 1000 makes a damaged clip that never ends fail
    // the test instead of hanging it.
    for (int steps = 0; Player().Step(); ++steps) ASSERT_LT(steps, 1000);
    EXPECT_FALSE(Player().IsPlaying());
  }
}

}  // namespace

}  // namespace video_player_test
}  // namespace
