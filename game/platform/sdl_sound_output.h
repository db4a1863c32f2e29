#pragma once

#include "platform/sound_output.h"

// The real output on SDL2_mixer: each buffer is a mixer chunk over samples converted once to the
// device's format. Without an audio device it opens SDL's dummy driver, which plays silence.
class SdlSoundOutput : public ISoundOutput {
public:
  SdlSoundOutput() = default;
  ~SdlSoundOutput() override { Close(); }
  SdlSoundOutput(const SdlSoundOutput&) = delete;
  SdlSoundOutput& operator=(const SdlSoundOutput&) = delete;

  bool Open() override;
  bool IsFallback() const override { return fallback_; }
  std::unique_ptr<ISoundBuffer> CreateBuffer(const SoundFormat& format, const uint8_t* samples,
                                             uint32_t length) override;
  // Every buffer must be gone before the output closes.
  void Close();

private:
  bool OpenDevice();

  bool open_ = false;
  bool fallback_ = false;
  int rate_ = 0;
  uint16_t format_ = 0;
  int channels_ = 0;
};
