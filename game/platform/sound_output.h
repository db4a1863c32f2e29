#pragma once

#include <cstdint>
#include <memory>
#include <vector>

// The format of a sound's samples, laid out as the fmt chunk of a WAV file gives it.
struct SoundFormat {
  uint16_t formatTag = 0;  // 1 = PCM
  uint16_t channels = 0;
  uint32_t samplesPerSec = 0;
  uint32_t avgBytesPerSec = 0;
  uint16_t blockAlign = 0;
  uint16_t bitsPerSample = 0;
};

// What every sound output can hold: PCM of 8 or 16 bits, mono or stereo, 100 to 200,000 samples a
// second, at least one whole block of samples and at most 0x0FFFFFFF bytes.
bool IsPlayableSound(const SoundFormat& format, uint32_t length);

// One sound held by the output. Duplicates share the samples and have their own settings.
class ISoundBuffer {
public:
  virtual ~ISoundBuffer() = default;
  // A second buffer over the same samples; null when the output cannot make one.
  virtual std::unique_ptr<ISoundBuffer> Duplicate() const = 0;
  // Attenuation in hundredths of a decibel: 0 is full volume, -10000 silence.
  virtual void SetVolume(int32_t attenuation) = 0;
};

// The device that sound effects are played through.
class ISoundOutput {
public:
  virtual ~ISoundOutput() = default;
  // False when no device could be had; no buffer can be made then.
  virtual bool Open() = 0;
  // True when the output opened a stand-in that plays silence because no audio device was there.
  virtual bool IsFallback() const = 0;
  // A buffer holding a copy of the samples (cut to whole blocks); null when the output is not open or
  // cannot hold them.
  virtual std::unique_ptr<ISoundBuffer> CreateBuffer(const SoundFormat& format, const uint8_t* samples,
                                                     uint32_t length) = 0;
};

// Plays nothing and keeps what it was told. A test can make it refuse the device or its buffers.
class NullSoundBuffer : public ISoundBuffer {
public:
  NullSoundBuffer(const SoundFormat& format, std::shared_ptr<const std::vector<uint8_t>> samples)
      : format_(format), samples_(std::move(samples)) {}
  std::unique_ptr<ISoundBuffer> Duplicate() const override;
  void SetVolume(int32_t attenuation) override { attenuation_ = attenuation; }

  int32_t Attenuation() const { return attenuation_; }
  const SoundFormat& Format() const { return format_; }
  const std::vector<uint8_t>& Samples() const { return *samples_; }

private:
  SoundFormat format_;
  std::shared_ptr<const std::vector<uint8_t>> samples_;
  int32_t attenuation_ = 0;
};

class NullSoundOutput : public ISoundOutput {
public:
  bool Open() override { return open_ = !refuseDevice_; }
  bool IsFallback() const override { return false; }
  std::unique_ptr<ISoundBuffer> CreateBuffer(const SoundFormat& format, const uint8_t* samples,
                                             uint32_t length) override;

  void RefuseDevice(bool refuse) { refuseDevice_ = refuse; }
  void RefuseBuffers(bool refuse) { refuseBuffers_ = refuse; }
  // Buffers made from samples, duplicates not counted.
  int BuffersMade() const { return buffersMade_; }

private:
  bool open_ = false;
  bool refuseDevice_ = false;
  bool refuseBuffers_ = false;
  int buffersMade_ = 0;
};
