/*
 * Reads palettes of 256 colours and turns them into 16-bit tables for the display's pixel format.
 * The constructor loads the file, builds the tables and enters the palette into a cache shared by
 * the whole program. GetPalette answers from that cache and hands it ownership of what it had to
 * load; palettes made elsewhere are listed without being owned. The tables hold values of the
 * format current when they were built, so a change of format must be followed by
 * RebuildAllPalettes.
 */
#include "gfx/palette.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "core/file.h"
#include "core/logs.h"
#include "core/string_tree.h"
#include "core/text_helpers.h"
#include "gfx/bitmap_file.h"
#include "gfx/display_manager.h"
#include "platform/paths.h"

namespace {

// The palette cache: names to palettes, case-insensitive. It owns what GetPalette made; palettes that an
// owner made are entered too and leave when their owner deletes them. Nothing is ever reloaded.
class CPaletteCache : public CStringTree<CPalette> {
public:
  ~CPaletteCache() override {
    // Must come first: destroying the owned palettes runs ~CPalette, which would otherwise call
    // Forget on a cache being taken apart. The flag is static, so palettes that outlive the cache
    // can still read it.
    alive_ = false;
    Clear();
    owned_.clear();
  }

  void Enter(CPalette* palette) {
    Insert(palette->GetName().c_str(), palette);
    all_.push_back(palette);
  }
  void Adopt(CPalette* palette) { owned_.emplace_back(palette); }
  void Forget(CPalette* palette) {
    // The entry is emptied only if it still points at this palette, since another of the same name
    // may hold it.
    if (!palette->GetName().empty() && Find(palette->GetName().c_str()) == palette)
      Insert(palette->GetName().c_str(), nullptr);
    all_.erase(std::remove(all_.begin(), all_.end(), palette), all_.end());
  }
  const std::vector<CPalette*>& All() const { return all_; }

  static bool IsAlive() { return alive_; }

private:
  static inline bool alive_ = true;
  std::vector<std::unique_ptr<CPalette>> owned_;
  std::vector<CPalette*> all_;
};

CPaletteCache& PaletteCache() {
  static CPaletteCache cache;
  return cache;
}

bool EndsWithNoCase(const std::string& name, const char* ending) {
  const size_t n = std::char_traits<char>::length(ending);
  return name.size() >= n && CompareNoCase(name.c_str() + name.size() - n, ending) == 0;
}

// 0x1234 becomes 0x12341234.
uint32_t Twice(uint16_t value) { return uint32_t(value) * 0x10001u; }

// A channel times a factor given as a fraction, truncated and held at 255.
int Scaled(int value, int numerator, int denominator) { return std::min(255, value * numerator / denominator); }

}  // namespace

// Channels are expected in 0..255 and lose their low bits. Red 255, green 128, blue 0 gives 0xFC00
// in RGB565 and 0x7E00 in RGB555.
uint16_t MakeColour16(int red, int green, int blue) {
  switch (CDisplayManager::GetPixelFormat()) {
    case CDisplayManager::Rgb565:
      return uint16_t((red & 0xF8) << 8 | (green & 0xFC) << 3 | (blue & 0xFF) >> 3);
    case CDisplayManager::Rgb555:
      return uint16_t((red & 0xF8) << 7 | (green & 0xF8) << 2 | (blue & 0xFF) >> 3);
    default:
      return 0;
  }
}

CPalette::CPalette(const char* name) : name_(name ? name : "") {
  Load(name_.c_str());
  PaletteCache().Enter(this);
}

CPalette::~CPalette() {
  if (CPaletteCache::IsAlive()) PaletteCache().Forget(this);
}

