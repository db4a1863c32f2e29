// The front end's full-screen backgrounds, its two sizes of menu button, the options window's plate,
// the radio buttons of the settings, the ruler lists' tier buttons, the scenario map's frame, the
// end-game picture, the victory conditions' edit box and the flame's stripe, the connection screens' boxes, the dropdown buttons and the scroll thumb.
#include <algorithm>
#include <cmath>

#include "bitmaps.h"
#include "pictures.h"

namespace {

using namespace datagen;

constexpr int Width = 1024;
constexpr int Height = 768;

// A vignetted backdrop: a vertical blend of two colours, darker toward the corners, with a faint grain.
Bytes Backdrop(Rgb top, Rgb bottom, uint32_t seed) {
  return Bitmap24(Width, Height, [=](int x, int y) {
    const Rgb base = Mix(top, bottom, double(y) / (Height - 1));
    const double dx = (x - Width / 2.0) / (Width / 2.0), dy = (y - Height / 2.0) / (Height / 2.0);
    const double shade = std::clamp(1.0 - 0.35 * (dx * dx + dy * dy) + 0.08 * (Grain(x, y, seed) - 0.5), 0.0, 1.0);
    return Mix({0, 0, 0}, base, shade);
  });
}

// The online lobby: a dark blue backdrop with framed panels behind the chat, the players, the games, the
// game's details and the chat entry.
Rgb LobbyBackground(int x, int y) {
  struct Panel {
    int left, top, right, bottom;
  };
  static constexpr Panel Panels[] = {
      {70, 120, 500, 660}, {530, 180, 740, 600}, {770, 120, 1000, 320}, {770, 326, 1000, 580}, {56, 660, 516, 692}};
  const Rgb base = Mix({40, 52, 78}, {14, 18, 30}, double(y) / (Height - 1));
  for (const Panel& p : Panels) {
    if (x < p.left || x > p.right || y < p.top || y > p.bottom) continue;
    if (x == p.left || x == p.right || y == p.top || y == p.bottom) return {150, 120, 64};
    return Mix({10, 12, 20}, base, 0.25 + 0.05 * Grain(x, y, 25));
  }
  return Mix({0, 0, 0}, base, 0.9 + 0.1 * Grain(x, y, 26));
}

// The title screen: a night sky over a dark shore, with a band of gold where the menu stands.
Rgb StartBackground(int x, int y) {
  const Rgb sky = Mix({14, 18, 44}, {70, 58, 96}, double(y) / 420);
  if (y < 420) return Grain(x, y, 11) > 0.997 ? Rgb{236, 232, 210} : sky;
  const double shore = 520 + 30 * std::sin(x / 97.0) + 12 * std::sin(x / 23.0);
  if (y < shore) return Mix({30, 40, 70}, {18, 24, 44}, (y - 420) / (shore - 420));
  const Rgb land = Mix({44, 36, 24}, {20, 16, 10}, double(y - 520) / (Height - 520));
  if (std::abs(y - 628) < 2) return Mix({176, 124, 36}, land, 0.3);
  return land;
}

// Four frames side by side (up, hover, down, disabled) of a bevelled wooden plate.
Bytes Button(int frameWidth, int height) {
  return Bitmap24(frameWidth * 4, height, [=](int x, int y) {
    const int frame = x / frameWidth, fx = x % frameWidth;
    static const Rgb faces[4] = {{112, 76, 40}, {140, 98, 52}, {84, 56, 30}, {92, 88, 84}};
    const bool down = frame == 2;
    const bool edge = fx < 2 || fx >= frameWidth - 2 || y < 2 || y >= height - 2;
    if (edge) {
      const bool lit = (fx < 2 || y < 2) != down;
      return lit ? Rgb{214, 178, 110} : Rgb{40, 26, 14};
    }
    const double grain = Grain(fx, y, 5 + uint32_t(height));
    return Mix(faces[frame], {0, 0, 0}, 0.15 * grain + 0.2 * double(y) / height);
  });
}

// The options window's plate: a parchment sheet with a dark rim and a ruled band under its header.
Rgb OptionsPlate(int x, int y) {
  constexpr int W = 404, H = 240;
  const int rim = std::min({x, y, W - 1 - x, H - 1 - y});
  if (rim < 3) return rim == 1 ? Rgb{196, 160, 96} : Rgb{44, 30, 16};
  if (y == 34 && x > 24 && x < W - 24) return {120, 88, 48};
  const double grain = Grain(x, y, 31);
  return Mix({92, 68, 40}, {64, 46, 26}, 0.3 * grain + 0.5 * double(y) / H);
}

// A radio button of four 16 x 16 frames (up, hover, down, disabled): a ring, filled when down, on the
// colour key.
Rgb RadioButton(int x, int y) {
  const int frame = x / 16;
  const double dx = x % 16 - 7.5, dy = y - 7.5, r = std::sqrt(dx * dx + dy * dy);
  static const Rgb rings[4] = {{200, 170, 110}, {246, 222, 160}, {246, 222, 160}, {120, 116, 110}};
  if (r > 7.5) return ColourKey;
  if (r > 5.5) return rings[frame];
  if (frame == 2 && r < 3.5) return {246, 222, 160};
  return {40, 28, 16};
}

// A tier button of four 64 x 48 frames (up, hover, down, disabled): the wooden plate with the tier's
// emblem in gold, a crown of three points, a coronet of two, or a plain ring.
Rgb TierButton(int x, int y, int points) {
  constexpr int FrameWidth = 64, H = 48;
  const int frame = x / FrameWidth, fx = x % FrameWidth;
  static const Rgb faces[4] = {{112, 76, 40}, {140, 98, 52}, {84, 56, 30}, {92, 88, 84}};
  const bool down = frame == 2;
  if (fx < 2 || fx >= FrameWidth - 2 || y < 2 || y >= H - 2) {
    const bool lit = (fx < 2 || y < 2) != down;
    return lit ? Rgb{214, 178, 110} : Rgb{40, 26, 14};
  }
  const Rgb gold = frame == 3 ? Rgb{150, 146, 140} : Rgb{232, 188, 72};
  const int cx = fx - FrameWidth / 2, cy = y - H / 2;
  if (points == 0) {
    const double r = std::sqrt(double(cx * cx + cy * cy));
    if (r > 9 && r < 14) return gold;
  } else {
    // The band and its points.
    if (cy >= 4 && cy < 10 && std::abs(cx) < 16) return gold;
    const int spacing = points == 3 ? 14 : 20;
    for (int k = 0; k < points; ++k) {
      const int px = (k - (points - 1) / 2.0) * spacing;
      if (cy < 4 && cy > -12 && std::abs(cx - px) < (cy + 12) / 3 + 1) return gold;
    }
  }
  return Mix(faces[frame], {0, 0, 0}, 0.15 * Grain(fx, y, 9) + 0.2 * double(y) / H);
}

// The scenario map's frame: a carved border around the colour-key hole where the map shows, above a
// parchment panel for the ruler's arms, portrait and titles.
Rgb ScenarioMapFrame(int x, int y) {
  constexpr int W = 416, H = 528, MapBottom = 352, Border = 8;
  const bool inHole = x >= Border && x < W - Border && y >= Border && y < MapBottom - Border;
  if (inHole) return ColourKey;
  const int rim = std::min({x, y, W - 1 - x, H - 1 - y});
  if (rim < 2 || (y >= MapBottom - Border && y < MapBottom - Border + 2)) return {40, 26, 14};
  // The gilt shades from the rim inwards over the border's width; the band under the map, far from the
  // rim, keeps the border's inner shade (past it the blend would leave the two colours).
  if (y < MapBottom)
    return Mix({176, 124, 36}, {96, 64, 20}, 0.5 * Grain(x, y, 41) + 0.3 * double(std::min(rim, Border)) / Border);
  return Mix({150, 118, 74}, {104, 78, 44}, 0.3 * Grain(x, y, 43) + 0.4 * double(y - MapBottom) / (H - MapBottom));
}

// The hint window's picture: a sketch of the game's screen on parchment (the top bar, the panel column with
// its banners, the map of provinces with an army and its march, the minimap), and below it one province
// drawn large with its castle, an army and the arrow of a march to the next province.
Rgb HintPicture(int x, int y) {
  constexpr Rgb Ink{52, 36, 20}, Gold{196, 160, 96}, Sea{44, 70, 128}, Wood{104, 72, 40}, DarkWood{60, 40, 22};
  constexpr Rgb Realms[] = {{214, 132, 48}, {70, 110, 190}, {176, 60, 52}, {120, 150, 70}, {160, 110, 170}};
  const Rgb parchment = Mix(Rgb{226, 204, 150}, Rgb{170, 140, 90}, 0.3 * Grain(x, y, 44) + double(y) / 700);
  if (x < 2 || y < 2 || x > 317 || y > 347) return Gold;
  // Provinces: cells of a jittered grid, the nearest seed deciding, the sea west and south of a coast.
  const auto province = [](double u, double v, double cell, int& id, double& edge) {
    double best = 1e9, second = 1e9;
    const int cx = int(std::floor(u / cell)), cy = int(std::floor(v / cell));
    for (int j = cy - 1; j <= cy + 1; ++j)
      for (int i = cx - 1; i <= cx + 1; ++i) {
        const double sx = (i + 0.2 + 0.6 * Grain(i, j, 61)) * cell, sy = (j + 0.2 + 0.6 * Grain(i, j, 62)) * cell;
        const double d = std::hypot(u - sx, v - sy);
        if (d < best) {
          second = best;
          best = d;
          id = (i & 255) * 256 + (j & 255);
        } else if (d < second) {
          second = d;
        }
      }
    edge = second - best;
  };
  const auto land = [](double u, double v) { return u + 0.35 * v > 40 && v < 150 - 0.2 * u; };
  // The miniature screen, 296 x 222 at (12, 12), framed in ink.
  constexpr int SX = 12, SY = 12, SW = 296, SH = 222;
  if (x >= SX - 2 && x < SX + SW + 2 && y >= SY - 2 && y < SY + SH + 2) {
    const int u = x - SX, v = y - SY;
    if (u < 0 || v < 0 || u >= SW || v >= SH) return Ink;
    if (v < 14) {  // the top bar: money, prestige, piety and the date
      if (v == 13) return DarkWood;
      for (int k = 0; k < 3; ++k)
        if (std::hypot(u - (110 + 36 * k), v - 7) < 4.5)
          return k == 0 ? Rgb{230, 190, 60} : k == 1 ? Rgb{240, 220, 120} : Rgb{236, 236, 230};
      if (u > 250 && u < 290 && v > 4 && v < 10) return Rgb{220, 200, 150};
      return Mix(Wood, DarkWood, 0.4 * Grain(x, y, 63));
    }
    if (u < 70) {  // the panel column: header, the province's picture, the estates' banners, the minimap
      if (u == 69) return DarkWood;
      if (v > 18 && v < 26 && u > 4 && u < 66) return Rgb{200, 176, 120};
      if (v > 30 && v < 78 && u > 4 && u < 66) return v < 50 ? Rgb{150, 190, 220} : Rgb{90, 150, 60};
      if (v > 86 && v < 104 && u > 6 && u < 64 && (u - 6) % 15 < 11) return Realms[((u - 6) / 15 + 1) % 5];
      if (v > 182 && u > 4 && u < 66 && v < 218) {
        const double mu = (u - 4) * 2.6, mv = (v - 182) * 4.2;
        if (std::abs(mu - 70) < 14 && std::abs(mv - 60) < 10 && (std::abs(mu - 70) > 12 || std::abs(mv - 60) > 8))
          return Rgb{250, 250, 250};
        return land(mu, mv) ? Rgb{150, 140, 90} : Sea;
      }
      return Mix(Wood, DarkWood, 0.5 * Grain(x, y, 64));
    }
    if (v > 196) {  // the message log
      if (v == 197) return DarkWood;
      if ((v - 201) % 7 < 2 && u > 80 && u < 80 + 40 + int(60 * Grain(v / 7, 0, 65))) return Rgb{210, 200, 170};
      return Rgb{20, 26, 44};
    }
    // The map: provinces of five realms, their borders, an army and its march.
    const double mu = u - 70, mv = v - 14;
    if (!land(mu, mv)) return Mix(Sea, Rgb{30, 50, 100}, 0.2 * Grain(x, y, 66));
    int id = 0;
    double edge = 0;
    province(mu, mv, 42, id, edge);
    if (edge < 1.4) return Rgb{90, 30, 24};
    const Rgb realm = Realms[(id / 256 / 2 + id % 256 / 2) % 5];
    const double ax = 120, ay = 80;
    if (std::abs(mu - ax) < 1.2 && mv > ay - 14 && mv < ay) return Ink;  // the flag pole
    if (mu > ax && mu < ax + 8 && mv > ay - 14 && mv < ay - 9) return Realms[1];
    if (std::hypot(mu - ax - 1, mv - ay + 3) < 3) return Rgb{60, 60, 70};
    const double t = (mu - ax) / 60;  // the march, dashed, to the east
    if (t > 0.1 && t < 1 && std::abs(mv - (ay + 10 * std::sin(t * 3.1))) < 1.3 && int(mu) % 6 < 4)
      return Rgb{200, 30, 30};
    return Mix(realm, Rgb{60, 40, 20}, 0.12 * Grain(x, y, 67));
  }
  // Below: one province drawn large, its castle, an army at its flag and the arrow of a march.
  constexpr int BY = 246, BH = 92;
  if (y >= BY && y < BY + BH && x >= 12 && x < 308) {
    const int u = x - 12, v = y - BY;
    if (u < 2 || v < 2 || u > 293 || v > BH - 3) return Ink;
    const bool west = u < 150 + int(8 * std::sin(v / 9.0));
    if (std::abs(u - (150 + 8 * std::sin(v / 9.0))) < 1.5) return Rgb{90, 30, 24};
    if (u > 40 && u < 76 && v > 30 && v < 70) {  // the castle: a keep and two towers
      const bool tower = (u < 50 || u > 66) && v > 30 && (v > 36 || (u - 40) % 4 < 2);
      const bool keep = u >= 50 && u <= 66 && v > 42 && (v > 46 || (u - 50) % 4 < 2);
      const bool gate = std::abs(u - 58) < 3 && v > 60;
      if (gate) return DarkWood;
      if (tower || keep) return (u + v) % 7 == 0 ? Rgb{120, 110, 100} : Rgb{176, 168, 150};
    }
    if (std::abs(u - 104) < 1 && v > 22 && v < 66) return Ink;  // the army's flag
    if (u > 104 && u < 124 && v > 22 && v < 36) return v < 29 ? Realms[1] : Rgb{230, 190, 60};
    if (std::hypot(u - 104, v - 60) < 7 || (std::abs(u - 104) < 5 && v > 64 && v < 80)) return Rgb{70, 70, 84};
    const double len = u - 132;  // the march's arrow to the next province, its head at the east
    if (len > 0 && len < 110 && std::abs(v - 58) < 2 && int(len) % 12 < 8) return Rgb{200, 30, 30};
    if (len >= 110 && len < 126 && std::abs(v - 58) < (126 - len) * 0.6) return Rgb{200, 30, 30};
    const Rgb fill = west ? Realms[0] : Realms[1];
    return Mix(fill, Rgb{60, 40, 20}, 0.15 * Grain(x, y, 68) + (std::abs(v - 58) < 40 ? 0 : 0.05));
  }
  return parchment;
}

// The end of a game: a dark border with gold corners around a colour-key centre, through which the
// screen's own background shows.
Rgb EndGameFrame(int x, int y) {
  const int rim = std::min({x, y, Width - 1 - x, Height - 1 - y});
  if (rim >= 40) return ColourKey;
  const int corner = std::min(std::max(x, Width - 1 - x) - (Width - 120), std::max(y, Height - 1 - y) - (Height - 120));
  if (corner > 0 && rim > 6) return Mix({232, 188, 72}, {120, 84, 24}, Grain(x, y, 51) * 0.5);
  if (rim == 36 || rim == 37) return {196, 150, 60};
  return Mix({28, 20, 14}, {10, 8, 6}, 0.4 * Grain(x, y, 53) + double(rim) / 80);
}

// The framed boxes of the connection screens: a dark panel with a gold rim and rounded, see-through
// corners, its heading written in by the screens.
Bytes FramedBox(int width, int height) {
  return Bitmap24(width, height, [=](int x, int y) -> Rgb {
    const int cx = std::min(x, width - 1 - x), cy = std::min(y, height - 1 - y);
    if (cx < 4 && cy < 4 && (4 - cx) * (4 - cx) + (4 - cy) * (4 - cy) > 16) return ColourKey;
    const int rim = std::min(cx, cy);
    if (rim < 2) return rim == 0 ? Rgb{40, 26, 14} : Rgb{196, 150, 60};
    if (y >= 30 && y < 72 && x >= 24 && x < width - 24 && (y == 30 || y == 71 || x == 24 || x == width - 25))
      return {120, 88, 48};
    return Mix({48, 36, 24}, {24, 18, 12}, 0.3 * Grain(x, y, 61) + 0.4 * double(y) / height);
  });
}

// Four 18 x 18 frames (up, hover, down, disabled) of a small button with a downward triangle.
Bytes DropdownButton(Rgb face, Rgb ink) {
  constexpr int Side = 18;
  return Bitmap24(Side * 4, Side, [=](int x, int y) -> Rgb {
    const int frame = x / Side, fx = x % Side;
    if (fx == 0 || fx == Side - 1 || y == 0 || y == Side - 1) return Rgb{40, 26, 14};
    const int dy = y - 6, half = 6 - dy;
    if (dy >= 0 && dy <= 6 && std::abs(fx - Side / 2) < half) return frame == 3 ? Rgb{120, 120, 120} : ink;
    static const double light[4] = {0.0, 0.25, -0.2, -0.1};
    return light[frame] >= 0 ? Mix(face, {255, 255, 255}, light[frame]) : Mix(face, {0, 0, 0}, -light[frame]);
  });
}

// The scroll bar's thumb: four 12 x 24 frames of a rounded knob, its ends see-through.
Rgb ScrollThumb(int x, int y) {
  constexpr int W = 12, H = 24;
  const int frame = x / W, fx = x % W;
  if ((y < 2 || y >= H - 2) && (fx < 2 || fx >= W - 2)) return ColourKey;
  static const Rgb faces[4] = {{176, 124, 36}, {214, 170, 80}, {120, 84, 24}, {110, 104, 96}};
  if (fx == 0 || fx == W - 1 || y == 0 || y == H - 1) return {40, 26, 14};
  return Mix(faces[frame], {0, 0, 0}, 0.3 * double(fx) / W);
}

}  // namespace

