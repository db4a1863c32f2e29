#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/sound_output.h"

// A video file decoded by FFmpeg's libraries: the frames of its first video stream scaled into the
// display's 16-bit format at the clip's own size, and its first audio track decoded whole into 16-bit
// PCM for one sound buffer. Any container and codec those libraries read will do.
class CVideoStream {
public:
  // Larger clips are refused before a frame is scaled.
  static constexpr int32_t MaxSide = 4096;
  // An audio track is cut after this many bytes of PCM (about six minutes of 22,050 Hz stereo).
  static constexpr size_t MaxAudioBytes = 32u << 20;

  CVideoStream();
  ~CVideoStream();
  CVideoStream(const CVideoStream&) = delete;
  CVideoStream& operator=(const CVideoStream&) = delete;

  // A Linux path. False, with everything released, when the file cannot be read, has no video stream,
  // its codec is missing or its size is none or too large.
  bool Open(const std::string& path, bool rgb555);
  void Close();
  bool IsOpen() const;

  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  // The time one frame stands, from the stream's rate; 1/25 s when it gives none.
  double FrameSeconds() const { return frameSeconds_; }
  // The next frame into Width x Height 16-bit pixels at that pitch in bytes. False at the end of the
  // stream and at a decoding error alike.
  bool NextFrame(uint8_t* pixels, int32_t pitch);

  // 16-bit PCM of the track's rate and one or two channels; no samples without a track.
  const SoundFormat& AudioFormat() const { return audioFormat_; }
  const std::vector<uint8_t>& AudioSamples() const { return audio_; }

private:
  struct Codecs;
  bool DecodeAudio(const std::string& path);

  std::unique_ptr<Codecs> codecs_;
  int32_t width_ = 0;
  int32_t height_ = 0;
  double frameSeconds_ = 1.0 / 25;
  bool rgb555_ = false;
  SoundFormat audioFormat_;
  std::vector<uint8_t> audio_;
};
