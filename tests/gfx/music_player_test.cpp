/*
 * Checks how the playlist chooses, starts and replaces songs, and how the player beneath it
 * reports state, volume and the end of a song. Most tests put a null output under the playlist and
 * steer it by hand: constructing the playlist starts the first song, End() finishes it, and
 * Update() is the pass that starts the next. Two tests play real audio through SDL2_mixer on its
 * silent driver, where the sound output has to be open before the player is made. Shell settings,
 * hooks and the game clock are global, so they are put back after use.
 */
#include "gfx/music_player.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>
#include <string>

#include "app/game.h"
#include "app/shell.h"
#include "app/shell_hooks.h"
#include "core/date.h"
#include "events/game_clock.h"
#include "platform/music_output.h"
#include "platform/random.h"
#include "platform/sdl_sound_output.h"
#include "platform/timer.h"
#include "support/damage.h"
#include "support/temp_dir.h"

namespace {
namespace music_player_test {

namespace {

// A music folder of four songs in music.txt, all present unless a test removes one.
class Playlist : public ::testing::Test {
protected:
  Playlist() {
    // Whether the first song of the run has been played is remembered outside the playlist.
    // Without the reset only the first test in the process could count on hearing "first".
    ResetFirstSongOfRun();
    Shell().musicOff = false;
    dir.Write("music/music.txt", "first\r\nab\r\nsecond\r\nthird\r\nfourth\r\n");
    // One byte is enough as content: the null output does not decode the file, which merely has to
    // exist.
    for (const char* song : {"first", "second", "third", "fourth"}) dir.Write(std::string("music/") + song + ".mp3", "x");
  }
  // These globals outlive the test, so a clock or hook left behind would change which list the
  // next test plays from.
  ~Playlist() override {
    Shell().musicOff = false;
    if (GetGameClock()) DestroyGameClock();
    gameInitialised = false;
    ShellHooks().frontEndShown = nullptr;
  }

  std::unique_ptr<CPlaylist> Make() {
    auto output = std::make_unique<NullMusicOutput>();
    // Taken before the move, as the playlist then owns the output. The pointer is good only as
    // long as that playlist lives.
    out = output.get();
    return std::make_unique<CPlaylist>(std::move(output));
  }
  std::string Song() const {
    const std::string& path = out->Path();
    // With no slash in the path, rfind gives npos, and npos + 1 wraps to 0, so the whole path is
    // returned.
    return path.substr(path.rfind('/') + 1);
  }