bool CPalette::Load(const char* name) {
  const std::string fileName = name ? name : "";
  const std::string path = "gfx\\palette\\" + fileName;
  const bool bmp = EndsWithNoCase(fileName, ".bmp");
  const bool act = EndsWithNoCase(fileName, ".act");
  // Names come from data files: one that is not a plain file name could leave the palette folder.
  if ((bmp || act) && !IsPlainFileName(fileName)) {
    CriticalError("Palette '%s' not found!", path.c_str());
  } else if (bmp) {
    uint8_t table[1024];
    // A table of any other size is refused, and the colours keep their former values.
    if (CBitmapFile::ReadBmpPalette(path.c_str(), table) == 256) {
      for (int i = 0; i < 256; ++i) {
        // Stored blue, green, red, reserved.
        colours[i].red = table[i * 4 + 2];
        colours[i].green = table[i * 4 + 1];
        colours[i].blue = table[i * 4];
        colours[i].reserved = table[i * 4 + 3];
      }
    } else {
      CriticalError("Palette '%s' not found!", path.c_str());
    }
  } else if (act) {
    // Plain bytes: whatever the first two are, they are colour 0, not a text mark.
    CFile file(path.c_str());
    if (file.GetSize() > 0) {
      file.TakeError();
      file.Seek(0);
    }
    uint8_t* channels[3];
    for (int i = 0; i < 256; ++i) {
      channels[0] = &colours[i].red;
      channels[1] = &colours[i].green;
      channels[2] = &colours[i].blue;
      for (uint8_t* channel : channels) {
        uint8_t byte;
        // A failed read leaves the channel as it was, so a short file keeps the earlier values for
        // the rest, zero in a new palette.
        if (file.Read(&byte, 1)) *channel = byte;
      }
    }
  }
  BuildColourTables();
  // Tells only the kind of name, not whether the file could be read.
  return bmp || act;
}

void CPalette::BuildColourTables() {
  const int format = CDisplayManager::GetPixelFormat();
  for (int i = 0; i < 256; ++i) {
    const int r = colours[i].red, g = colours[i].green, b = colours[i].blue;
    exact[i] = Twice(MakeColour16(r, g, b));
    // Each channel drops one bit more than in the exact form: white, 0xFFFF in RGB565, becomes
    // 0x7BEF. Other formats leave 0, as MakeColour16 does.
    uint16_t halved = 0;
    if (format == CDisplayManager::Rgb565) {
      halved = uint16_t((r >> 4) << 11 | (g >> 3) << 5 | b >> 4);
    } else if (format == CDisplayManager::Rgb555) {
      halved = uint16_t((r >> 4) << 10 | (g >> 4) << 5 | b >> 4);
    }
    half[i] = Twice(halved);
    // 0.66 x v truncated is (66 x v) / 100 for every channel value; 1.5 and 1.25 are exact.
    dim[i] = Twice(MakeColour16(Scaled(r, 66, 100), Scaled(g, 66, 100), Scaled(b, 66, 100)));
    // A channel of 100 becomes 150, and 200 would become 300 but is held at 255. Unheld, the mask
    // in MakeColour16 would turn 300 into 40.
    bright[i] = Twice(MakeColour16(Scaled(r, 3, 2), Scaled(g, 3, 2), Scaled(b, 3, 2)));
    light[i] = Twice(MakeColour16(Scaled(r, 5, 4), Scaled(g, 5, 4), Scaled(b, 5, 4)));
  }
}

uint8_t CPalette::FindNearestColour(int red, int green, int blue) const {
  double best = 10000000.0;
  uint8_t index = 0;
  // Starts at 1, so colour 0 is never the answer. The largest distance between two colours, 3 x
  // 255 x 255 = 195075, lies below the starting value, so some entry is taken.
  for (int i = 1; i < 256; ++i) {
    const double dr = double(colours[i].red) - red;
    const double dg = double(colours[i].green) - green;
    const double db = double(colours[i].blue) - blue;
    const double distance = dr * dr + dg * dg + db * db;
    if (distance < best) {
      best = distance;
      index = uint8_t(i);
    }
  }
  return index;
}

CPalette* GetPalette(const char* name) {
  if (!name) name = "";
  // The hit may be a palette that another owner made, which is good only until that owner deletes
  // it.
  if (CPalette* cached = PaletteCache().Find(name)) return cached;
  CPalette* palette = new CPalette(name);
  // The constructor has already entered the palette by name; this adds the ownership, so callers
  // must not delete it.
  PaletteCache().Adopt(palette);
  return palette;
}

void RebuildAllPalettes() {
  // Covers palettes with other owners too. Only the tables are rebuilt, from the colours in
  // memory.
  for (CPalette* palette : PaletteCache().All()) palette->BuildColourTables();
}
