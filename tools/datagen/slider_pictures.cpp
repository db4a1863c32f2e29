// The horizontal slider's pictures: the two step buttons and the thumb (four frames each: up, hover, down,
// disabled), the 140 x 8 track and the two limit markers, all on the colour key.
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "bitmaps.h"
#include "pictures.h"

namespace {

using namespace datagen;

constexpr Rgb Ink{40, 28, 16};
constexpr Rgb Brass{196, 160, 80};

// The face of a frame by state: up, hover (lighter), down (darker), disabled (grey).
Rgb Face(int state, Rgb base) {
  switch (state) {
    case 1:
      return Mix(base, Rgb{255, 248, 224}, 0.3);
    case 2:
      return Mix(base, Rgb{0, 0, 0}, 0.3);
    case 3:
      return Rgb{128, 124, 118};
    default:
      return base;
  }
}

// A 12 x 12 round button with an arrow pointing left or right.
Rgb StepPixel(int x, int y, bool right) {
  const int state = x / 12, ix = x % 12;
  const double u = ix - 5.5, v = y - 5.5;
  const double r = std::hypot(u, v);
  if (r > 6) return ColourKey;
  if (r > 5) return Ink;
  const double point = right ? u : -u;
  if (point > -2.5 && point < 2.5 && std::abs(v) <= 2.5 - point) return state == 3 ? Rgb{90, 88, 84} : Ink;
  return Face(state, Brass);
}

// A 10 x 16 upright grip with grooves across it.
Rgb ThumbPixel(int x, int y) {
  const int state = x / 10, ix = x % 10;
  if (ix == 0 || ix == 9 || y == 0 || y == 15) return Ink;
  if (y % 4 == 2 && ix > 2 && ix < 7) return Mix(Face(state, Brass), Ink, 0.6);
  return Face(state, Brass);
}

// A groove with a dark rim.
Rgb TrackPixel(int x, int y) {
  if (y == 0 || y == 7 || x == 0 || x == 139) return Ink;
  return Mix(Rgb{70, 50, 32}, Rgb{110, 84, 54}, (y - 1) / 6.0);
}

// A 6 x 12 upright tick: red for the lower limit, blue for the upper.
Rgb MarkerPixel(int x, int y, Rgb colour) {
  if (x == 0 || x == 5 || y == 0 || y == 11) return Ink;
  return colour;
}

}  // namespace

std::vector<GeneratedFile> MakeSliderPictures() {
  std::vector<GeneratedFile> files;
  files.push_back(
      {"gfx\\interface\\hslider_dec.bmp", Bitmap24(48, 12, [](int x, int y) { return StepPixel(x, y, false); })});
  files.push_back(
      {"gfx\\interface\\hslider_inc.bmp", Bitmap24(48, 12, [](int x, int y) { return StepPixel(x, y, true); })});
  files.push_back({"gfx\\interface\\hslider_handle.bmp", Bitmap24(40, 16, ThumbPixel)});
  files.push_back({"gfx\\interface\\hslider_bar.bmp", Bitmap24(140, 8, TrackPixel)});
  files.push_back({"gfx\\interface\\hslider_min.bmp", Bitmap24(6, 12, [](int x, int y) {
                     return MarkerPixel(x, y, Rgb{170, 40, 30});
                   })});
  files.push_back({"gfx\\interface\\hslider_max.bmp", Bitmap24(6, 12, [](int x, int y) {
                     return MarkerPixel(x, y, Rgb{40, 70, 170});
                   })});
  // The options window's volume sliders.
  files.push_back({"gfx\\interface\\button area\\btn_minus.bmp",
                   Bitmap24(48, 12, [](int x, int y) { return StepPixel(x, y, false); })});
  files.push_back({"gfx\\interface\\button area\\btn_plus.bmp",
                   Bitmap24(48, 12, [](int x, int y) { return StepPixel(x, y, true); })});
  files.push_back({"gfx\\interface\\button area\\btn_slider.bmp", Bitmap24(40, 16, ThumbPixel)});
  files.push_back({"gfx\\interface\\sprite_slider.bmp", Bitmap24(140, 8, TrackPixel)});
  return files;
}
