#pragma once

#include <chrono>
#include <cstdint>
#include <memory>

#include "gfx/rect.h"

class CDrawImage;
class CVideoStream;
class ISoundBuffer;

// Plays one video file at a time, with its sound track as one buffer of the sound device. Screen mode
// shows the frames centred on the display and returns only when the clip has ended or was stopped (the
// intro); image mode decodes them into a picture the caller owns and draws, stepped once a pass.
class CVideoPlayer {
public:
  CVideoPlayer();
  ~CVideoPlayer();
  CVideoPlayer(const CVideoPlayer&) = delete;
  CVideoPlayer& operator=(const CVideoPlayer&) = delete;

  // A game path. Screen mode runs the clip through RunVideoUntilDone and answers null; image mode
  // answers a 16-bit picture of the clip's size, cleared to black, which the caller takes over. Null,
  // with nothing playing, for a file that does not open or a clip that cannot be decoded.
  CDrawImage* PlayFile(const char* fileName, bool toScreen);
  // The next frame: when it is due on the real platform, one a call on the null one. Screen mode blits
  // it and presents. False, with the clip closed, once the clip has ended or fails to decode.
  bool Step();
  // True at once when nothing plays; otherwise stops the clip and its sound. The caller's picture stays.
  bool Close();
  bool IsPlaying() const { return playing_; }

  // {0, 0, width, height} of the clip, and where screen mode puts it on the display.
  const CRect& GetSourceRect() const { return sourceRect_; }
  const CRect& GetTargetRect() const { return targetRect_; }
  const ISoundBuffer* GetSound() const { return sound_.get(); }
  // Frames shown since PlayFile.
  int64_t GetFramesShown() const { return framesShown_; }

  // The real platform waits for each frame's time; tests and the null platform take one a Step.
  bool paced = false;

private:
  std::unique_ptr<CVideoStream> stream_;
  std::unique_ptr<ISoundBuffer> sound_;
  std::unique_ptr<CDrawImage> screenFrame_;  // screen mode: what each frame is decoded into
  CDrawImage* frameImage_ = nullptr;         // image mode: the caller's
  CRect sourceRect_;
  CRect targetRect_;
  bool playing_ = false;
  bool toScreen_ = false;
  std::chrono::steady_clock::time_point start_;
  int64_t framesShown_ = 0;
};

CVideoPlayer* GetVideoPlayer();
// Fills the shell's video slots: the player made after the display manager, stepped, closed and deleted.
// The disc drive slot stays empty: the game comes on no disc.
void FillVideoSlots();
