/*
 * Plays a clip by decoding one frame at a time into a 16-bit picture, with the sound track started
 * once and the frames timed against a steady clock. PlayFile opens the stream, starts sound and
 * clock and marks the clip as playing; Step then decodes until the stream gives no more, and Close
 * releases what the player owns. The shell reaches the program's one player through hooks that
 * look it up in a static slot.
 */
#include "gfx/video_player.h"

#include <thread>

#include "app/main_window.h"
#include "app/shell.h"
#include "app/shell_hooks.h"
#include "core/file.h"
#include "gfx/DirectDraw.h"
#include "gfx/DirectSound.h"
#include "gfx/display_manager.h"
#include "gfx/draw_image.h"
#include "platform/paths.h"
#include "platform/platform.h"
#include "platform/sound_output.h"
#include "platform/video_stream.h"

namespace {

std::unique_ptr<CVideoPlayer>& PlayerSlot() {
  static std::unique_ptr<CVideoPlayer> player;
  return player;
}

// A picture of the clip's size in the display's format, cleared to black; null without a display.
std::unique_ptr<CDrawImage> MakeFramePicture(int32_t width, int32_t height) {
  auto picture = std::make_unique<CDrawImage>(width, height, 16, CImageBase::OwnCopyKind);
  // The lock only tests that the picture has pixels to write to; it is released again before the
  // fill.
  if (!picture->Lock()) return nullptr;
  picture->Unlock();
  picture->Fill(0);
  return picture;
}

}  // namespace

CVideoPlayer::CVideoPlayer() : paced(CurrentPlatformKind() == PlatformKind::Real) {}

CVideoPlayer::~CVideoPlayer() { Close(); }

CDrawImage* CVideoPlayer::PlayFile(const char* fileName, bool toScreen) {
  if (!fileName || !FileExists(fileName)) return nullptr;
  Close();
  // An earlier image-mode picture belongs to the caller who took it, so the pointer is forgotten,
  // not deleted.
  frameImage_ = nullptr;
  // The stream stays local until the picture exists too, so an early return leaves the player
  // closed.
  auto stream = std::make_unique<CVideoStream>();
  if (!stream->Open(MapGamePath(fileName), CDisplayManager::GetPixelFormat() == CDisplayManager::Rgb555))
    return nullptr;
  const int32_t width = stream->Width(), height = stream->Height();
  sourceRect_ = {0, 0, width, height};
  std::unique_ptr<CDrawImage> picture = MakeFramePicture(width, height);
  if (!picture) return nullptr;
  if (toScreen) {
    // Centred; a clip larger than the display is cut at its edges by the blit.
    const int32_t left = (CDisplayManager::GetScreenWidth() - width) / 2;
    const int32_t top = (CDisplayManager::GetScreenHeight() - height) / 2;
    // A 640 x 480 clip on an 800 x 600 display gets {80, 60, 720, 540}.
    targetRect_ = {left, top, left + width, top + height};
    screenFrame_ = std::move(picture);
  } else {
    targetRect_ = sourceRect_;
  }
  // Without a matching sound device, or with no samples in the clip, the frames play silently.
  if (auto* device = dynamic_cast<CSoundDevice*>(GetSoundDevice()); device && !stream->AudioSamples().empty()) {
    sound_ = device->CreateStreamBuffer(stream->AudioFormat(), stream->AudioSamples().data(),
                                        uint32_t(stream->AudioSamples().size()));
    if (sound_) sound_->Play(false);
  }
  stream_ = std::move(stream);
  toScreen_ = toScreen;
  playing_ = true;
  framesShown_ = 0;
  start_ = std::chrono::steady_clock::now();
  if (toScreen) {
    RunVideoUntilDone();
    // A player the shell's slots do not reach (not the program's one) plays its clip out here.
    while (Step()) {
    }
    return nullptr;
  }
  // Ownership passes to the caller, but Step goes on decoding into this picture, so it must
  // outlive the playing clip.
  frameImage_ = picture.release();
  return frameImage_;
}

bool CVideoPlayer::Step() {
  if (!playing_ || !stream_) return false;
  if (paced) {
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    // Frame n is due n frame times after the start: at 0.04 seconds a frame, the eleventh waits
    // for 0.4. A wait also answers true, without a new frame. When late, each call decodes the
    // next frame at once, so playback catches up without skipping any.
    if (elapsed < double(framesShown_) * stream_->FrameSeconds()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      return true;
    }
  }
  CDrawImage* picture = toScreen_ ? screenFrame_.get() : frameImage_;
  uint8_t* pixels = picture ? picture->Lock() : nullptr;
  const bool decoded = pixels && stream_->NextFrame(pixels, picture->GetPitch());
  if (pixels) picture->Unlock();
  // A picture that cannot be locked ends the clip just as the end of the stream does.
  if (!decoded) {
    Close();
    return false;
  }
  ++framesShown_;
  if (toScreen_) {
    CDrawImage* display = CDisplayManager::GetDisplayImage();
    if (display)
      screenFrame_->BlitRect(targetRect_.left, targetRect_.top, 0, 0, sourceRect_.right, sourceRect_.bottom, nullptr,
                             display, nullptr);
    if (CDirectDrawDisplay* wrapper = CDisplayManager::GetWrapper()) wrapper->Flip();
  }
  return true;
}

bool CVideoPlayer::Close() {
  if (!playing_) return true;
  playing_ = false;
  if (sound_) sound_->Stop();
  sound_.reset();
  stream_.reset();
  screenFrame_.reset();
  return true;
}

CVideoPlayer* GetVideoPlayer() { return PlayerSlot().get(); }

void FillVideoSlots() {
  CShellHooks& hooks = ShellHooks();
  // Assigning a new player destroys the old one, whose destructor closes its clip. The hooks fetch
  // the slot at each call, so they hold no pointer that a replacement could leave dangling.
  hooks.createVideoPlayer = [] { PlayerSlot() = std::make_unique<CVideoPlayer>(); };
  hooks.videoPlaying = [] { return PlayerSlot() && PlayerSlot()->IsPlaying(); };
  hooks.stepVideo = [] {
    if (PlayerSlot()) PlayerSlot()->Step();
  };
  hooks.closeVideo = [] {
    if (PlayerSlot()) PlayerSlot()->Close();
  };
  hooks.deleteVideoPlayer = [] { PlayerSlot().reset(); };
}