std::vector<GeneratedFile> MakeFrontEndPictures() {
  std::vector<GeneratedFile> files;
  files.push_back({"gfx\\interface\\frontend\\bg_start.bmp", Bitmap24(Width, Height, StartBackground)});
  files.push_back({"gfx\\interface\\frontend\\bg_frontend.bmp", Backdrop({92, 70, 44}, {40, 28, 18}, 21)});
  files.push_back({"gfx\\interface\\frontend\\bg_tutorial.bmp", Backdrop({60, 84, 104}, {24, 32, 44}, 22)});
  files.push_back({"gfx\\interface\\frontend\\bg_winner.bmp", Backdrop({196, 156, 64}, {96, 64, 20}, 23)});
  files.push_back({"gfx\\interface\\frontend\\bg_lobby.bmp", Bitmap24(Width, Height, LobbyBackground)});
  files.push_back({"gfx\\interface\\frontend\\bg_loser.bmp", Backdrop({70, 60, 60}, {20, 12, 12}, 24)});
  files.push_back({"gfx\\interface\\frontend\\btn_frontend_big.bmp", Button(200, 48)});
  // The in-game menu's plate (a dark board with a gilt rim) and its file dialog's OK / CANCEL buttons.
  files.push_back({"gfx\\settings\\setupscreen_bg.bmp", Bitmap24(350, 420, [](int x, int y) {
                     const int rim = std::min({x, y, 349 - x, 419 - y});
                     if (rim < 4) return rim == 1 || rim == 2 ? Rgb{196, 160, 96} : Rgb{44, 30, 16};
                     return Mix(Rgb{70, 52, 34}, Rgb{30, 22, 14}, 0.6 * double(y) / 420 + 0.1 * Grain(x, y, 41));
                   })});
  files.push_back({"gfx\\interface\\btn_saveload.bmp", Button(100, 32)});
  // The credits' bars above and below, and the dim field the lines rise over.
  files.push_back({"gfx\\interface\\frontend\\credits\\bar.bmp", Bitmap24(640, 20, [](int x, int y) {
                     return Mix(Rgb{150, 110, 50}, Rgb{60, 40, 16},
                                std::min(1.0, std::abs(y - 10) / 10.0 + (x % 40 == 0 ? 0.2 : 0.0)));
                   })});
  files.push_back(
      {"gfx\\interface\\frontend\\credits\\back.bmp", Bitmap24(640, 440, [](int x, int y) {
         return Mix(Rgb{24, 18, 12}, Rgb{4, 4, 8}, std::min(1.0, double(y) / 440 * 0.8 + double(x % 64) / 640));
       })});
  files.push_back({"gfx\\interface\\frontend\\btn_frontend.bmp", Button(200, 40)});
  // The victory conditions' year box: two frames side by side, open and greyed out.
  files.push_back({"gfx\\interface\\frontend\\editbox.bmp", Bitmap24(2 * 76, 36, [](int x, int y) {
                     const int fx = x % 76;
                     const bool edge = fx < 2 || fx >= 74 || y < 2 || y >= 34;
                     const Rgb face = x < 76 ? Rgb{36, 28, 20} : Rgb{70, 68, 66};
                     return edge ? Rgb{196, 160, 96} : face;
                   })});
  // The flame's fuel: one row of 16 pixels rising and falling in heat.
  files.push_back({"gfx\\interface\\frontend\\stripe16.bmp", Bitmap24(16, 1, [](int x, int) {
                     const int heat = 255 - std::abs(2 * x - 15) * 16;
                     return Rgb{uint8_t(heat), uint8_t(heat / 2), 0};
                   })});
  files.push_back({"gfx\\interface\\frontend\\options_plate.bmp", Bitmap24(404, 240, OptionsPlate)});
  files.push_back({"gfx\\settings\\btn_radio.bmp", Bitmap24(64, 16, RadioButton)});
  // The goto box's plate: a dark strip with a gilt rim and a sunken field for the entry.
  files.push_back({"gfx\\interface\\searchpanel.bmp", Bitmap24(600, 64, [](int x, int y) {
                     const int rim = std::min({x, y, 599 - x, 63 - y});
                     if (rim < 3) return rim == 1 ? Rgb{196, 160, 96} : Rgb{44, 30, 16};
                     if (x >= 46 && x < 554 && y >= 29 && y < 49) return Rgb{20, 14, 10};
                     return Mix(Rgb{70, 52, 34}, Rgb{30, 22, 14}, double(y) / 64 + 0.1 * Grain(x, y, 43));
                   })});
  // The hint window's check box (up, hover, down = ticked, disabled).
  files.push_back({"gfx\\interface\\btn_kryssruta_small.bmp", Bitmap24(4 * 16, 16, [](int x, int y) {
                     const int frame = x / 16, px = x % 16;
                     if (px < 1 || px > 14 || y < 1 || y > 14) return ColourKey;
                     if (px < 2 || px > 13 || y < 2 || y > 13) return Rgb{196, 160, 96};
                     const bool tick = frame == 2 && (px - 4 == y - 6 || px + y == 17) && px > 3 && px < 13;
                     if (tick) return Rgb{240, 230, 200};
                     return frame == 1 ? Rgb{60, 46, 30} : frame == 3 ? Rgb{90, 88, 84} : Rgb{36, 26, 16};
                   })});
  // The hint window's picture and the full-screen help over the whole screen.
  files.push_back({"tutorial\\introduction help.bmp", Bitmap24(320, 350, HintPicture)});
  files.push_back({"tutorial\\fullscreen help.bmp", Bitmap24(1024, 768, [](int x, int y) {
                     if ((x % 256 == 0 || y % 192 == 0) && (x + y) % 4 < 2) return Rgb{196, 160, 96};
                     return Mix(Rgb{40, 30, 20}, Rgb{12, 10, 8}, double(y) / 768 + 0.05 * Grain(x, y, 45));
                   })});
  // The message log's toggle (up, hover, down, disabled): a scroll with its lines, darker while down.
  files.push_back({"gfx\\interface\\Message_Ena_Disa.bmp", Bitmap24(4 * 24, 16, [](int x, int y) {
                     const int frame = x / 24, px = x % 24;
                     if (px < 2 || px > 21 || y < 1 || y > 14) return ColourKey;
                     const Rgb paper = frame == 1   ? Rgb{250, 234, 190}
                                       : frame == 2 ? Rgb{170, 140, 90}
                                       : frame == 3 ? Rgb{130, 126, 120}
                                                    : Rgb{226, 204, 150};
                     if (px < 4 || px > 19) return Rgb{120, 84, 40};
                     return y % 3 == 0 && px > 5 && px < 18 ? Rgb{70, 50, 30} : paper;
                   })});
  // The message settings: the list's parchment and the icons of the pause, box and log choices.
  files.push_back({"gfx\\settings\\bg_settings_listbox.bmp", Bitmap24(290, 280, [](int x, int y) {
                     const bool edge = x < 3 || y < 3 || x > 286 || y > 276;
                     return edge ? Rgb{90, 64, 30} : Mix(Rgb{60, 44, 26}, Rgb{36, 26, 16}, Grain(x, y, 71) * 0.5);
                   })});
  const auto icon = [](Rgb colour, int bars) {
    return Bitmap24(16, 12, [colour, bars](int x, int y) {
      if (x < 1 || x > 14 || y < 1 || y > 10) return ColourKey;
      return x > 3 && x < 12 && y % 3 == 1 && y / 3 < bars ? Rgb{30, 20, 10} : colour;
    });
  };
  files.push_back({"gfx\\settings\\msg_setting_pause.bmp", icon(Rgb{200, 60, 40}, 3)});
  files.push_back({"gfx\\settings\\msg_setting_box.bmp", icon(Rgb{220, 190, 90}, 2)});
  files.push_back({"gfx\\settings\\msg_setting_log.bmp", icon(Rgb{150, 150, 140}, 1)});
  files.push_back({"gfx\\interface\\frontend\\btn_kingdom.bmp",
                   Bitmap24(256, 48, [](int x, int y) { return TierButton(x, y, 3); })});
  files.push_back(
      {"gfx\\interface\\frontend\\btn_duchy.bmp", Bitmap24(256, 48, [](int x, int y) { return TierButton(x, y, 2); })});
  files.push_back({"gfx\\interface\\frontend\\btn_county.bmp",
                   Bitmap24(256, 48, [](int x, int y) { return TierButton(x, y, 0); })});
  files.push_back({"gfx\\interface\\frontend\\scenariomap_frame.bmp", Bitmap24(416, 528, ScenarioMapFrame)});
  files.push_back({"gfx\\interface\\frontend\\endgame.bmp", Bitmap24(Width, Height, EndGameFrame)});
  files.push_back({"gfx\\interface\\frontend\\box_doublesize.bmp", FramedBox(400, 80)});
  files.push_back({"gfx\\interface\\frontend\\box_triplesize.bmp", FramedBox(600, 112)});
  files.push_back({"gfx\\interface\\btn_dropdown.bmp", DropdownButton({196, 180, 150}, {40, 26, 14})});
  files.push_back({"gfx\\interface\\btn_dropdown_dark.bmp", DropdownButton({60, 44, 30}, {214, 178, 110})});
  files.push_back({"gfx\\interface\\menu\\scrollbar_bar.bmp", Bitmap24(48, 24, ScrollThumb)});
  return files;
}
