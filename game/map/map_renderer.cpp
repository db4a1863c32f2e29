/*
 * Draws the map view as 32 by 32 pixel tiles of 16-bit colour, decoded from a quadtree of light
 * values and province ids. BuildColourRamps must have run first, since the shading looks its
 * colours up in the ramps. RenderDirtyTiles takes the flagged tiles, fetches edge light from the
 * east and south neighbours, shades the leaves and, when the overlay is on, lays the texture over
 * the result. ScrollViewImage flags the newly exposed tiles and renders them. All of this works in
 * the one g_renderer, so only one render can run at a time.
 */
#include "map/map_renderer.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "gfx/display_manager.h"
#include "gfx/draw_image.h"
#include "gfx/image_lock.h"
#include "gfx/palette.h"
#include "map/map_hooks.h"
#include "map/map_modes.h"
#include "map/map_tables.h"
#include "map/map_view.h"
#include "map/province.h"

namespace {

// Buffer rows are 64 entries apart although at most 33 are used; column 32 holds the light of the
// east neighbour.
constexpr int32_t Stride = 64;

struct CLeafColour {
  const uint16_t* ramp = nullptr;  // the ramp column of the province's colour code, row by row
  int32_t shade = 0;
  uint8_t shadeClass = 0;
};

struct CRenderer {
  uint16_t ramps[RampRows][RampColumns] = {};
  // Holding one colour code's rows side by side lets a leaf keep a single pointer and index it by
  // row.
  uint16_t columns[RampColumns][RampRows] = {};  // the same by column, for the shading loops
  // One row more than a tile has: row 32 holds the light of the south neighbour's top edge.
  uint8_t light[33 * Stride] = {};
  uint8_t shadeClass[32 * Stride] = {};
  uint16_t province[32 * Stride] = {};
  // The top-left pixel of the current tile inside the locked view picture; valid only while
  // RenderDirtyTiles holds the lock.
  uint16_t* destination = nullptr;
  int32_t pitch = 0;  // in pixels
  std::unique_ptr<CImageBase> texture;
  CPalette* texturePalette = nullptr;
  // Bit x of entry (y, f) is set when texel (f * 32 + x, y) of the texture is not 0: the overlay visits
  // only those.
  std::vector<uint32_t> texelMasks;
  int32_t maskColumns = 0;
  // The shade class and province buffers are filled only for the texture overlay.
  bool overlay = false;
  // The colour of the province shaded last, during one render.
  uint32_t colourId = UINT32_MAX;
  CLeafColour colour;
};

// At namespace scope, not a function's static: the shading loops reach it without a guard check.
CRenderer g_renderer;
CRenderer& R() { return g_renderer; }

uint8_t& Light(int32_t x, int32_t y) { return R().light[y * Stride + x]; }

// Channels are doubles so that the small gradient steps keep their fractions until PackColour cuts
// them.
struct CRgb {
  double r = 0, g = 0, b = 0;
  CRgb operator+(const CRgb& o) const { return {r + o.r, g + o.g, b + o.b}; }
  CRgb operator-(const CRgb& o) const { return {r - o.r, g - o.g, b - o.b}; }
  CRgb operator*(double f) const { return {r * f, g * f, b * f}; }
  CRgb operator/(double f) const { return {r / f, g / f, b / f}; }
};

void Put(int32_t row, int32_t column, const CRgb& c) { R().ramps[row][column] = PackColour(c.r, c.g, c.b); }

// --- Edges of the neighbouring tiles (8.24 fixed point) ---

// The top row of the decoded tile into light row 32, east children first.
void TopEdge(CLightMap& map, int32_t x, int32_t n) {
  // A clear flag means a leaf, which stores just its top-left light. The right end comes from the
  // buffer, which is why east children go first; for the whole tile it is Light(32, 32), set by
  // the caller. With 10 on the left, 42 on the right and n = 5, pixel i gets 10 + i.
  const int32_t side = 1 << n;
  if (!map.ReadFlag()) {
    map.NextLeafIndex();
    const int32_t tl = map.NextLeafLight() << 24;
    const int32_t tr = Light(x + side, 32) << 24;
    for (int32_t i = 0; i < side; ++i) Light(x + i, 32) = uint8_t((tl + i * ((tr - tl) >> n)) >> 24);
    return;
  }
  if (n < 2) {
    for (int32_t k = 0; k < 2; ++k) map.NextLeafIndex(), map.NextLeafLight();  // the bottom pixels
    map.NextLeafIndex();
    Light(x + 1, 32) = map.NextLeafLight();
    map.NextLeafIndex();
    Light(x, 32) = map.NextLeafLight();
    return;
  }
  const int32_t h = side / 2;
  // The two south children lead the stream and do not touch the top row, yet they must be passed
  // to reach the north ones.
  map.SkipLeaves(n - 1);
  map.SkipLeaves(n - 1);
  TopEdge(map, x + h, n - 1);
  TopEdge(map, x, n - 1);
}

// The left column of the decoded tile into light column 32, south children first.
void LeftEdge(CLightMap& map, int32_t y, int32_t n) {
  // Mirrors TopEdge for a column: the lower end is read from the buffer, so the south child must
  // be done before the north one, and the east children are skipped. Values that are not needed
  // are still read, because the stream has no other way forward.
  const int32_t side = 1 << n;
  if (!map.ReadFlag()) {
    map.NextLeafIndex();
    const int32_t tl = map.NextLeafLight() << 24;
    const int32_t bl = Light(32, y + side) << 24;
    for (int32_t r = 0; r < side; ++r) Light(32, y + r) = uint8_t((tl + r * ((bl - tl) >> n)) >> 24);
    return;
  }
  if (n < 2) {
    map.NextLeafIndex(), map.NextLeafLight();  // bottom-right
    map.NextLeafIndex();
    Light(32, y + 1) = map.NextLeafLight();
    map.NextLeafIndex(), map.NextLeafLight();  // top-right
    map.NextLeafIndex();
    Light(32, y) = map.NextLeafLight();
    return;
  }
  const int32_t h = side / 2;
  map.SkipLeaves(n - 1);
  LeftEdge(map, y + h, n - 1);
  map.SkipLeaves(n - 1);
  LeftEdge(map, y, n - 1);
}

// --- Leaf shading (16.16 fixed point) ---

CLeafColour ColourOf(uint32_t id) {
  // Remembers the last province, as neighbouring leaves often share one. RenderDirtyTiles clears
  // the memory at its start, so colours changed between renders are picked up. An id without a
  // record gets code 0 and shade 15.
  CRenderer& r = R();
  if (id == r.colourId) return r.colour;
  const CProvince* province = GetProvince(int32_t(id));
  const uint32_t code = province ? province->GetMapColour() & 63 : 0;
  const int32_t shade = province ? province->GetShadeLevel() : 15;
  r.colourId = id;
  // The class joins the code's half-brightness bit with the shade and wraps in a byte: code 2 with
  // shade 15 gives 15, code 34 gives 47, and code 2 with shade -1 gives 255.
  r.colour = {r.columns[code], shade, uint8_t((code & 32) + uint32_t(shade))};
  return r.colour;
}

// At the normal shade of 15 light 0 falls on row 32, where the gradient starts, and light 20 on
// row 52. The lower clamp keeps shading out of the highlight rows 0..3.
uint16_t Shade(const CLeafColour& colour, int32_t value) {
  return colour.ramp[std::clamp(47 + value - colour.shade, 4, RampRows - 1)];
}

// The light is stored as well as drawn, because leaves to the west and north read it as a corner.
void ShadePixel(int32_t x, int32_t y, uint32_t id, uint8_t value) {
  CRenderer& r = R();
  const CLeafColour colour = ColourOf(id);
  r.light[y * Stride + x] = value;
  if (r.overlay) {
    r.shadeClass[y * Stride + x] = colour.shadeClass;
    r.province[y * Stride + x] = uint16_t(id);
  }
  r.destination[y * r.pitch + x] = Shade(colour, value);
}

// The leaf brings only its top-left light; the other three corners come from the buffer, so
// whatever lies east, south and south-east must be finished. In return the leaf writes its own top
// row and left column there, which is all that later leaves can touch.
void ShadeLeaf(int32_t x, int32_t y, int32_t n, uint32_t id, int32_t tl) {
  CRenderer& r = R();
  const int32_t side = 1 << n;
  uint8_t* light = r.light + y * Stride + x;
  const int32_t tr = light[side];
  const int32_t bl = light[side * Stride];
  const int32_t br = light[side * Stride + side];
  const CLeafColour colour = ColourOf(id);
  for (int32_t i = 0; i < side; ++i) light[i] = uint8_t(((tl << 16) + 0x8000 + i * (((tr - tl) * 65536) >> n)) >> 16);
  // Values between the corners stay in 0..63, so with a shade of -17..43 every row 47 + value - shade
  // lies inside the ramp and needs no clamp.
  const bool unclamped = colour.shade >= 47 + 63 - (RampRows - 1) && colour.shade <= 47 - 4;
  const uint16_t* ramp = unclamped ? colour.ramp + 47 - colour.shade : colour.ramp;
  // Steps are 16.16 fixed point: from 10 down to 42 over 8 rows the step is 4.0, so the left end
  // runs 10, 14, 18 and so on. Multiplying by 65536 avoids shifting a negative difference left.
  const int32_t leftStep = ((bl - tl) * 65536) >> n;
  const int32_t rightStep = ((br - tr) * 65536) >> n;
  // Row by row the ends move on by a step: left = (tl << 16) + row * leftStep, and so right.
  int32_t left = tl << 16, right = tr << 16;
  uint16_t* out = r.destination + y * r.pitch + x;
  for (int32_t row = 0; row < side; ++row, left += leftStep, right += rightStep, out += r.pitch) {
    light[row * Stride] = uint8_t((left + 0x8000) >> 16);
    // The pixels from the east end of the row: the value of column c is right + (side - 1 - c) steps.
    const int32_t step = (left - right) >> n;
    int32_t value = right + 0x8000;
    if (unclamped) {
      for (int32_t c = side - 1; c >= 0; --c, value += step) out[c] = ramp[value >> 16];
    } else {
      for (int32_t c = side - 1; c >= 0; --c, value += step) out[c] = Shade(colour, value >> 16);
    }
  }
  // OverlayTexture reads these two buffers for each pixel, so they must cover the whole leaf and
  // not just its edges.
  for (int32_t row = 0; row < side && r.overlay; ++row) {
    std::memset(&r.shadeClass[(y + row) * Stride + x], colour.shadeClass, size_t(side));
    std::fill_n(&r.province[(y + row) * Stride + x], side, uint16_t(id));
  }
}

// Walks the tree in stream order: south-east, south-west, north-east, north-west. ShadeLeaf relies
// on that order for its corners.
void ShadeNode(CLightMap& map, int32_t x, int32_t y, int32_t n) {
  if (!map.ReadFlag()) {
    const uint32_t id = map.PaletteValue(map.NextLeafIndex());
    ShadeLeaf(x, y, n, id, map.NextLeafLight());
    return;
  }
  if (n < 2) {
    const int32_t pixels[4][2] = {{1, 1}, {0, 1}, {1, 0}, {0, 0}};
    for (const auto& p : pixels) {
      // The index comes before the light in the stream, so the two reads stay in separate
      // statements to fix their order.
      const uint32_t id = map.PaletteValue(map.NextLeafIndex());
      ShadePixel(x + p[0], y + p[1], id, map.NextLeafLight());
    }
    return;
  }
  const int32_t h = 1 << (n - 1);
  ShadeNode(map, x + h, y + h, n - 1);
  ShadeNode(map, x, y + h, n - 1);
  ShadeNode(map, x + h, y, n - 1);
  ShadeNode(map, x, y, n - 1);
}

// --- Texture overlay ---

// The three map colours the texture never covers (off the map and the two war marks), in the display's format.
struct CProtectedColours {
  uint16_t a, b, c;
  bool Has(uint16_t pixel) const { return pixel == a || pixel == b || pixel == c; }
};
// Both sets are the same three colours packed for each format. The first is the parchment 255,
// 245, 220 of BuildColourRamps, which also fills tiles off the map, so a change there has to be
// repeated here.
CProtectedColours ProtectedColours() {
  if (CDisplayManager::GetPixelFormat() == CDisplayManager::Rgb555) return {0x7FDB, 0x6400, 0x0C00};
  return {0xFFBB, 0xC800, 0x1800};
}

// Can still answer null when no shared palette was found; the overlay then leaves the pixel as
// shaded.
CPalette* TexturePaletteOf(uint32_t id) {
  const CMapHooks& hooks = MapHooks();
  CPalette* own = hooks.texturePaletteOf ? hooks.texturePaletteOf(int32_t(id)) : nullptr;
  return own ? own : R().texturePalette;
}

// Runs after the tile has been shaded, since it tests the finished pixels and reads the province
// and class buffers. Without a picture, an index or a lock the tile stays plain.
void OverlayTexture(int32_t mx, int32_t my, int32_t zoom) {
  CRenderer& r = R();
  CImageBase* texture = r.texture.get();
  const std::vector<uint16_t>& index = TileIndex();
  if (!texture || index.empty()) return;
  CImageLock lock(*texture);
  const uint8_t* texels = lock.Pixels();
  if (!texels) return;
  const int32_t texturePitch = texture->GetPitch();
  const int32_t height = texture->GetHeight();
  // One view tile spans count by count map cells, each drawn as a block of block pixels. At zoom 1
  // that is 2 by 2 cells of 16 pixels, and the sampled mask is 0x55555555, every second texel.
  const int32_t count = 1 << zoom;
  const int32_t block = 32 >> zoom;
  uint32_t sampled = 0;  // the texels of a frame row that the zoom samples
  for (int32_t x = 0; x < 32; x += count) sampled |= 1u << x;
  const CProtectedColours protectedColours = ProtectedColours();
  // Neighbouring pixels mostly lie in one province: ask for its palette once per run.
  uint32_t lastId = UINT32_MAX;
  const CPalette* palette = nullptr;
  for (int32_t j = 0; j < count; ++j) {
    // Past the south edge the last row repeats, while columns wrap round the map.
    const int32_t ty = std::min((my >> 5) + j, TilesDown - 1);
    for (int32_t i = 0; i < count; ++i) {
      int32_t tx = (mx >> 5) + i;
      if (tx > TilesAcross - 1) tx -= TilesAcross;
      // The index is stored column by column. The low byte is the frame's column and the high byte
      // its row: 0x0203 means column 3, starting at texel row 64.
      const uint16_t frame = index[size_t(tx) * TilesDown + size_t(ty)];
      const int32_t frameColumn = frame & 0xFF;
      const int32_t row = (frame >> 8) * 32;
      // A frame that lies outside the loaded picture is left out; the row loop below guards the
      // height in the same way.
      if (frameColumn >= r.maskColumns) continue;
      for (int32_t rr = 0; rr < block && row + (rr << zoom) < height; ++rr) {
        const int32_t sy = row + (rr << zoom);
        uint32_t bits = r.texelMasks[size_t(sy) * size_t(r.maskColumns) + size_t(frameColumn)] & sampled;
        if (!bits) continue;
        const int32_t py = j * block + rr;
        const uint8_t* texel = texels + sy * texturePitch + frameColumn * 32;
        uint16_t* out = r.destination + py * r.pitch + i * block;
        const int32_t at = py * Stride + i * block;  // in the tile's buffers
        do {
          // Takes the lowest set bit and then clears it. Texel 6 at zoom 1 lands on pixel 3 of the
          // block.
          const int32_t x = std::countr_zero(bits);
          bits &= bits - 1;
          const int32_t c = x >> zoom;
          if (protectedColours.Has(out[c])) continue;
          const uint16_t id = r.province[at + c];
          if (id != lastId) {
            lastId = id;
            palette = TexturePaletteOf(id);
          }
          if (!palette) continue;
          const uint8_t shade = r.shadeClass[at + c];
          // Classes 0..7 take the light table, 8..31 the exact one, and the rest the dim one,
          // including half-brightness codes and wrapped negative shades.
          const uint32_t* table = shade < 8 ? palette->light : shade < 32 ? palette->exact : palette->dim;
          out[c] = uint16_t(table[texel[x]]);
        } while (bits);
      }
    }
  }
}

}  // namespace

