#pragma once

#include <cstdint>
#include <string>

// The 16-bit colour of red, green and blue in the display's pixel format; 0 in a format other than
// RGB565 and RGB555. The one such conversion of the toolkit.
uint16_t MakeColour16(int red, int green, int blue);

// An empty polymorphic base; small records of other subsystems derive from it too.
class CPaletteBase {
public:
  virtual ~CPaletteBase() = default;
};

struct CPaletteColour {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  uint8_t reserved = 0;
};

// 256 colours read from gfx\palette\, with ready-made tables of their 16-bit forms in the current pixel
// format, each value held twice in its word (so two equal pixels are one store): exact, half, dim (x 0.66),
// bright (x 1.5) and light (x 1.25). Pictures of one byte a pixel are drawn through them.
class CPalette : public CPaletteBase {
public:
  // Loads the palette and enters it into the palette cache; its owner deletes it, and it then leaves
  // the cache.
  explicit CPalette(const char* name);
  ~CPalette() override;
  CPalette(const CPalette&) = delete;
  CPalette& operator=(const CPalette&) = delete;

  // A ".bmp" name reads the colour table of that picture, an ".act" name 256 red, green, blue triples;
  // any other name reads nothing. The tables are built in every case. True for a .bmp or .act name.
  bool Load(const char* name);
  void BuildColourTables();
  // The index from 1 to 255 nearest to the colour; the lowest index wins a tie.
  uint8_t FindNearestColour(int red, int green, int blue) const;

  const std::string& GetName() const { return name_; }

  CPaletteColour colours[256];
  uint32_t exact[256] = {};
  uint32_t half[256] = {};
  uint32_t dim[256] = {};
  uint32_t bright[256] = {};
  uint32_t light[256] = {};

private:
  std::string name_;
};

// The palette of that name from the case-insensitive cache, loaded on a miss; the cache keeps it for the
// whole run.
CPalette* GetPalette(const char* name);
// Builds every palette's tables again for the current pixel format.
void RebuildAllPalettes();
