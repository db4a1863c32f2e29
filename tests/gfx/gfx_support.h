#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "app/shell.h"
#include "gfx/display_manager.h"
#include "gfx/gfx_hooks.h"
#include "gfx/imagebase.h"
#include "platform/display_device.h"
#include "platform/window.h"
#include "support/temp_dir.h"

// One 16-bit pixel of a picture, read or written through its lock.
inline uint16_t PixelOf(CImageBase& image, int x, int y) {
  uint16_t value = 0;
  std::memcpy(&value, image.GetPixelAddress(x, y), 2);
  image.Unlock();
  return value;
}

inline void SetPixelOf(CImageBase& image, int x, int y, uint16_t value) {
  std::memcpy(image.GetPixelAddress(x, y), &value, 2);
  image.Unlock();
}

// The pixels of a 16-bit picture that are not 0.
inline int CountInked(CImageBase& image) {
  int count = 0;
  for (int y = 0; y < image.GetHeight(); ++y)
    for (int x = 0; x < image.GetWidth(); ++x) count += PixelOf(image, x, y) != 0;
  return count;
}

// A 16-bit pixel's relative luminance, 0 for black to 1 for white.
inline double Luminance(uint16_t pixel, bool rgb565) {
  const double red = ((pixel >> (rgb565 ? 11 : 10)) & 31) / 31.0;
  const double green = rgb565 ? ((pixel >> 5) & 63) / 63.0 : ((pixel >> 5) & 31) / 31.0;
  const double blue = (pixel & 31) / 31.0;
  const auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
  return 0.2126 * linear(red) + 0.7152 * linear(green) + 0.0722 * linear(blue);
}

// The contrast of two luminances: 1 for one colour, 21 for white on black.
inline double Contrast(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

// A BMP file as bytes: the headers, an optional colour table and the pixel bytes as given.
struct BmpSpec {
  int width = 1;
  int height = 1;
  int bitCount = 24;
  uint32_t compression = 0;
  uint32_t infoSize = 40;
  uint32_t coloursUsed = 0;
  std::string table;
  std::string pixels;
};

inline void PutLE(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(char(value >> (8 * i)));
}

inline std::string BuildBmp(const BmpSpec& spec) {
  const uint32_t offset = 14 + spec.infoSize + uint32_t(spec.table.size());
  std::string out = "BM";
  PutLE(out, offset + uint32_t(spec.pixels.size()), 4);
  PutLE(out, 0, 4);
  PutLE(out, offset, 4);
  PutLE(out, spec.infoSize, 4);
  PutLE(out, uint32_t(spec.width), 4);
  PutLE(out, uint32_t(spec.height), 4);
  PutLE(out, 1, 2);
  PutLE(out, uint32_t(spec.bitCount), 2);
  PutLE(out, spec.compression, 4);
  PutLE(out, 0, 4);
  PutLE(out, 2834, 4);
  PutLE(out, 2834, 4);
  PutLE(out, spec.coloursUsed, 4);
  PutLE(out, 0, 4);
  out.append(spec.infoSize - 40, '\0');
  return out + spec.table + spec.pixels;
}

struct Rgb {
  uint8_t r, g, b;
};

// Pixel rows for a BMP, bottom row first, each padded to four bytes; the functions take (x, y) with y
// counted from the top.
inline std::string Rows24(int width, int height, const std::function<Rgb(int, int)>& colour) {
  std::string out;
  for (int y = height - 1; y >= 0; --y) {
    for (int x = 0; x < width; ++x) {
      const Rgb c = colour(x, y);
      out += char(c.b);
      out += char(c.g);
      out += char(c.r);
    }
    out.append(size_t((4 - width * 3 % 4) % 4), '\0');
  }
  return out;
}

inline std::string Rows8(int width, int height, const std::function<uint8_t(int, int)>& index) {
  std::string out;
  for (int y = height - 1; y >= 0; --y) {
    for (int x = 0; x < width; ++x) out += char(index(x, y));
    out.append(size_t((4 - width % 4) % 4), '\0');
  }
  return out;
}

inline std::string Picture24(int width, int height, const std::function<Rgb(int, int)>& colour) {
  return BuildBmp({width, height, 24, 0, 40, 0, "", Rows24(width, height, colour)});
}

inline std::string Picture8(int width, int height, const std::function<uint8_t(int, int)>& index) {
  return BuildBmp({width, height, 8, 0, 40, 0, std::string(1024, '\0'), Rows8(width, height, index)});
}

// A display on a null window in a temporary game folder. Every test leaves the display, the faults and
// the hooks as it found them.
class DisplayTest : public testing::Test {
protected:
  void TearDown() override {
    StopDisplay();
    DisplayFaults().Clear();
    GfxHooks() = CGfxHooks{};
    Shell() = CShellState();
  }

  // Init on the window, then SetMode; answers SetMode's answer.
  bool StartDisplay(uint32_t greenMask = 0x07E0, int width = 64, int height = 48, bool windowed = true) {
    StopDisplay();
    window.SetGreenMask(greenMask);
    manager = std::make_unique<CDisplayManager>(true, &window);
    return CDisplayManager::SetMode(width, height, 16, windowed);
  }
  void StopDisplay() { manager.reset(); }

  TempDir dir;
  NullWindow window;
  std::unique_ptr<CDisplayManager> manager;
};

// The same tests in RGB565 (green mask 0x07E0) and RGB555 (0x03E0).
class BothFormats : public DisplayTest, public testing::WithParamInterface<uint32_t> {
protected:
  void SetUp() override { ASSERT_TRUE(StartDisplay(GetParam())); }
  bool Is565() const { return GetParam() == 0x07E0; }
  uint16_t Green() const { return uint16_t(GetParam()); }
};

inline std::string FormatName(const testing::TestParamInfo<uint32_t>& info) {
  return info.param == 0x07E0 ? "Rgb565" : "Rgb555";
}
