/*
 * Draws a unit's path over the map as a curved ribbon with a direction arrow at flagged points.
 * AddPoint collects the waypoints with their tangents, Build turns them into ribbon steps, and
 * Show enters the object into the handler chain, from which it gets its ticks. Two counters in
 * steps govern the picture: drawn_ is how far the ribbon has grown, travelled_ how far the unit
 * has come by the game's dates. The pictures and colour ramps are shared by all paths, and nothing
 * is drawn until LoadMapArrows has run.
 */
#include "gfx/path_arrows.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <numbers>

#include "app/game_hooks.h"
#include "country/globals.h"
#include "events/animation_tick_event.h"
#include "events/game_clock.h"
#include "gfx/draw_image.h"
#include "gfx/graphic_element.h"
#include "gfx/handler_chain.h"
#include "gfx/palette.h"
#include "map/map_view.h"
#include "military/unit.h"

namespace {

struct ArrowPictures {
  std::unique_ptr<CGraphicElement> arrows;
  std::array<uint16_t, 256> light{};
  std::array<uint16_t, 256> dark{};
  bool loaded = false;
};

ArrowPictures& Arrows() {
  static ArrowPictures pictures;
  return pictures;
}

}  // namespace

// Takes the short way round a map that joins at its sides: two points 10 pixels either side of the
// seam differ by MapWidth - 20, which becomes -20. One correction is enough for points within the
// map.
int32_t WrapMapDx(int32_t dx) {
  if (dx > CPathArrows::MapWidth / 2) return dx - CPathArrows::MapWidth;
  if (dx < -CPathArrows::MapWidth / 2) return dx + CPathArrows::MapWidth;
  return dx;
}

int32_t GetDirectionIndex(float dx, float dy) {
  const double a = std::atan2(double(dy), double(dx)) * 180.0 / std::numbers::pi;
  // Left is tested apart because its sector lies across the jump from 180 to -180 degrees.
  if (a >= 157.5 || a < -157.5) return 6;
  // From -157.5 in steps of 45: up-left, up, up-right, right, down-right, down, down-left.
  static constexpr int32_t order[] = {7, 0, 1, 2, 3, 4, 5};
  // Screen y grows downwards, so (10, -10) has the angle -45: (-45 + 157.5) / 45 = 2.5, slot 2,
  // answer 1, up-right. A zero vector has the angle 0 and answers 2, right.
  return order[std::clamp(int32_t(std::floor((a + 157.5) / 45.0)), 0, 6)];
}

CPathArrows::CPathArrows(CUnit* unit) : unit_(unit) { SetName("d"); }

// The handler chain must not be left with a pointer to a deleted object.
CPathArrows::~CPathArrows() { Hide(); }

void CPathArrows::Clear() {
  points_.clear();
  ribbon_.clear();
  // Zeroing legs_ makes the next Build count the legs afresh.
  drawn_ = travelled_ = legs_ = 0;
}

void CPathArrows::AddPoint(const CPoint& at, bool flag) {
  MapPathPoint point;
  point.x = at.x;
  point.y = at.y;
  point.flag = flag ? 1 : 0;
  // A new point also completes the one before it, which gets its direction and half the vector
  // between its two neighbours as tangent. For (0,0), (10,0), (10,20) the tangents are (10,0),
  // (5,10) and (0,20). The end point's tangent is provisional until another point follows, so
  // points must come in path order.
  if (!points_.empty()) {
    MapPathPoint& last = points_.back();
    const float dx = float(WrapMapDx(at.x - last.x)), dy = float(at.y - last.y);
    point.tangentX = dx;
    point.tangentY = dy;
    last.direction = GetDirectionIndex(dx, dy);
    if (points_.size() >= 2) {
      const MapPathPoint& before = points_[points_.size() - 2];
      last.tangentX = float(WrapMapDx(at.x - before.x)) * 0.5f;
      last.tangentY = float(at.y - before.y) * 0.5f;
    } else {
      last.tangentX = dx;
      last.tangentY = dy;
    }
  }
  points_.push_back(point);
}

