#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class IMusicOutput;

// The music player's interface: 0 playing, 1 stopped, 2 paused.
class CMusicInterface {
public:
  enum State : uint32_t { Playing = 0, Stopped = 1, Paused = 2 };

  CMusicInterface() = default;
  virtual ~CMusicInterface() = default;
  virtual bool Open(const char* fileName, bool flag) = 0;
  virtual bool Play(bool wait) = 0;
  virtual void Stop() = 0;
  virtual void TogglePause() = 0;
  virtual void SetVolume(int32_t value) = 0;
  virtual void GetVolume(int32_t& value) const = 0;
  virtual void SetBalance(int32_t value) = 0;
  virtual void GetBalance(int32_t& value) const = 0;
  // True once when the song played to its end; the state stays playing.
  virtual bool CheckFinished() = 0;

  uint32_t GetState() const { return state_; }

protected:
  uint32_t state_ = Stopped;
};

// One song at a time on the music output.
class CMusicPlayer : public CMusicInterface {
public:
  // The platform's output.
  CMusicPlayer();
  explicit CMusicPlayer(std::unique_ptr<IMusicOutput> output);
  ~CMusicPlayer() override;
  CMusicPlayer(const CMusicPlayer&) = delete;
  CMusicPlayer& operator=(const CMusicPlayer&) = delete;

  // A game path; stops the song before.
  bool Open(const char* fileName, bool flag) override;
  bool Play(bool wait) override;
  void Stop() override;
  void TogglePause() override;
  void SetVolume(int32_t value) override;
  void GetVolume(int32_t& value) const override;
  void SetBalance(int32_t value) override;
  void GetBalance(int32_t& value) const override;
  bool CheckFinished() override;

  IMusicOutput& Output() { return *output_; }

private:
  std::unique_ptr<IMusicOutput> output_;
};

// Five song lists, one per century from the 14th on, each filled from music.txt of the music folder.
// The next song is drawn from the list of the game's century whenever the last has ended.
class CPlaylist : public CMusicPlayer {
public:
  static constexpr int ListCount = 5;
  static constexpr size_t SongNameSize = 128;  // longer lines are cut

  CPlaylist();
  explicit CPlaylist(std::unique_ptr<IMusicOutput> output);

  // Appends every line of at least three characters of the game path to the list.
  void AddSongsFromFile(int listIndex, const char* fileName);
  // Once a pass of the main loop: the next song when the last ended or none plays.
  void Update();
  void PlayNextSong();
  // (percent - 100) x 20, below -1900 silence; answers the attenuation set.
  int32_t SetMusicVolume(int percent);

  const std::vector<std::string>& Songs(int listIndex) const { return lists_[listIndex]; }

private:
  void FillLists();

  std::vector<std::string> lists_[ListCount];
};

// The list a game of that year plays from: year / 100 - 13 within 0..4.
int PlaylistIndexForYear(int year);

// The first song chosen in a run is the first of its list; a new run (a test) sets it again.
void ResetFirstSongOfRun();

CPlaylist* GetPlaylist();
// Deletes the old playlist first.
void CreatePlaylist();
void DestroyPlaylist();

// Fills the shell's music slots.
void FillMusicSlots();