// Clamps each channel to 0..255 and drops the low bits the format has no room for. In 565, 255,
// 245, 220 packs to 0xFFBB. Any other pixel format gives 0.
uint16_t PackColour(double red, double green, double blue) {
  auto channel = [](double v) { return uint32_t(std::clamp(int32_t(v), 0, 255)); };
  const uint32_t r = channel(red), g = channel(green), b = channel(blue);
  switch (CDisplayManager::GetPixelFormat()) {
    case CDisplayManager::Rgb565:
      return uint16_t((r & 0xF8) << 8 | (g & 0xFC) << 3 | b >> 3);
    case CDisplayManager::Rgb555:
      return uint16_t((r & 0xF8) << 7 | (g & 0xF8) << 2 | b >> 3);
    default:
      return 0;
  }
}

// Fills two columns per scale, full brightness at s and half at s + 32. Rows 0..3 are highlights,
// 4..31 run from parchment to the first colour, 32..95 hold the gradient for light 0..63, and the
// rest darkens from the last colour. Needs the colour scales loaded and the pixel format known.
void BuildColourRamps() {
  CRenderer& r = R();
  std::memset(r.ramps, 0, sizeof r.ramps);
  const CRgb parchment{255, 245, 220};
  for (int32_t s = 0; s < ColourScaleCount; ++s) {
    const CColourScale& scale = ColourScales()[size_t(s)];
    CRgb c[4];
    int32_t p[4];
    for (int32_t k = 0; k < 4; ++k) {
      c[k] = {scale[size_t(k)].red, scale[size_t(k)].green, scale[size_t(k)].blue};
      p[k] = std::clamp(scale[size_t(k)].position, 0, 63);
    }
    // The gradient; the rows it leaves out take the scale's end colours, not black.
    for (int32_t a = 0; a < p[0]; ++a) Put(a + 32, s, c[0]), Put(a + 32, s + 32, c[0] * 0.5);
    for (int32_t a = p[3]; a < 64; ++a) Put(a + 32, s, c[3]), Put(a + 32, s + 32, c[3] * 0.5);
    for (int32_t k = 0; k < 3; ++k) {
      // Stops that coincide or run backwards have no rows between them; skipping them also avoids
      // a division by zero.
      if (p[k + 1] <= p[k]) continue;
      const CRgb step = (c[k + 1] - c[k]) / double(p[k + 1] - p[k]);
      CRgb colour = c[k];
      for (int32_t a = p[k]; a < p[k + 1]; ++a) {
        // Stepping before writing makes the last row before a stop reach that stop's colour:
        // between positions 10 and 14, rows 10..13 get one to four quarters of the way.
        colour = colour + step;
        Put(a + 32, s, colour);
        Put(a + 32, s + 32, colour * 0.5);
      }
    }
    for (int32_t a = 0; a < 4; ++a) {
      const CRgb light{226 + 7.25 * a, 220 + 6.25 * a, 180 + 10.0 * a};
      Put(a, s, light);
      Put(a, s + 32, light);
    }
    CRgb plain = parchment;
    CRgb shaded = parchment;
    // 28 steps lead from parchment in row 4 to the first colour, which row 32 would hold, so the
    // blend meets the gradient without a jump.
    const CRgb plainStep = (c[0] - parchment) / 28.0;
    const CRgb shadedStep = (c[0] * 0.5 - parchment) / 28.0;
    for (int32_t row = 4; row < 32; ++row) {
      Put(row, s, plain);
      Put(row, s + 32, shaded);
      plain = plain + plainStep;
      shaded = shaded + shadedStep;
    }
    CRgb dark = c[3];
    const CRgb darkStep = (CRgb{50, 50, 50} - c[3]) / 32.0;
    for (int32_t row = 96; row < RampRows; ++row) {
      Put(row, s, dark);
      Put(row, s + 32, dark * 0.5);
      dark = dark + darkStep;
    }
  }
  // Has to follow all the writes above, since the shading loops read this copy and not ramps.
  for (int32_t row = 0; row < RampRows; ++row)
    for (int32_t column = 0; column < RampColumns; ++column) r.columns[column][row] = r.ramps[row][column];
  // Tiles already drawn still hold pixels of the old ramps.
  CMapCamera::InvalidateMap();
}

