#pragma once

#include <cstdint>
#include <memory>
#include <string>

// The device that background music streams through: one song at a time.
class IMusicOutput {
public:
  virtual ~IMusicOutput() = default;
  // Loads the song at a Linux path, dropping the one before; false when it cannot be read.
  virtual bool Open(const std::string& path) = 0;
  // From where the song stands; false without a song.
  virtual bool Play() = 0;
  virtual void Pause() = 0;
  virtual void Resume() = 0;
  // Stops and rewinds to the start.
  virtual void Stop() = 0;
  // Attenuation in hundredths of a decibel: 0 full, -10000 silence.
  virtual void SetVolume(int32_t attenuation) = 0;
  virtual int32_t GetVolume() const = 0;
  // Kept and answered; music is not panned.
  virtual void SetBalance(int32_t balance) = 0;
  virtual int32_t GetBalance() const = 0;
  // True once after the song played to its end.
  virtual bool TakeEnded() = 0;
};

// Plays nothing and keeps its state; a test ends the song.
class NullMusicOutput : public IMusicOutput {
public:
  bool Open(const std::string& path) override;
  bool Play() override;
  void Pause() override { playing_ = false; }
  void Resume() override { playing_ = !path_.empty(); }
  void Stop() override { playing_ = false; }
  void SetVolume(int32_t attenuation) override { volume_ = attenuation; }
  int32_t GetVolume() const override { return volume_; }
  void SetBalance(int32_t balance) override { balance_ = balance; }
  int32_t GetBalance() const override { return balance_; }
  bool TakeEnded() override;

  // As the song reaching its end.
  void End();
  bool IsPlaying() const { return playing_; }
  const std::string& Path() const { return path_; }
  int Opens() const { return opens_; }

private:
  std::string path_;
  int32_t volume_ = 0;
  int32_t balance_ = 0;
  int opens_ = 0;
  bool playing_ = false;
  bool ended_ = false;
};

// SDL2_mixer music on the device the sound output opened (it opens it when nothing has).
std::unique_ptr<IMusicOutput> CreateSdlMusicOutput();
// The platform's choice: SDL2_mixer on the real platform, the null output otherwise.
std::unique_ptr<IMusicOutput> CreatePlatformMusicOutput();
