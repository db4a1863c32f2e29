// A palette file of any content under one of the names a data file may give (the first byte chooses
// it). Only a plain file name is read, and only from gfx\palette\; a .bmp that is no colour table shows
// the not-found box; whatever was read, the tables are the colours in the pixel format, and the nearest
// colour is never index 0.

#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "gfx/palette.h"
#include "platform/message_box.h"
#include "platform/platform.h"

namespace {

struct Name {
  const char* name;  // as a data file gives it
  bool safe;         // a plain file name, read from gfx\palette\ .
};
constexpr Name kNames[] = {{"fuzz.act", true},       {"fuzz.bmp", true},      {"FUZZ.BMP", true},
                           {"fuzz.pal", true},       {"..\\fuzz.act", false}, {"..\\fuzz.bmp", false},
                           {"sub\\fuzz.act", false}, {"/tmp/fuzz.bmp", false}};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzRun run;
  StartDisplayOnce();
  FuzzBytes input(data, size);
  const Name& chosen = kNames[input.Byte() % (sizeof kNames / sizeof kNames[0])];
  const std::string_view content = input.Rest();
  // The file where a plain name finds it, and where the unsafe names would reach.
  for (const char* at : {"gfx/palette/fuzz.act", "gfx/palette/fuzz.bmp", "gfx/palette/FUZZ.BMP", "gfx/palette/fuzz.pal",
                         "gfx/fuzz.act", "gfx/fuzz.bmp", "gfx/palette/sub/fuzz.act"})
    run.Write(at, content);

  CPalette palette(chosen.name);
  bool anyColour = false;
  for (int i = 0; i < 256; ++i) {
    const CPaletteColour& c = palette.colours[i];
    anyColour = anyColour || c.red || c.green || c.blue;
    FUZZ_CHECK(palette.exact[i] == MakeColour16(c.red, c.green, c.blue) * 0x10001u);
  }
  if (!chosen.safe) {
    FUZZ_CHECK(!anyColour);
    FUZZ_CHECK(NullPlatformMessageBox().ShownCount() == 1);
  }
  const uint8_t nearest = palette.FindNearestColour(input.Byte(), input.Byte(), input.Byte());
  FUZZ_CHECK(nearest >= 1);
  return 0;
}
