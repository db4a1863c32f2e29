// music\music.txt of any content: every list holds names of 3 to 127 characters, and picking and
// playing songs from it on the null output ends.

#include <memory>
#include <string_view>

#include "app/shell.h"
#include "fuzz_support.h"
#include "gfx/music_player.h"
#include "platform/music_output.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzRun run;
  run.Write("music/music.txt", std::string_view(reinterpret_cast<const char*>(data), size));
  run.Write("music/abc.mp3", "x");
  Shell().musicOff = false;
  ResetFirstSongOfRun();
  auto output = std::make_unique<NullMusicOutput>();
  NullMusicOutput* out = output.get();
  CPlaylist playlist(std::move(output));
  for (int i = 0; i < CPlaylist::ListCount; ++i)
    for (const std::string& song : playlist.Songs(i)) FUZZ_CHECK(song.size() >= 3 && song.size() < CPlaylist::SongNameSize);
  for (int pass = 0; pass < 4; ++pass) {
    out->End();
    playlist.Update();
  }
  return 0;
}