uint16_t RampColour(int32_t row, int32_t column) {
  return R().ramps[std::clamp(row, 0, RampRows - 1)][std::clamp(column, 0, RampColumns - 1)];
}

// Shows the light buffer as the last rendered tile left it. Inside a larger leaf only the top row
// and left column were written by that tile.
uint8_t RenderedLight(int32_t x, int32_t y) { return Light(std::clamp(x, 0, 32), std::clamp(y, 0, 32)); }

void RenderDirtyTiles(int32_t originX, int32_t originY) {
  CLightMap& map = LightMap();
  map.SetInvalidated(true);
  CDrawImage* picture = CMapCamera::GetViewPicture();
  if (!picture) return;
  CImageLock lock(*picture);
  uint8_t* pixels = lock.Pixels();
  if (!pixels) return;
  CRenderer& r = R();
  const int32_t zoom = CMapCamera::GetMapZoom();
  // Map pixels covered by one view tile: 64 at zoom 1.
  const int32_t step = 32 << zoom;
  const int32_t columns = CMapCamera::GetViewTileColumns();
  const int32_t rows = CMapCamera::GetViewTileRows();
  const int32_t width = picture->GetWidth();
  const int32_t height = picture->GetHeight();
  r.pitch = picture->GetPitch() / 2;
  const bool texture = r.texture && CurrentMapMode() != 7 && MapDisplayOptions()[4];
  r.overlay = texture;
  uint8_t* flags = CMapCamera::GetTileFlags();
  const uint16_t offMap = r.ramps[4][0];
  // Forgets the remembered province, whose colour or shade may have changed since the last render.
  r.colourId = UINT32_MAX;
  for (int32_t row = 0; row < rows; ++row) {
    for (int32_t column = 0; column < columns; ++column) {
      uint8_t& flag = flags[row * columns + column];
      if (!flag) continue;
      flag = 0;
      int32_t mx = originX + column * step;
      // The map wraps from east to west; one subtraction is enough as long as the column starts
      // less than a full map width past the edge.
      if (mx >= MapWidth) mx -= MapWidth;
      const int32_t my = originY + row * step;
      // The picture is a ring whose origin moves when the view scrolls, so a tile's place wraps at
      // the picture's size.
      const int32_t px = WrapInto(int64_t(picture->GetOriginX()) + column * 32, width);
      const int32_t py = WrapInto(int64_t(picture->GetOriginY()) + row * 32, height);
      r.destination = reinterpret_cast<uint16_t*>(pixels + size_t(py) * size_t(picture->GetPitch())) + px;
      if (my < 0 || my >= MapHeight) {
        for (int32_t y = 0; y < 32; ++y) std::fill_n(r.destination + y * r.pitch, 32, offMap);
        continue;
      }
      const int32_t eastX = (mx + step) % MapWidth;
      // The neighbours give light values only.
      if (my + step < MapHeight) {
        // The diagonal neighbour goes first: its last leaf is its top-left one, whose light is the
        // shared corner that both TopEdge and LeftEdge start from.
        map.DecodeTileLights(eastX, my + step, zoom);
        Light(32, 32) = map.LastLeafLight();
        map.DecodeTileLights(mx, my + step, zoom);
        TopEdge(map, 0, 5);
      } else {
        // Below the map there is no tile to decode, so the south edge and the corner take a flat
        // light of 6.
        for (int32_t y = 0; y < 33; ++y) std::memset(&r.light[y * Stride], 6, 33);
        map.ClearIndexPicture();
      }
      map.DecodeTileLights(eastX, my, zoom);
      LeftEdge(map, 0, 5);
      // Decoded last because ShadeNode reads this tile's stream, and the edge light it needs is
      // now in the buffer.
      map.DecodeTile(mx, my, zoom);
      ShadeNode(map, 0, 0, 5);
      if (texture) OverlayTexture(mx, my, zoom);
    }
  }
  // The pixels belong to the lock, which ends here.
  r.destination = nullptr;
}

