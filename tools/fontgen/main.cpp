// fontgen <world folder>: draws the five bitmap fonts and the coin under gfx/fonts/ of the world.
//
// A font picture is 8-bit, one band of the font's height per byte 33..255 read as Windows-1252 (bytes it
// leaves undefined stay blank). In a band, 255 lies outside the character's advance, 0 inside it and 15
// is ink; glyphs are drawn monochrome at the largest size whose line fits the band. The picture is as
// wide as the widest character box, and at least six times the face's space advance, which is the
// width the game gives the space.

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct FontJob {
  const char* file;
  const char* face;
  int band;
};

constexpr FontJob kFonts[] = {
    {"proforma12.bmp", "DejaVuSerif.ttf", 14},
    {"proformaB12.bmp", "DejaVuSerif-Bold.ttf", 14},
    {"Lafayette36.bmp", "DejaVuSerif-Bold.ttf", 30},
    {"Lafayette30.bmp", "DejaVuSerif-Bold.ttf", 20},
    {"arial8.bmp", "DejaVuSans.ttf", 8},
};

// Windows-1252 bytes 128..159; 0 where the code page defines nothing.
constexpr uint16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

uint32_t CodePoint(int byte) { return byte >= 128 && byte < 160 ? kHigh[byte - 128] : uint32_t(byte); }

void Put(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(char(value >> (8 * i)));
}

// A BMP of one or three bytes a pixel; rows given from the top.
bool WriteBmp(const std::filesystem::path& path, int width, int height, int bytesPerPixel,
              const std::vector<uint8_t>& pixels) {
  const int rowSize = (width * bytesPerPixel + 3) & ~3;
  const uint32_t table = bytesPerPixel == 1 ? 1024 : 0;
  const uint32_t offset = 54 + table;
  std::string out = "BM";
  Put(out, offset + uint32_t(rowSize * height), 4);
  Put(out, 0, 4);
  Put(out, offset, 4);
  Put(out, 40, 4);
  Put(out, uint32_t(width), 4);
  Put(out, uint32_t(height), 4);
  Put(out, 1, 2);
  Put(out, uint32_t(bytesPerPixel * 8), 2);
  Put(out, 0, 4);
  Put(out, uint32_t(rowSize * height), 4);
  Put(out, 2834, 4);
  Put(out, 2834, 4);
  Put(out, table ? 256 : 0, 4);
  Put(out, 0, 4);
  for (uint32_t i = 0; i < table / 4; ++i) {
    const char grey = char(i == 15 ? 0 : 255 - i / 2);
    out += {grey, grey, grey, '\0'};
  }
  for (int y = height - 1; y >= 0; --y) {
    out.append(reinterpret_cast<const char*>(pixels.data()) + size_t(y) * size_t(width * bytesPerPixel),
               size_t(width * bytesPerPixel));
    out.append(size_t(rowSize - width * bytesPerPixel), '\0');
  }
  std::ofstream file(path, std::ios::binary);
  file.write(out.data(), std::streamsize(out.size()));
  return bool(file);
}

struct Glyph {
  int boxWidth = 0;  // 0: a blank band
  std::vector<uint8_t> pixels;
};

bool MakeFont(FT_Library library, const FontJob& job, const std::filesystem::path& folder) {
  FT_Face face = nullptr;
  const std::string facePath = std::string(DEJAVU_DIR) + "/" + job.face;
  if (FT_New_Face(library, facePath.c_str(), 0, &face)) {
    std::fprintf(stderr, "fontgen: cannot open %s\n", facePath.c_str());
    return false;
  }
  // The largest size whose ascender and descender fit the band.
  int size = job.band;
  for (; size > 4; --size) {
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(size));
    const long line = (face->size->metrics.ascender >> 6) - (face->size->metrics.descender >> 6);
    if (line <= job.band) break;
  }
  FT_Set_Pixel_Sizes(face, 0, FT_UInt(size));
  const int ascender = int(face->size->metrics.ascender >> 6);

  int spaceAdvance = 0;
  if (!FT_Load_Char(face, ' ', FT_LOAD_DEFAULT)) spaceAdvance = int(face->glyph->advance.x >> 6);

  std::vector<Glyph> glyphs(223);
  int widest = 1;
  for (int byte = 33; byte <= 255; ++byte) {
    Glyph& glyph = glyphs[size_t(byte - 33)];
    const uint32_t code = CodePoint(byte);
    if (code == 0 || FT_Get_Char_Index(face, code) == 0) continue;
    if (FT_Load_Char(face, code, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME)) continue;
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    const int left = std::max(0, int(slot->bitmap_left));
    const int advance = int(slot->advance.x >> 6);
    glyph.boxWidth = std::max({1, advance, left + int(bitmap.width)});
    glyph.pixels.assign(size_t(glyph.boxWidth * job.band), 0);
    for (int row = 0; row < int(bitmap.rows); ++row) {
      const int y = ascender - slot->bitmap_top + row;
      if (y < 0 || y >= job.band) continue;
      for (int column = 0; column < int(bitmap.width); ++column) {
        const uint8_t* bits = bitmap.buffer + row * bitmap.pitch;
        if (bits[column / 8] & (0x80 >> (column % 8))) glyph.pixels[size_t(y * glyph.boxWidth + left + column)] = 15;
      }
    }
    widest = std::max(widest, glyph.boxWidth);
  }
  FT_Done_Face(face);

  const int width = std::max(widest, 6 * spaceAdvance);
  const int height = 223 * job.band;
  std::vector<uint8_t> picture(size_t(width) * size_t(height), 255);
  for (size_t k = 0; k < glyphs.size(); ++k)
    for (int y = 0; y < job.band; ++y)
      for (int x = 0; x < glyphs[k].boxWidth; ++x)
        picture[(k * size_t(job.band) + size_t(y)) * size_t(width) + size_t(x)] =
            glyphs[k].pixels[size_t(y * glyphs[k].boxWidth + x)];
  return WriteBmp(folder / job.file, width, height, 1, picture);
}

// A 10 x 10 gold disc with a darker rim on pure green, the colour key.
bool MakeCoin(const std::filesystem::path& folder) {
  constexpr int side = 10;
  std::vector<uint8_t> pixels(side * side * 3);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      const double dx = x - 4.5, dy = y - 4.5, d = dx * dx + dy * dy;
      uint8_t blue = 0, green = 255, red = 0;
      if (d <= 20.25) blue = 40, green = 190, red = 235;
      if (d > 12.25 && d <= 20.25) blue = 20, green = 125, red = 170;
      uint8_t* at = &pixels[size_t((y * side + x) * 3)];
      at[0] = blue, at[1] = green, at[2] = red;
    }
  return WriteBmp(folder / "coin.bmp", side, side, 3, pixels);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fontgen <world folder>\n");
    return 2;
  }
  const std::filesystem::path folder = std::filesystem::path(argv[1]) / "gfx" / "fonts";
  std::filesystem::create_directories(folder);
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library)) {
    std::fprintf(stderr, "fontgen: FreeType does not start\n");
    return 1;
  }
  bool ok = MakeCoin(folder);
  for (const FontJob& job : kFonts) ok = MakeFont(library, job, folder) && ok;
  FT_Done_FreeType(library);
  return ok ? 0 : 1;
}
