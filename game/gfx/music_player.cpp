/*
 * Plays one song at a time and picks the next when it ends. CMusicPlayer keeps state_ in step with
 * the output; CPlaylist adds the song lists and the choice. The shell's hooks create the playlist,
 * whose constructor already starts a song, and then drive it through Update. A song that can't be
 * started leaves the state Stopped, which makes the next Update try again.
 */
#include "gfx/music_player.h"

#include <algorithm>

#include "app/game.h"
#include "app/shell.h"
#include "app/shell_hooks.h"
#include "core/date.h"
#include "core/file.h"
#include "core/settings.h"
#include "events/game_clock.h"
#include "platform/music_output.h"
#include "platform/paths.h"
#include "platform/platform.h"
#include "platform/random.h"

namespace {

// Belongs to the run, not to a playlist: creating a playlist again does not bring the opening song
// back.
bool g_firstSong = true;
std::unique_ptr<CPlaylist> g_playlist;

}  // namespace

CMusicPlayer::CMusicPlayer() : CMusicPlayer(CreatePlatformMusicOutput()) {}

CMusicPlayer::CMusicPlayer(std::unique_ptr<IMusicOutput> output) : output_(std::move(output)) {}

CMusicPlayer::~CMusicPlayer() { Stop(); }

// Stops the current song even when the name is null. On success the state is still Stopped until
// Play is called.
bool CMusicPlayer::Open(const char* fileName, bool) {
  Stop();
  return fileName && output_->Open(MapGamePath(fileName));
}

bool CMusicPlayer::Play(bool wait) {
  if (state_ == Playing) return true;
  // Resume gives no result to test, so leaving a pause counts as success.
  const bool ok = state_ == Paused ? (output_->Resume(), true) : output_->Play();
  if (!ok) return false;
  state_ = Playing;
  // Waiting uses up the output's one report of the end, and the state stays Playing.
  while (wait && !CheckFinished()) {
  }
  return true;
}

void CMusicPlayer::Stop() {
  if (state_ == Stopped) return;
  output_->Stop();
  state_ = Stopped;
}

void CMusicPlayer::TogglePause() {
  if (state_ == Playing) {
    state_ = Paused;
    output_->Pause();
  } else {
    state_ = Playing;
    output_->Resume();
  }
}

void CMusicPlayer::SetVolume(int32_t value) { output_->SetVolume(value); }
void CMusicPlayer::GetVolume(int32_t& value) const { value = output_->GetVolume(); }
void CMusicPlayer::SetBalance(int32_t value) { output_->SetBalance(value); }
void CMusicPlayer::GetBalance(int32_t& value) const { value = output_->GetBalance(); }

// The state is tested first, so a paused song never takes the report of an end.
bool CMusicPlayer::CheckFinished() { return state_ == Playing && output_->TakeEnded(); }

// 1453 gives 14 - 13 = 1, while 1836 gives 5 and is held to 4, and years before 1400 give 0.
int PlaylistIndexForYear(int year) { return std::clamp(year / 100 - 13, 0, CPlaylist::ListCount - 1); }

void ResetFirstSongOfRun() { g_firstSong = true; }

CPlaylist::CPlaylist() : CPlaylist(CreatePlatformMusicOutput()) {}

CPlaylist::CPlaylist(std::unique_ptr<IMusicOutput> output) : CMusicPlayer(std::move(output)) {
  // The lists must be filled first, since PlayNextSong gives up on an empty one.
  FillLists();
  PlayNextSong();
}

void CPlaylist::FillLists() {
  const std::string path = std::string(Shell().musicFolder) + "/music.txt";
  for (int i = 0; i < ListCount; ++i) AddSongsFromFile(i, path.c_str());
}

void CPlaylist::AddSongsFromFile(int listIndex, const char* fileName) {
  if (listIndex < 0 || listIndex >= ListCount || !FileExists(fileName)) return;
  CFile file(fileName, "rb");
  const uint32_t size = file.GetSize();
  std::string text(size, '\0');
  if (size == 0 || !file.Read(text.data(), size, true)) return;
  size_t at = 0;
  while (at < text.size()) {
    // The length 3 keeps the zero byte in the set of separators. A CR LF pair yields an empty line
    // in between, which the length test drops.
    size_t end = text.find_first_of(std::string_view("\r\n\0", 3), at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, std::min(end - at, SongNameSize - 1));
    if (line.size() >= 3) lists_[listIndex].push_back(std::move(line));
    at = end + 1;
  }
}

void CPlaylist::Update() {
  // A paused song is neither finished nor Stopped, so it is left alone.
  if (CheckFinished() || state_ == Stopped) PlayNextSong();
}

void CPlaylist::PlayNextSong() {
  if (Shell().musicOff) return;
  int listIndex = 0;
  const CGameClock* clock = GetGameClock();
  if (clock && IsGameRunning()) listIndex = PlaylistIndexForYear(clock->GetDate()->year);
  const std::vector<std::string>& songs = lists_[listIndex];
  if (songs.empty()) return;
  // This machine's generator: music is not part of the game every machine computes.
  size_t r = size_t(PresentationRandom().Next()) % songs.size();
  // The flag is used up by the choice itself, even if the file then turns out to be absent.
  if (g_firstSong) {
    r = 0;
    g_firstSong = false;
  }
  // Both parts are bounded: the folder by the shell's field, the name by SongNameSize.
  const std::string path = std::string(Shell().musicFolder) + "/" + songs[r] + ".mp3";
  if (!FileExists(path.c_str())) {
    // Nothing plays: the next pass tries another song.
    Stop();
    return;
  }
  if (!Open(path.c_str(), false) || !Play(false)) {
    Stop();
    return;
  }
  const CSettings* settings = GetSettings();
  SetMusicVolume(settings ? int(std::min<uint32_t>(settings->record.musicVolume, 100)) : 100);
}

int32_t CPlaylist::SetMusicVolume(int percent) {
  // 50 gives -1000 and 5 gives -1900, which is kept; 4 gives -1920 and so becomes -10000.
  int32_t attenuation = (int32_t(percent) - 100) * 20;
  if (attenuation < -1900) attenuation = -10000;
  SetVolume(attenuation);
  return attenuation;
}

CPlaylist* GetPlaylist() { return g_playlist.get(); }

void CreatePlaylist() {
  // The old playlist goes first, or its song would still be playing while the new constructor
  // starts another.
  g_playlist.reset();
  g_playlist = std::make_unique<CPlaylist>();
}

void DestroyPlaylist() { g_playlist.reset(); }

void FillMusicSlots() {
  CShellHooks& hooks = ShellHooks();
  hooks.createPlaylist = [] { CreatePlaylist(); };
  hooks.updatePlaylist = [] {
    if (g_playlist) g_playlist->Update();
  };
  hooks.deletePlaylist = [] { DestroyPlaylist(); };
  hooks.setMusicVolume = [](uint32_t percent) {
    if (g_playlist) g_playlist->SetMusicVolume(int(std::min<uint32_t>(percent, 100)));
  };
}
