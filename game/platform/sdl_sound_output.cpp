#include "platform/sdl_sound_output.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Shape of the mixer's frames, kept by every buffer of one output.
struct MixerShape {
  int frameBytes = 4;
};

// A mixer chunk over the sound's samples in the device's format, played on a mixer channel of its own
// while it plays. Another frequency plays a resampled copy of the samples.
class SdlSoundBuffer : public ISoundBuffer {
public:
  // Null chunk when the mixer refuses.
  SdlSoundBuffer(std::shared_ptr<std::vector<uint8_t>> samples, MixerShape shape, uint32_t ownRate)
      : samples_(std::move(samples)), shape_(shape), ownRate_(ownRate) {
    MakeChunk(samples_->data(), samples_->size());
  }
  // The chunk only borrows the samples: freeing it leaves them to the last buffer that shares them.
  ~SdlSoundBuffer() override { FreeChunk(); }
  SdlSoundBuffer(const SdlSoundBuffer&) = delete;
  SdlSoundBuffer& operator=(const SdlSoundBuffer&) = delete;

  bool IsValid() const { return chunk_ != nullptr; }

  std::unique_ptr<ISoundBuffer> Duplicate() const override {
    auto copy = std::make_unique<SdlSoundBuffer>(samples_, shape_, ownRate_);
    if (!copy->IsValid()) return nullptr;
    return copy;
  }

  void SetVolume(int32_t attenuation) override {
    attenuation_ = std::min(attenuation, 0);
    if (chunk_) Mix_VolumeChunk(chunk_, Gain(attenuation_));
  }

  void SetPan(int32_t pan) override {
    pan_ = std::clamp(pan, -10000, 10000);
    if (OwnsChannel()) ApplyPan();
  }

  void SetFrequency(uint32_t hertz) override {
    if (hertz == frequency_ || hertz == 0) return;
    frequency_ = hertz;
    // A playing sound starts again at the new speed.
    const bool wasPlaying = IsPlaying();
    FreeChunk();
    if (hertz == ownRate_) {
      resampled_.clear();
      MakeChunk(samples_->data(), samples_->size());
    } else {
      // Each output frame takes the nearest frame of the sound played at the new speed.
      const size_t frames = samples_->size() / size_t(shape_.frameBytes);
      const size_t outFrames = std::max<size_t>(1, size_t(double(frames) * ownRate_ / hertz));
      resampled_.assign(outFrames * size_t(shape_.frameBytes), 0);
      for (size_t f = 0; f < outFrames; ++f) {
        const size_t from = std::min(frames - 1, size_t(double(f) * hertz / ownRate_));
        std::memcpy(&resampled_[f * size_t(shape_.frameBytes)], &(*samples_)[from * size_t(shape_.frameBytes)],
                    size_t(shape_.frameBytes));
      }
      MakeChunk(resampled_.data(), resampled_.size());
    }
    if (chunk_) Mix_VolumeChunk(chunk_, Gain(attenuation_));
    if (wasPlaying) Play(loop_);
  }

  void Rewind() override {
    if (OwnsChannel()) Mix_HaltChannel(channel_);
    channel_ = -1;
  }

  void Play(bool loop) override {
    if (!chunk_) return;
    if (OwnsChannel()) {
      if (Mix_Paused(channel_)) Mix_Resume(channel_);
      return;
    }
    loop_ = loop;
    channel_ = Mix_PlayChannel(-1, chunk_, loop ? -1 : 0);
    if (channel_ < 0) {
      // Every channel is taken: the mixer gets more.
      Mix_AllocateChannels(Mix_AllocateChannels(-1) * 2);
      channel_ = Mix_PlayChannel(-1, chunk_, loop ? -1 : 0);
    }
    if (channel_ >= 0) ApplyPan();
  }

  void Stop() override {
    if (OwnsChannel()) Mix_Pause(channel_);
  }

  bool IsPlaying() const override { return OwnsChannel() && !Mix_Paused(channel_); }

private:
  static int Gain(int32_t attenuation) {
    return int(std::lround(std::pow(10.0, attenuation / 2000.0) * MIX_MAX_VOLUME));
  }

  // The channel still plays (or holds paused) this buffer's chunk.
  bool OwnsChannel() const {
    return channel_ >= 0 && chunk_ && Mix_Playing(channel_) && Mix_GetChunk(channel_) == chunk_;
  }

  void ApplyPan() {
    // The side away from the pan is attenuated by the pan's size, in hundredths of a decibel.
    const int other = int(std::lround(std::pow(10.0, -std::abs(pan_) / 2000.0) * 255));
    Mix_SetPanning(channel_, Uint8(pan_ > 0 ? other : 255), Uint8(pan_ < 0 ? other : 255));
  }

  void MakeChunk(uint8_t* data, size_t size) { chunk_ = Mix_QuickLoad_RAW(data, Uint32(size)); }

  void FreeChunk() {
    // Freeing a chunk halts the channels that play it.
    if (chunk_) Mix_FreeChunk(chunk_);
    chunk_ = nullptr;
    channel_ = -1;
  }

  std::shared_ptr<std::vector<uint8_t>> samples_;
  std::vector<uint8_t> resampled_;
  MixerShape shape_;
  uint32_t ownRate_;
  uint32_t frequency_ = 0;
  int32_t attenuation_ = 0;
  int32_t pan_ = 0;
  Mix_Chunk* chunk_ = nullptr;
  int channel_ = -1;
  bool loop_ = false;
};

}  // namespace

bool SdlSoundOutput::OpenDevice() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, AUDIO_S16SYS, 2, 1024) != 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  Mix_QuerySpec(&rate_, &format_, &channels_);
  open_ = true;
  return true;
}

bool SdlSoundOutput::Open() {
  Close();
  if (OpenDevice()) return true;
  // No audio device: the dummy driver takes the sounds and plays silence. The hint overrides the
  // driver named in the environment.
  SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
  fallback_ = OpenDevice();
  return fallback_;
}

void SdlSoundOutput::Close() {
  if (open_) {
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  open_ = fallback_ = false;
}

std::unique_ptr<ISoundBuffer> SdlSoundOutput::CreateBuffer(const SoundFormat& format, const uint8_t* samples,
                                                           uint32_t length) {
  if (!open_ || !IsPlayableSound(format, length)) return nullptr;
  length -= length % format.blockAlign;
  SDL_AudioCVT cvt;
  const int needed =
      SDL_BuildAudioCVT(&cvt, format.bitsPerSample == 8 ? AUDIO_U8 : AUDIO_S16LSB, Uint8(format.channels),
                        int(format.samplesPerSec), format_, Uint8(channels_), rate_);
  if (needed < 0) return nullptr;
  auto converted = std::make_shared<std::vector<uint8_t>>(size_t(length) * size_t(needed ? cvt.len_mult : 1));
  std::memcpy(converted->data(), samples, length);
  if (needed) {
    cvt.buf = converted->data();
    cvt.len = int(length);
    if (SDL_ConvertAudio(&cvt) != 0) return nullptr;
    converted->resize(size_t(cvt.len_cvt));
  }
  MixerShape shape;
  shape.frameBytes = std::max(1, channels_ * int(SDL_AUDIO_BITSIZE(format_) / 8));
  // The resampling works in device frames: the sound's own rate is where they play as recorded.
  auto buffer = std::make_unique<SdlSoundBuffer>(std::move(converted), shape, format.samplesPerSec);
  if (!buffer->IsValid()) return nullptr;
  return buffer;
}
