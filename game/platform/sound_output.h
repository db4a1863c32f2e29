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
  // -10000 full left, 0 centre, 10000 full right: the other side is attenuated by as much.
  virtual void SetPan(int32_t pan) = 0;
  // Samples a second to play at, 100..200000; the sound's own rate plays it as it was recorded.
  virtual void SetFrequency(uint32_t hertz) = 0;
  // Back to the first sample; a playing sound goes on from there.
  virtual void Rewind() = 0;
  // Plays from where the sound stands, once to its end or round and round.
  virtual void Play(bool loop) = 0;
  // Stops where it is; Play goes on from there.
  virtual void Stop() = 0;
  // Playing or looping, not stopped and not at its end.
  virtual bool IsPlaying() const = 0;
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
  void SetPan(int32_t pan) override { pan_ = pan; }
  void SetFrequency(uint32_t hertz) override { frequency_ = hertz; }
  void Rewind() override { position_ = 0; }
  void Play(bool loop) override;
  void Stop() override { playing_ = false; }
  bool IsPlaying() const override { return playing_; }

  // As the sound reaching its end: a test stands in for the time it takes. A looping sound goes on.
  void End();
  // A test moves the play position as time would.
  void SetPosition(uint32_t position) { position_ = position; }

  int32_t Attenuation() const { return attenuation_; }
  int32_t Pan() const { return pan_; }
  // 0 until set: the sound's own rate.
  uint32_t Frequency() const { return frequency_; }
  uint32_t Position() const { return position_; }
  bool Looping() const { return playing_ && loop_; }
  // How often Play started it from the first sample.
  int StartsFromTheBeginning() const { return starts_; }
  const SoundFormat& Format() const { return format_; }
  const std::vector<uint8_t>& Samples() const { return *samples_; }

private:
  SoundFormat format_;
  std::shared_ptr<const std::vector<uint8_t>> samples_;
  int32_t attenuation_ = 0;
  int32_t pan_ = 0;
  uint32_t frequency_ = 0;
  uint32_t position_ = 0;
  bool playing_ = false;
  bool loop_ = false;
  int starts_ = 0;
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
