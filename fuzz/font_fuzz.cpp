// A font picture of any content, loaded at a band height taken from the first byte and used to measure,
// wrap and draw a text of markers and ordinary characters into the frame, with and without a shadow.
// Nothing is read outside the picture or written outside the frame.

#include <string_view>

#include "fuzz_support.h"
#include "gfx/draw_image.h"
#include "gfx/font.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzRun run;
  StartDisplayOnce();
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  run.Write("gfx/fonts/fuzz.bmp", bytes);

  const int height = size > 0 ? 1 + data[size - 1] % 40 : 14;
  CFont font;
  font.Load("gfx\\fonts\\fuzz.bmp", height);
  const char* text =
      "Vordane \xA7Yking\xA7\xA7 50% of %777gold\\nx\xA7"
      "123 \xA0\\%w";
  const int width = font.GetTextWidth(text);
  FUZZ_CHECK(width >= 0);
  FUZZ_CHECK(font.CountWrappedLines(text, 40) >= 0);
  CDrawImage* frame = CDisplayManager::GetFrameImage();
  font.DrawText(text, -3, 2, frame, 0xFFFF);
  font.DrawTextShadowed(text, 60, 40, frame, 0x1234);
  font.DrawTextCentredShadowed(text, 32, 47, frame, 0x1234);
  return 0;
}