  TempDir dir;
  NullMusicOutput* out = nullptr;
};

TEST_F(Playlist, TheFirstSongIsTheFirstLineAndShortLinesAreSkipped) {
  auto playlist = Make();
  // The one file music.txt fills every list. The two-letter line "ab" is dropped, and the carriage
  // returns do not end up in the names.
  for (int i = 0; i < CPlaylist::ListCount; ++i)
    EXPECT_EQ(playlist->Songs(i), (std::vector<std::string>{"first", "second", "third", "fourth"}));
  EXPECT_EQ(Song(), "first.mp3");
  EXPECT_TRUE(out->IsPlaying());
  EXPECT_EQ(playlist->GetState(), uint32_t(CMusicInterface::Playing));
}

TEST_F(Playlist, MusicOffPlaysNothing) {
  Shell().musicOff = true;
  auto playlist = Make();
  playlist->Update();
  EXPECT_EQ(out->Opens(), 0);
  EXPECT_EQ(playlist->GetState(), uint32_t(CMusicInterface::Stopped));
}

// The cases from 5 percent up fit (percent - 100) * 20: 50 gives -1000 and 5 gives -1900. Below 5
// the value drops straight to -10000 instead of following on with -1920.
TEST_F(Playlist, VolumePercentBecomesAttenuation) {
  auto playlist = Make();
  const struct {
    int percent;
    int32_t attenuation;
  } cases[] = {{100, 0}, {50, -1000}, {5, -1900}, {4, -10000}, {0, -10000}};
  for (const auto& c : cases) {
    EXPECT_EQ(playlist->SetMusicVolume(c.percent), c.attenuation) << c.percent;
    // Starts at 1, which no case expects, so a GetVolume that wrote nothing would be noticed.
    int32_t volume = 1;
    playlist->GetVolume(volume);
    EXPECT_EQ(volume, c.attenuation) << c.percent;
  }
}

TEST_F(Playlist, TheGameYearPicksTheList) {
  const struct {
    int year, list;
  } cases[] = {{1066, 0}, {1399, 0}, {1400, 1}, {1453, 1}, {1800, 4}, {900, 0}};
  // 1399 and 1400 lie on either side of a boundary. A year as early as 900 falls back to list 0
  // instead of giving a negative index.
  for (const auto& c : cases) EXPECT_EQ(PlaylistIndexForYear(c.year), c.list) << c.year;

  // Only the fifth list holds a song: a running game of 1800 plays from it, a menu from the first.
  dir.Write("music/music.txt", "");
  // With an empty music.txt all lists are empty, so nothing can play until a song is added to list
  // 4. Update() then still opens nothing, because without a running game it looks in list 0.
  auto playlist = Make();
  playlist->AddSongsFromFile(4, "music/late.txt");  // missing: nothing added
  dir.Write("music/late.txt", "third\n");
  playlist->AddSongsFromFile(4, "music/late.txt");
  playlist->Update();
  EXPECT_EQ(out->Opens(), 0);

  ASSERT_TRUE(CreateGameClock(15, std::make_unique<NullTimer>()));
  GetGameClock()->SetDate(CDate(1, 0, 1800));
  gameInitialised = true;
  // Three things together make the year count: a game clock with a date, an initialised game, and
  // a front end that is not shown.
  ShellHooks().frontEndShown = [] { return false; };
  playlist->Update();
  EXPECT_EQ(Song(), "third.mp3");
}

// The next song is drawn from the presentation generator. Drawing it from the game's generator
// would make the course of a game depend on when songs end.
TEST_F(Playlist, AnEndedSongStartsAnotherWithoutTouchingTheGameGenerator) {
  auto playlist = Make();
  const uint32_t game = GameRandom().State();
  const uint32_t presentation = PresentationRandom().State();
  playlist->Update();
  EXPECT_EQ(out->Opens(), 1);  // still playing
  EXPECT_FALSE(playlist->CheckFinished());
  out->End();
  // The state stays at Playing after the song has ended, so the state alone does not tell that a
  // new song is due.
  EXPECT_EQ(playlist->GetState(), uint32_t(CMusicInterface::Playing));
  playlist->Update();
  EXPECT_EQ(out->Opens(), 2);
  EXPECT_TRUE(out->IsPlaying());
  EXPECT_EQ(GameRandom().State(), game);
  EXPECT_NE(PresentationRandom().State(), presentation);
}

TEST_F(Playlist, CheckFinishedAnswersOncePerEnd) {
  auto playlist = Make();
  out->End();
  // The first call uses up the signal. A second caller asking about the same end gets false.
  EXPECT_TRUE(playlist->CheckFinished());
  EXPECT_FALSE(playlist->CheckFinished());
  EXPECT_EQ(playlist->GetState(), uint32_t(CMusicInterface::Playing));
}

TEST_F(Playlist, AMissingFileIsRetriedEveryPassAlsoAfterASong) {
  std::filesystem::remove(dir.Path() / "music/first.mp3");
  auto playlist = Make();
  // An attempt on a missing file does not count as an open and leaves the player stopped, which is
  // what makes the next pass try again.
  EXPECT_EQ(out->Opens(), 0);
  EXPECT_EQ(playlist->GetState(), uint32_t(CMusicInterface::Stopped));
  // Every other song is there: some pass soon plays one.
  for (int pass = 0; pass < 50 && out->Opens() == 0; ++pass) playlist->Update();
  ASSERT_EQ(out->Opens(), 1);

  // After a song ended, a missing next one leaves the player stopped, so the next pass tries again.
  for (const char* song : {"second", "third", "fourth"}) std::filesystem::remove(dir.Path() / "music" / (std::string(song) + ".mp3"));
  out->End();
  playlist->Update();
  EXPECT_EQ(playlist->GetState(), uint32_t(CMusicInterface::Stopped));
  dir.Write("music/first.mp3", "x");
  // The choice is random and just one of the four files exists, so many passes may fail. The limit
  // of 50 keeps the loop finite, and it stops at the first open so that the count is exactly 2.
  for (int pass = 0; pass < 50 && out->Opens() == 1; ++pass) playlist->Update();
  EXPECT_EQ(out->Opens(), 2);
  EXPECT_EQ(Song(), "first.mp3");
  EXPECT_TRUE(out->IsPlaying());
}

TEST_F(Playlist, TogglePauseSwitchesBetweenPlayingAndPaused) {
  auto playlist = Make();
  playlist->TogglePause();
  EXPECT_EQ(playlist->GetState(), uint32_t(CMusicInterface::Paused));
  EXPECT_FALSE(out->IsPlaying());
  playlist->Update();  // paused is not stopped: no new song
  EXPECT_EQ(out->Opens(), 1);
  playlist->TogglePause();
  EXPECT_EQ(playlist->GetState(), uint32_t(CMusicInterface::Playing));
  EXPECT_TRUE(out->IsPlaying());
  playlist->Stop();
  EXPECT_EQ(playlist->GetState(), uint32_t(CMusicInterface::Stopped));
  // Set after Stop(): the balance is kept and read back even with no song playing.
  playlist->SetBalance(-300);
  int32_t balance = 0;
  playlist->GetBalance(balance);
  EXPECT_EQ(balance, -300);
}

TEST_F(Playlist, DamagedSongListsAreReadSafely) {
  // The line of 400 letters tries the upper limit on a name's length, and the damage varies with n
  // from round to round.
  const std::string good = "first\r\nsecond\r\n" + std::string(400, 'y') + "\r\nthird\r\n";
  CRandom random;
  for (int n = 0; n < 40; ++n) {
    dir.Write("music/music.txt", Damaged(good, n, random));
    auto playlist = Make();
    for (const std::string& song : playlist->Songs(0)) {
      EXPECT_GE(song.size(), 3u);
      EXPECT_LT(song.size(), CPlaylist::SongNameSize);
    }
    // Damaged names mostly lead to files that do not exist, and a pass has to cope with that too.
    playlist->Update();
  }
}

TEST_F(Playlist, TheShellSlotsMakeUpdateAndDeleteThePlaylist) {
  FillMusicSlots();
  CShellHooks& hooks = ShellHooks();
  hooks.createPlaylist();
  ASSERT_NE(GetPlaylist(), nullptr);
  EXPECT_EQ(GetPlaylist()->GetState(), uint32_t(CMusicInterface::Playing));
  hooks.updatePlaylist();
  hooks.deletePlaylist();
  EXPECT_EQ(GetPlaylist(), nullptr);
  hooks.updatePlaylist();  // nothing to update
  // The fixture's destructor resets just frontEndShown, so slots filled here have to be cleared
  // here.
  hooks.createPlaylist = hooks.updatePlaylist = hooks.deletePlaylist = nullptr;
}

// The options window's slider reaches the playlist through the shell's slot, clamped to 0..100.
TEST_F(Playlist, TheVolumeSlotSetsThePlaylistsAttenuation) {
  FillMusicSlots();
  CShellHooks& hooks = ShellHooks();
  hooks.setMusicVolume(50);  // no playlist: nothing happens
  hooks.createPlaylist();
  // No sound output is opened in this test, and the playlist made by the slot is expected to sit
  // on the null output. The reference taken from it is valid until deletePlaylist().
  auto* null = dynamic_cast<NullMusicOutput*>(&GetPlaylist()->Output());
  ASSERT_NE(null, nullptr);
  NullMusicOutput& output = *null;
  const struct {
    uint32_t percent;
    int32_t attenuation;
  } cases[] = {{100, 0}, {50, -1000}, {5, -1900}, {4, -10000}, {250, 0}};
  for (const auto& c : cases) {
    // 250 is clamped to 100 and gives 0; unclamped, the same scale would yield a positive value of
    // 3000.
    hooks.setMusicVolume(c.percent);
    EXPECT_EQ(output.GetVolume(), c.attenuation) << c.percent;
  }
  hooks.deletePlaylist();
  hooks = CShellHooks();
}

// Half a second of 16-bit mono silence as a WAV file.
std::string ShortWave() {
  const uint32_t rate = 22050, samples = rate / 2, data = samples * 2;
  std::string wav = "RIFF";
  auto put32 = [&wav](uint32_t v) { for (int i = 0; i < 4; ++i) wav += char(v >> (8 * i)); };
  auto put16 = [&wav](uint16_t v) { wav += char(v), wav += char(v >> 8); };
  // The RIFF size leaves out its own 8 bytes: 36 bytes of remaining header plus 22050 of data is
  // 22086, in a file of 22094.
  put32(36 + data);
  wav += "WAVEfmt ";
  // In order: length of the format block, PCM, one channel, samples per second, 44100 bytes per
  // second, 2 bytes per sample frame, 16 bits per sample. All are written low byte first, as WAV
  // requires.
  put32(16), put16(1), put16(1), put32(rate), put32(rate * 2), put16(2), put16(16);
  wav += "data";
  put32(data);
  return wav + std::string(data, '\0');
}

// On SDL2_mixer's silent driver a song plays to its end and says so once, within its length and a second.
TEST_F(Playlist, TheMixerPlaysASongToItsEnd) {
  // The variable is needed only while the device is opened. It is removed right after, so later
  // tests do not inherit the silent driver.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  auto sound = std::make_unique<SdlSoundOutput>();
  ASSERT_TRUE(sound->Open());
  unsetenv("SDL_AUDIODRIVER");
  dir.Write("music/short.wav", ShortWave());
  {
    // The inner block destroys the player before the sound output is closed, so its music is
    // released while the mixer is still open.
    CMusicPlayer player(CreateSdlMusicOutput());
    ASSERT_TRUE(player.Open("music/short.wav", false));
    player.SetVolume(-1000);
    ASSERT_TRUE(player.Play(false));
    const auto start = std::chrono::steady_clock::now();
    bool ended = false;
    while (!ended && std::chrono::steady_clock::now() - start < std::chrono::milliseconds(1500)) {
      ended = player.CheckFinished();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(ended);
    EXPECT_FALSE(player.CheckFinished());
    EXPECT_EQ(player.GetState(), uint32_t(CMusicInterface::Playing));
    EXPECT_FALSE(player.Open("music/missing.mp3", false));
  }
  sound->Close();
}

// The sample world's first song, an mp3 of 5 to 8 s, plays on the silent driver and ends within its length
// and a second.
TEST_F(Playlist, TheMixerPlaysTheSampleWorldsFirstSong) {
  const std::filesystem::path music = std::filesystem::path(VORDANE_SAMPLE_WORLD) / "music";
  std::ifstream list(music / "music.txt", std::ios::binary);
  std::string first;
  ASSERT_TRUE(std::getline(list, first));
  // The file is read in binary and getline removes only the line feed. A carriage return left in
  // place would become part of the file name.
  if (!first.empty() && first.back() == '\r') first.pop_back();
  std::ifstream song(music / (first + ".mp3"), std::ios::binary);
  ASSERT_TRUE(song) << first;
  // Copied into the temporary folder because the player opens its songs by a path relative to it.
  dir.Write("music/sample.mp3", std::string(std::istreambuf_iterator<char>(song), {}));

  setenv("SDL_AUDIODRIVER", "dummy", 1);
  auto sound = std::make_unique<SdlSoundOutput>();
  ASSERT_TRUE(sound->Open());
  unsetenv("SDL_AUDIODRIVER");
  {
    CMusicPlayer player(CreateSdlMusicOutput());
    ASSERT_TRUE(player.Open("music/sample.mp3", false));
    ASSERT_TRUE(player.Play(false));
    const auto start = std::chrono::steady_clock::now();
    bool ended = false;
    while (!ended && std::chrono::steady_clock::now() - start < std::chrono::seconds(9)) {
      ended = player.CheckFinished();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(ended);
    // The shortest song expected lasts 5 s; the limit of 4 s leaves a second for timing
    // differences and still catches an end reported too early.
    EXPECT_GE(took, std::chrono::seconds(4)) << "the song is not cut short";
  }
  sound->Close();
}

}  // namespace

}  // namespace music_player_test
}  // namespace
