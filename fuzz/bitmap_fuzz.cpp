// A BMP file of any content, read as a plain picture, loaded into both kinds of surface picture and
// drawn, and read for its colour table. A picture is taken only with a size, depth and compression the
// reader holds; one that is not shows the placeholder. Nothing is read or written outside a picture.

#include <cstring>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "gfx/bitmap_file.h"
#include "gfx/draw_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzRun run;
  StartDisplayOnce();
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  run.Write("gfx/fuzz.bmp", bytes);

  CBitmapFile plain;
  if (plain.Load("gfx\\fuzz.bmp")) {
    FUZZ_CHECK(plain.GetWidth() > 0 && plain.GetWidth() <= CBitmapFile::MaxSide);
    FUZZ_CHECK(plain.GetHeight() > 0 && plain.GetHeight() <= CBitmapFile::MaxSide);
    const int bits = plain.GetBitsPerPixel();
    FUZZ_CHECK(bits == 1 || bits == 8 || bits == 16);
    FUZZ_CHECK(size >= 54);
    // The last row's last byte is inside the buffer.
    const int rowBytes = bits == 1 ? (plain.GetWidth() + 7) / 8 : plain.GetWidth() * plain.GetBytesPerPixel();
    FUZZ_CHECK(plain.GetPitch() >= rowBytes);
    volatile uint8_t last = *(plain.GetPixelAddress(0, plain.GetHeight() - 1) + rowBytes - 1);
    (void)last;
  }

  CDrawImage* frame = CDisplayManager::GetFrameImage();
  for (int kind : {int(CImageBase::VideoKind), int(CImageBase::SystemKind)}) {
    CDrawImage picture("gfx\\fuzz.bmp", kind);
    FUZZ_CHECK(picture.GetName() == "gfx\\fuzz.bmp" || picture.GetName() == CImageBase::DummyFile);
    picture.Blit(0, 0, frame);
    picture.Blit(61, 45, frame);
    picture.SetZoomShift(1);
    picture.Blit(-3, -5, frame);
  }

  uint8_t table[1024];
  const int entries = CBitmapFile::ReadBmpPalette("gfx\\fuzz.bmp", table);
  FUZZ_CHECK(entries == 0 || entries == 256);
  FUZZ_CHECK(entries == 0 || (size >= 54 + 1024 && std::memcmp(data, "BM", 2) == 0));
  return 0;
}