// Moves the ring's origin instead of copying pixels, then draws just the strips that came into
// view. The camera's map origin must already include the scroll, since the tiles are decoded from
// there.
void ScrollViewImage(int32_t dx, int32_t dy) {
  CDrawImage* picture = CMapCamera::GetViewPicture();
  if (!picture) return;
  const int32_t columns = CMapCamera::GetViewTileColumns();
  const int32_t rows = CMapCamera::GetViewTileRows();
  uint8_t* flags = CMapCamera::GetTileFlags();
  std::memset(flags, 0, size_t(columns) * size_t(rows));
  picture->ScrollOrigin(dx, dy);
  const int32_t across = std::min(std::abs(dx) / 32, columns);
  const int32_t down = std::min(std::abs(dy) / 32, rows);
  for (int32_t row = 0; row < rows; ++row) {
    // A move to the west exposes columns on the left, a move to the east columns on the right: dx
    // = 64 with 20 columns flags 19 and 18.
    for (int32_t k = 0; k < across; ++k) flags[row * columns + (dx < 0 ? k : columns - 1 - k)] = 1;
  }
  for (int32_t k = 0; k < down; ++k) {
    const int32_t row = dy < 0 ? k : rows - 1 - k;
    std::memset(flags + row * columns, 1, size_t(columns));
  }
  const CPoint origin = CMapCamera::GetMapOrigin();
  RenderDirtyTiles(origin.x, origin.y);
}