void CPathArrows::Build() {
  // Set only once per path, so legs_ keeps the full count when RemoveFirstPoint builds the ribbon
  // again.
  if (legs_ == 0) legs_ = int32_t(points_.size()) - 1;
  ribbon_.clear();
  if (points_.size() < 2) return;
  ribbon_.reserve((points_.size() - 1) * StepsPerLeg);
  for (size_t leg = 0; leg + 1 < points_.size(); ++leg) {
    const MapPathPoint& p0 = points_[leg];
    const MapPathPoint& p1 = points_[leg + 1];
    const float x0 = float(p0.x), y0 = float(p0.y);
    const float dx = float(WrapMapDx(p1.x - p0.x)), dy = float(p1.y - p0.y);
    // H(t) = P0 + t T0 + t^2 (3D - 2T0 - T1) + t^3 (T0 + T1 - 2D)
    const float bx = 3 * dx - 2 * p0.tangentX - p1.tangentX, by = 3 * dy - 2 * p0.tangentY - p1.tangentY;
    const float cx = p0.tangentX + p1.tangentX - 2 * dx, cy = p0.tangentY + p1.tangentY - 2 * dy;
    float qx = x0, qy = y0;
    for (int32_t i = 0; i < StepsPerLeg; ++i) {
      // The parameter t takes 0.1, 0.15, 0.2 and so on; the first step is longer because it starts
      // from the waypoint itself.
      const float t = 0.1f + 0.05f * float(i);
      const float hx = x0 + t * p0.tangentX + t * t * bx + t * t * t * cx;
      const float hy = y0 + t * p0.tangentY + t * t * by + t * t * t * cy;
      const float vx = hx - qx, vy = hy - qy;
      const float length = std::sqrt(vx * vx + vy * vy);
      // A step of no length has no side: its sides meet at the curve.
      const float nx = length > 0 ? -vy * HalfWidth / length : 0, ny = length > 0 ? vx * HalfWidth / length : 0;
      // The two sides belong to the start of the step but the centre to its end. DrawRibbon relies
      // on this for the tip.
      ribbon_.push_back({int32_t(qx + nx), int32_t(qy + ny), int32_t(qx - nx), int32_t(qy - ny), int32_t(hx),
                         int32_t(hy)});
      qx = hx;
      qy = hy;
    }
  }
}

void CPathArrows::Show(bool animate) {
  if (shown_) return;
  // Without animation the whole ribbon counts as drawn, so Build must have run before. With it,
  // the ticks add steps from 1 on.
  drawn_ = animate ? 1 : int32_t(ribbon_.size());
  shown_ = 1;
  if (g_handlerChain) g_handlerChain->Insert(this, Priority, 0);
}

void CPathArrows::Hide() {
  if (!shown_) return;
  shown_ = 0;
  if (g_handlerChain) g_handlerChain->RemoveEntry(this, 0);
}

void CPathArrows::RemoveFirstPoint() {
  if (points_.empty()) return;
  points_.erase(points_.begin());
  // One leg fewer in the ribbon means one leg's steps fewer drawn, so a path shown in full stays
  // in full. The new first point keeps its tangent, and with it the curve keeps its shape.
  drawn_ = std::max(drawn_ - StepsPerLeg, 1);
  Build();
}

int CPathArrows::HandleEvent(CQZEvent& event) {
  if (const auto* tick = dynamic_cast<const CAnimationTickEvent*>(&event))
    UpdateProgress(int32_t(std::min<uint32_t>(tick->GetData().elapsedTicks, INT32_MAX)));
  return 0;
}

int32_t CPathArrows::UpdateProgress(int32_t ticks) {
  const int32_t length = int32_t(ribbon_.size());
  // Added in 64 bits because ticks may be as large as INT32_MAX. The limit also keeps drawn_
  // within a ribbon that has become shorter.
  drawn_ = int32_t(std::min<int64_t>(int64_t(drawn_) + ticks, length));
  const CGameClock* clock = GetGameClock();
  if (!unit_ || !clock || legs_ <= 0) {
    travelled_ = 0;
    return 0;
  }
  const CDate& start = Globals().GetStartDate();
  CDate departure = unit_->GetStepStartDate();
  // Dates before the start date are raised to it, and the arrival to the departure, so the span
  // cannot be negative.
  if (!departure.IsNotBefore(start)) departure = start;
  CDate arrival = unit_->GetStoredArrivalDate();
  if (!arrival.IsNotBefore(departure)) arrival = departure;
  const uint32_t perDay = clock->GetTicksPerDay();
  const double from = double(departure.TicksSinceStart(start, perDay));
  const double span = double(arrival.TicksSinceStart(start, perDay)) - from;
  // The fraction of the day lets the mark advance between two dates.
  const double now = double(clock->GetDate()->TicksSinceStart(start, perDay)) + double(clock->GetDayFraction()) * perDay;
  const int32_t most = StepsPerLeg * legs_;
  if (span <= 0) {
    travelled_ = 0;
    return 0;
  }
  // legs_ cancels out, so the time from departure to arrival covers one leg: halfway through it
  // the result is StepsPerLeg / 2. Clamping comes before the conversion, which a huge value would
  // overflow.
  const double fraction = (now - from) / (span * legs_) * double(most);
  travelled_ = int32_t(std::clamp(std::trunc(fraction), 0.0, double(most)));
  return 0;
}

int32_t CPathArrows::Draw(int32_t layer) {
  if (ribbon_.empty() || drawn_ < 2) return 0;
  const int32_t z = CMapCamera::GetMapZoom();
  // The first pass passes an offset that halves with each zoom level, (4, 6) at 0 and (2, 3) at 1;
  // the second pass lies over it.
  DrawRibbon(4 >> z, 6 >> z);
  DrawRibbon(0, 0);
  DrawDirectionArrows(layer);
  return 0;
}

