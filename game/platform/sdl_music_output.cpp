/*
 * Plays one song at a time through SDL_mixer, sharing an audio device that is already open or
 * opening its own. Open loads a song and Play starts or resumes it. The mixer's thread reports the
 * end through one atomic flag, which TakeEnded reads and clears, so each end is seen once.
 */
#include <SDL.h>
#include <SDL_mixer.h>

#include <atomic>
#include <cmath>

#include "platform/music_output.h"

namespace {

// Set by the mixer's thread when a song ends.
std::atomic<bool> g_musicEnded{false};

void OnMusicFinished() { g_musicEnded.store(true); }

// The same rule as the sound buffers: hundredths of a decibel to the mixer's 0..128.
int Gain(int32_t attenuation) { return int(std::lround(std::pow(10.0, attenuation / 2000.0) * MIX_MAX_VOLUME)); }

class SdlMusicOutput : public IMusicOutput {
public:
  SdlMusicOutput() {
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    if (Mix_QuerySpec(&frequency, &format, &channels) == 0) {
      // No sound output opened the device: music opens its own, silent when there is no audio.
      if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        ownsSubsystem_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
      } else {
        ownsSubsystem_ = true;
      }
      ownsDevice_ = ownsSubsystem_ && Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, AUDIO_S16SYS, 2, 1024) == 0;
    }
    Mix_Init(MIX_INIT_MP3);
    Mix_HookMusicFinished(OnMusicFinished);
  }
  // The hook goes first, so that halting the song no longer calls it; the song is freed while the
  // device is still open. Only what the constructor opened is closed.
  ~SdlMusicOutput() override {
    Mix_HookMusicFinished(nullptr);
    Release();
    if (ownsDevice_) Mix_CloseAudio();
    if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  SdlMusicOutput(const SdlMusicOutput&) = delete;
  SdlMusicOutput& operator=(const SdlMusicOutput&) = delete;

  bool Open(const std::string& path) override {
    Release();
    music_ = Mix_LoadMUS(path.c_str());
    return music_ != nullptr;
  }
  bool Play() override {
    if (!music_) return false;
    // Mix_PlayingMusic stays true for a paused song, so both tests together mean paused midway;
    // anything else starts from the beginning.
    if (Mix_PausedMusic() && Mix_PlayingMusic()) {
      Mix_ResumeMusic();
      return true;
    }
    // Cleared before the start, so that an earlier song's end is not taken for this one's.
    g_musicEnded.store(false);
    const bool ok = Mix_PlayMusic(music_, 0) == 0;
    Mix_VolumeMusic(Gain(volume_));
    return ok;
  }
  void Pause() override { Mix_PauseMusic(); }
  void Resume() override {
    if (Mix_PlayingMusic()) Mix_ResumeMusic();
    else Play();
  }
  void Stop() override {
    // Halting calls the finished hook, so the flag is cleared afterwards: a stop does not count as
    // an end.
    Mix_HaltMusic();
    g_musicEnded.store(false);
  }
  void SetVolume(int32_t attenuation) override {
    volume_ = attenuation;
    Mix_VolumeMusic(Gain(attenuation));
  }
  int32_t GetVolume() const override { return volume_; }
  void SetBalance(int32_t balance) override { balance_ = balance; }
  int32_t GetBalance() const override { return balance_; }
  bool TakeEnded() override { return g_musicEnded.exchange(false); }

private:
  void Release() {
    if (!music_) return;
    Mix_HaltMusic();
    g_musicEnded.store(false);
    Mix_FreeMusic(music_);
    music_ = nullptr;
  }

  Mix_Music* music_ = nullptr;
  int32_t volume_ = 0;
  int32_t balance_ = 0;
  bool ownsDevice_ = false;
  bool ownsSubsystem_ = false;
};

}  // namespace

std::unique_ptr<IMusicOutput> CreateSdlMusicOutput() { return std::make_unique<SdlMusicOutput>(); }
