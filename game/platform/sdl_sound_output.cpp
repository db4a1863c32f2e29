#include "platform/sdl_sound_output.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <cstring>

namespace {

class SdlSoundBuffer : public ISoundBuffer {
public:
  // Null chunk when the mixer refuses.
  explicit SdlSoundBuffer(std::shared_ptr<std::vector<uint8_t>> samples)
      : samples_(std::move(samples)), chunk_(Mix_QuickLoad_RAW(samples_->data(), Uint32(samples_->size()))) {}
  // The chunk only borrows the samples: freeing it leaves them to the last buffer that shares them.
  ~SdlSoundBuffer() override {
    if (chunk_) Mix_FreeChunk(chunk_);
  }
  SdlSoundBuffer(const SdlSoundBuffer&) = delete;
  SdlSoundBuffer& operator=(const SdlSoundBuffer&) = delete;

  bool IsValid() const { return chunk_ != nullptr; }

  std::unique_ptr<ISoundBuffer> Duplicate() const override {
    auto copy = std::make_unique<SdlSoundBuffer>(samples_);
    if (!copy->IsValid()) return nullptr;
    return copy;
  }

  void SetVolume(int32_t attenuation) override {
    if (attenuation > 0) attenuation = 0;
    const double gain = std::pow(10.0, attenuation / 2000.0);
    Mix_VolumeChunk(chunk_, int(std::lround(gain * MIX_MAX_VOLUME)));
  }

private:
  std::shared_ptr<std::vector<uint8_t>> samples_;
  Mix_Chunk* chunk_;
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
  auto buffer = std::make_unique<SdlSoundBuffer>(std::move(converted));
  if (!buffer->IsValid()) return nullptr;
  return buffer;
}