void CPathArrows::DrawRibbon(int32_t dx, int32_t dy) {
  CDrawImage* frame = GetFrameImage();
  const uint16_t* light = MapArrowRamp(true);
  const uint16_t* dark = MapArrowRamp(false);
  if (!frame || !light || !dark) return;
  // Zero ticks: this only brings travelled_ up to date and holds drawn_ to the ribbon before it is
  // used as an index.
  UpdateProgress(0);
  const int32_t length = int32_t(ribbon_.size());
  auto first = [&](int32_t k) { return CMapCamera::MapToScreen(ribbon_[size_t(k)].firstX, ribbon_[size_t(k)].firstY); };
  auto second = [&](int32_t k) {
    return CMapCamera::MapToScreen(ribbon_[size_t(k)].secondX, ribbon_[size_t(k)].secondY);
  };
  auto centre = [&](int32_t k) {
    return CMapCamera::MapToScreen(ribbon_[size_t(k)].centreX, ribbon_[size_t(k)].centreY);
  };
  CPoint a = first(0), b = second(0);
  // Step k spans the sides of entries k - 1 and k, with a and b holding the earlier pair. Each leg
  // starts with k at leg x StepsPerLeg + 1.
  int32_t k = 1;
  for (size_t leg = 0; leg + 1 < points_.size() && k < length; ++leg) {
    // A leg is left out only when neither end is flagged. The sides are then taken from the first
    // entry of the next leg, so the ribbon resumes there.
    if (!points_[leg].flag && !points_[leg + 1].flag) {
      k += StepsPerLeg;
      if (k > length) break;
      a = first(k - 1);
      b = second(k - 1);
      continue;
    }
    for (int32_t step = 0; step < StepsPerLeg && k < drawn_ && k < length; ++step, ++k) {
      const CPoint c = first(k), d = second(k);
      const uint16_t* ramp = k >= travelled_ ? dark : light;
      // Two triangles fill the step, with shade 0 along the first side and 255 along the second.
      // Steps already travelled use the light ramp.
      frame->DrawShadedTriangle(a.x, a.y, c.x, c.y, b.x, b.y, 0, 0, 255, ramp, dx, dy);
      frame->DrawShadedTriangle(d.x, d.y, b.x, b.y, c.x, c.y, 255, 255, 0, ramp, dx, dy);
      a = c;
      b = d;
    }
  }
  if (drawn_ >= 2 && drawn_ <= length) {
    // The ribbon ends in a point. With drawn_ = 5, a and b are the sides of entry 4, e is the
    // centre between them, stored in entry 3, and f is the end of the curve in entry 4.
    const CPoint e = centre(drawn_ - 2), f = centre(drawn_ - 1);
    frame->DrawShadedTriangle(a.x, a.y, f.x, f.y, e.x, e.y, 0, 0, 128, dark, dx, dy);
    frame->DrawShadedTriangle(b.x, b.y, e.x, e.y, f.x, f.y, 0, 128, 0, dark, dx, dy);
  }
}

void CPathArrows::DrawDirectionArrows(int32_t layer) {
  CGraphicElement* arrows = Arrows().arrows.get();
  if (!arrows) return;
  // The last point is passed over: no leg leaves it, so it has no direction.
  for (size_t i = 0; i + 1 < points_.size(); ++i) {
    const MapPathPoint& point = points_[i];
    if (!point.flag) continue;
    const CPoint s = CMapCamera::MapToScreen(point.x, point.y);
    arrows->SetFrame(point.direction);
    arrows->SetPosition(s.x - arrows->GetWidth() / 2, s.y - arrows->GetHeight() / 2);
    arrows->Draw(layer);
  }
}

void LoadMapArrows() {
  ArrowPictures& pictures = Arrows();
  pictures.arrows = std::make_unique<CGraphicElement>("gfx\\map\\T-MAP_ARROWS.bmp");
  pictures.arrows->SetPalette(GetPalette("arrow.bmp"));
  // Eight frames, one for each answer of GetDirectionIndex, 0 to 7.
  pictures.arrows->SetFrameCount(8);
  const CPalette* light = GetPalette("light.bmp");
  const CPalette* dark = GetPalette("dark.bmp");
  for (size_t i = 0; i < 256; ++i) {
    // The cast keeps one of the two equal halves of the word. These are copies, so
    // RebuildAllPalettes does not reach them and a new pixel format needs another load.
    pictures.light[i] = light ? uint16_t(light->exact[i]) : 0;
    pictures.dark[i] = dark ? uint16_t(dark->exact[i]) : 0;
  }
  pictures.loaded = true;
}

void FreeMapArrows() {
  ArrowPictures& pictures = Arrows();
  pictures.arrows.reset();
  // MapArrowRamp now answers null, which makes DrawRibbon draw nothing for paths still shown.
  pictures.loaded = false;
}

const uint16_t* MapArrowRamp(bool light) {
  const ArrowPictures& pictures = Arrows();
  if (!pictures.loaded) return nullptr;
  return light ? pictures.light.data() : pictures.dark.data();
}

void FillPathArrowsSlots() {
  CGameHooks& hooks = GameHooks();
  hooks.loadMapArrows = [] { LoadMapArrows(); };
  hooks.freeMapArrows = [] { FreeMapArrows(); };
}