// Frees the old picture first, so it can be called again. A rejected picture leaves the texture
// empty, which RenderDirtyTiles takes as overlay off.
void LoadTexturePicture() {
  FreeTexturePicture();
  CRenderer& r = R();
  r.texture = std::make_unique<CImageBase>("map\\tiles.bmp", CImageBase::SystemKind);
  r.texture->SetPalette(GetPalette("palette.act"));
  // An 8-bit picture of whole frames only: anything else leaves the overlay off.
  if (r.texture->GetBitsPerPixel() != 8 || r.texture->GetWidth() < 32 || r.texture->GetHeight() < 32) {
    r.texture.reset();
    return;
  }
  r.texturePalette = GetPalette("tile.bmp");
  CImageLock lock(*r.texture);
  const uint8_t* texels = lock.Pixels();
  const int32_t width = r.texture->GetWidth(), height = r.texture->GetHeight();
  // Rounds up, so a width of 100 gives 4 columns. Without a lock there are 0 columns and the
  // overlay skips every frame.
  r.maskColumns = texels ? (width + 31) / 32 : 0;
  r.texelMasks.assign(size_t(r.maskColumns) * size_t(height), 0);
  for (int32_t y = 0; y < height && texels; ++y)
    for (int32_t x = 0; x < width; ++x)
      if (texels[y * r.texture->GetPitch() + x])
        r.texelMasks[size_t(y) * size_t(r.maskColumns) + size_t(x / 32)] |= 1u << (x % 32);
}

// The palette pointer is dropped without deleting the palette; the tile index is freed separately
// by FreeMapTables.
void FreeTexturePicture() {
  R().texture.reset();
  R().texturePalette = nullptr;
  R().texelMasks.clear();
  R().maskColumns = 0;
}

// The renderer keeps ownership; null while no usable picture is loaded.
CImageBase* GetTexturePicture() { return R().texture.get(); }
