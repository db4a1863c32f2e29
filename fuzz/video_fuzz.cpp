// A video file of any content, played by the video player in image mode and in screen mode on the
// null display: a file FFmpeg's libraries cannot open, or without a video stream, is refused; any other
// plays until its end or a decoding error, drawing only into its own picture and the display.

#include <memory>
#include <string_view>

#include "fuzz_support.h"
#include "gfx/draw_image.h"
#include "gfx/video_player.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzRun run;
  StartDisplayOnce();
  run.Write("avi/fuzz.avi", std::string_view(reinterpret_cast<const char*>(data), size));
  CVideoPlayer player;
  player.paced = false;
  std::unique_ptr<CDrawImage> picture(player.PlayFile("avi\\fuzz.avi", false));
  if (picture) {
    FUZZ_CHECK(picture->GetWidth() == player.GetSourceRect().right);
    FUZZ_CHECK(picture->GetHeight() == player.GetSourceRect().bottom);
    for (int frames = 0; frames < 200 && player.Step(); ++frames) {
    }
    player.Close();
  }
  FUZZ_CHECK(player.PlayFile("avi\\fuzz.avi", true) == nullptr);
  FUZZ_CHECK(!player.IsPlaying());
  return 0;
}
