// settings.txt and music.ini as start-up reads them, of any content. The screen is never smaller than
// 1024 x 768, and the music folder is a text that ends within its field: the default, or what the
// third read of music.ini holds from its seventh character on.
//
// The input is a 16-bit length, that many bytes of settings.txt, and music.ini from the rest.

#include <cstring>
#include <string>
#include <string_view>

#include "app/shell.h"
#include "app/startup.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzRun run;
  FuzzBytes bytes(data, size);
  const std::string_view settings = bytes.Take(bytes.Word());
  const std::string_view music = bytes.Rest();
  run.Write("settings.txt", settings);
  run.Write("music.ini", music);

  CShellState& shell = Shell();
  shell = CShellState();
  ReadSettingsFile();
  ReadMusicIni();
  FUZZ_CHECK(shell.screenWidth >= CShellState::MinScreenWidth);
  FUZZ_CHECK(shell.screenHeight >= CShellState::MinScreenHeight);
  const size_t length = strnlen(shell.musicFolder, sizeof shell.musicFolder);
  FUZZ_CHECK(length < sizeof shell.musicFolder);
  FUZZ_CHECK(length > 0);
  // A folder other than the default comes from the file's text.
  if (std::strcmp(shell.musicFolder, "music") != 0 && music.size() >= 2 && music[0] != '\xFF' && music[0] != '\xFE')
    FUZZ_CHECK(music.find(shell.musicFolder) != std::string_view::npos);
  return 0;
}
