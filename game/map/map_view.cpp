/*
 * Keeps the map camera and draws the map view through it. The camera state is a single shared
 * record: SetMapScroll derives the tile-aligned origin from the centre, zoom and view rectangle,
 * and the coordinate conversions work from that origin. Timer ticks turn the pointer position and
 * released arrow keys into scrolls. Draw then compares the origin with the one last drawn and
 * either renders the whole picture again or just shifts it, before later passes copy it to the
 * frame and add details, objects and the minimap. FillMapViewSlots hands these functions to the
 * rest of the program through hook tables.
 */
#include "map/map_view.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "app/game.h"
#include "app/game_hooks.h"
#include "app/shell_hooks.h"
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/input_event.h"
#include "gfx/draw_image.h"
#include "gfx/gfx_hooks.h"
#include "gfx/handler_chain.h"
#include "gfx/input_translator.h"
#include "gfx/screen_root_hooks.h"
#include "map/map_hooks.h"
#include "map/map_modes.h"
#include "map/map_renderer.h"
#include "map/map_tables.h"
#include "map/province.h"

namespace {

constexpr int32_t MaxZoom = 2;

// The view and camera state: one of each for the whole run.
struct CViewState {
  CRect view;
  std::unique_ptr<CDrawImage> picture;
  std::vector<uint8_t> tileFlags;
  int32_t tileColumns = 0;
  int32_t tileRows = 0;
  int32_t zoom = 0;
  CPoint centre;
  // The map point at the view's top-left corner, in map pixels whatever the zoom.
  CPoint origin{8816, 2600};
  CRect bounds{0, 0, MapWidth - 1, MapHeight - 1};
  // Added to the pointer position at the next tick, so a key press acts like a pointer pushed past
  // the screen edge.
  CPoint pendingScroll;
  int32_t selected = 1;
  uint8_t mapDirty = 1;
  uint32_t redrawCounter = 0;
};

CViewState& View() {
  static CViewState state;
  return state;
}

std::unique_ptr<CMapView>& ViewSlot() {
  static std::unique_ptr<CMapView> view;
  return view;
}

// Rounds down to a multiple of the step (a power of two), towards minus infinity.
int32_t FloorTo(int32_t value, int32_t step) { return value & ~(step - 1); }

// A hook that nobody has filled counts as "no".
bool Ask(const std::function<bool()>& flag) { return flag && flag(); }

}  // namespace

namespace {

struct CDrawState {
  // The view origin when the last frame was finished; Draw measures its scroll from here.
  CPoint lastOrigin;
};

CDrawState& Drawn() {
  static CDrawState state;
  return state;
}

template <typename Visit>
void ForEachProvinceOnScreen(const Visit& visit) {
  for (int32_t id = 1; id <= MaxProvinceId; ++id) {
    if (CMapCamera::IsProvinceOnScreen(id)) visit(GetProvince(id));
  }
}

}  // namespace

// --- Camera ---

bool CMapCamera::SetMapScroll(int32_t x, int32_t y) {
  CViewState& v = View();
  // Half the view in map pixels: a view 1024 wide at zoom 1 gives 512 << 1 = 1024.
  const int32_t hw = ((v.view.right - v.view.left) >> 1) << v.zoom;
  const int32_t hh = ((v.view.bottom - v.view.top) >> 1) << v.zoom;
  // Written as min over max because the limits can cross when the view covers more than the
  // bounds, which std::clamp does not allow. The right and bottom limits win then.
  x = std::min(std::max(x, v.bounds.left + hw), v.bounds.right - hw);
  y = std::min(std::max(y, v.bounds.top + hh), v.bounds.bottom - hh);
  v.centre = {x, y};
  // A tile is 32 screen pixels, so 32 << zoom map pixels. With a 1024-wide view at zoom 1, centre
  // x 3000 gives 3000 - 1024 = 1976, rounded down to 1920. The centre itself is not rounded, so
  // scrolls smaller than a tile add up until the origin moves.
  const int32_t step = 32 << v.zoom;
  v.origin.x = FloorTo(std::clamp(x - hw, 0, MapWidth), step);
  v.origin.y = FloorTo(y - hh, step);
  return true;
}

// A call with (0, 0) is useful too: it brings the centre back within the bounds and recomputes the
// origin after the zoom or view rectangle has changed.
void CMapCamera::ScrollMapBy(int32_t dx, int32_t dy) { SetMapScroll(View().centre.x + dx, View().centre.y + dy); }

void CMapCamera::SetMapZoom(int32_t shift) { View().zoom = std::clamp(shift, 0, MaxZoom); }

bool CMapCamera::ZoomIn() {
  if (View().zoom < 1) return false;
  // The centre stays and the origin is worked out again for the new tile step.
  --View().zoom;
  InvalidateMap();
  ScrollMapBy(0, 0);
  return true;
}

bool CMapCamera::ZoomOut() {
  CViewState& v = View();
  // Refuses a zoom at which the map would be no wider than the view. The bounds are 9471 wide, so
  // zoom 2 shows 2367 pixels: enough for a view of 1024, too few for one of 2560.
  if (v.zoom >= MaxZoom || ((v.bounds.right - v.bounds.left) >> (v.zoom + 1)) <= v.view.right - v.view.left)
    return false;
  ++v.zoom;
  InvalidateMap();
  ScrollMapBy(0, 0);
  return true;
}

int32_t CMapCamera::GetMapZoom() { return View().zoom; }
CPoint CMapCamera::GetMapOrigin() { return View().origin; }
CPoint CMapCamera::GetMapCentre() { return View().centre; }

CPoint CMapCamera::ScreenToMap(int32_t sx, int32_t sy) {
  // The zoom or view may have changed since the last scroll, so the origin is settled before it is
  // used.
  ScrollMapBy(0, 0);
  const CViewState& v = View();
  int32_t x = ((sx - v.view.left) << v.zoom) + v.origin.x;
  // One turn round the map is added or taken off, since the map joins at its left and right edges.
  if (x < 0) x += MapWidth;
  if (x >= MapWidth) x -= MapWidth;
  if (x < 0) x = 0;
  int32_t y = ((sy - v.view.top) << v.zoom) + v.origin.y;
  if (y < 0) y = 0;
  // y = MapHeight marks a point off the map; SelectProvinceAtScreen tests for it. A point above
  // the map is moved to row 0 instead.
  if (x >= MapWidth || y >= MapHeight) y = MapHeight;
  return {x, y};
}

namespace {

CPoint MapToScreenRaw(int32_t x, int32_t y) {
  const CViewState& v = View();
  // A point far to the left of the origin is taken to lie beyond the seam. With the origin at
  // 9000, x 100 gives -8900, which becomes 572 to the right.
  int32_t d = (x < 0 ? x + MapWidth : x) - v.origin.x;
  if (d < -MapWidth / 2) d += MapWidth;
  return {(d >> v.zoom) + v.view.left, ((y - v.origin.y) >> v.zoom) + v.view.top};
}

}  // namespace

// Points left of or above the screen are moved to its edge, so the result alone does not tell
// whether the point is visible.
CPoint CMapCamera::MapToScreen(int32_t x, int32_t y) {
  ScrollMapBy(0, 0);
  CPoint p = MapToScreenRaw(x, y);
  p.x = std::max(p.x, 0);
  p.y = std::clamp(p.y, 0, MapHeight);
  return p;
}

bool CMapCamera::MapToScreenVisible(int32_t x, int32_t y, CPoint& out) {
  ScrollMapBy(0, 0);
  // out is filled in even when the answer is false.
  out = MapToScreenRaw(x, y);
  return out.x >= 0 && out.x < CDisplayManager::GetScreenWidth() && out.y >= 0 &&
         out.y < CDisplayManager::GetScreenHeight();
}

// Unlike MapToScreenVisible, this answers relative to the view's corner, tests against the view
// rectangle, and uses the origin as it stands without settling it first.
bool CMapCamera::MapToView(int32_t x, int32_t y, CPoint& out) {
  const CViewState& v = View();
  const CPoint screen = MapToScreenRaw(x, y);
  out = {screen.x - v.view.left, screen.y - v.view.top};
  return out.x >= 0 && out.x < v.view.right - v.view.left && out.y >= 0 && out.y < v.view.bottom - v.view.top;
}

void CMapCamera::SetViewRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  View().view = {FloorTo(left, 16), FloorTo(top, 16), FloorTo(right, 16), FloorTo(bottom, 16)};
}

CRect CMapCamera::GetViewRect() { return View().view; }

void CMapCamera::CreateViewBuffers(const CPoint* origin, const CPoint* corner) {
  const CPoint at = origin ? *origin : CPoint{};
  const CPoint end =
      corner ? *corner
             : CPoint{(CDisplayManager::GetScreenWidth() + 31) & ~31, (CDisplayManager::GetScreenHeight() + 31) & ~31};
  // The right edge is rounded down to a tile and the bottom edge up. A screen 1080 high gets a
  // view of 1088, which is 34 rows.
  SetViewRect(at.x, at.y, FloorTo(end.x, 32), (end.y + 31) & ~31);
  CViewState& v = View();
  const int32_t width = std::max(v.view.right - v.view.left, 0);
  const int32_t height = std::max(v.view.bottom - v.view.top, 0);
  // An empty view has no picture, so users of GetViewPicture must expect null.
  v.picture = width && height ? std::make_unique<CDrawImage>(width, height, 16, CImageBase::SystemKind) : nullptr;
  v.tileColumns = width / 32;
  v.tileRows = height / 32;
  // Flags start clear; a full redraw comes from the dirty mark, which ResizeMapView sets after
  // this.
  v.tileFlags.assign(size_t(v.tileColumns) * size_t(v.tileRows), 0);
}

void CMapCamera::ResizeMapView(const CPoint* origin, const CPoint* corner) {
  FreeViewBuffers();
  CreateViewBuffers(origin, corner);
  InvalidateMap();
  // The origin still belongs to the old zoom here; Draw settles it with ScrollMapBy(0, 0) before
  // using it.
  View().zoom = 0;
}

void CMapCamera::FreeViewBuffers() {
  CViewState& v = View();
  v.picture.reset();
  v.tileFlags.clear();
  v.tileColumns = v.tileRows = 0;
}

CDrawImage* CMapCamera::GetViewPicture() { return View().picture.get(); }
uint8_t* CMapCamera::GetTileFlags() { return View().tileFlags.data(); }
int32_t CMapCamera::GetViewTileColumns() { return View().tileColumns; }
int32_t CMapCamera::GetViewTileRows() { return View().tileRows; }

CPoint CMapCamera::GetProvinceCentre(uint32_t id) {
  // Ids past the last province fall back to province 1, while 0 is looked up as it is.
  if (id > uint32_t(MaxProvinceId)) id = 1;
  const CProvince* province = GetProvince(int32_t(id));
  if (!province) return {};
  const CBoundingBox& box = province->GetBoundingBox();
  return {box.left + (box.right - box.left) / 2, box.top + (box.bottom - box.top) / 2};
}

bool CMapCamera::IsProvinceOnScreen(int32_t id) {
  const CProvince* province = GetProvince(id);
  if (!province) return false;
  const CBoundingBox& box = province->GetBoundingBox();
  ScrollMapBy(0, 0);
  // The box is judged by its two corners, each converted on its own. It is off screen when it
  // starts past the right or bottom edge, ends above the top, or ends within the left column
  // without reaching the bottom panel.
  const CPoint topLeft = MapToScreenRaw(box.left, box.top);
  const CPoint bottomRight = MapToScreenRaw(box.right, box.bottom);
  if (topLeft.x > CDisplayManager::GetScreenWidth() || topLeft.y > CDisplayManager::GetScreenHeight()) return false;
  // The interface's left column and bottom panel of the 1024 x 768 screen.
  return bottomRight.y >= 0 && (bottomRight.x >= 244 || bottomRight.y >= 768);
}

uint32_t CMapCamera::InvalidateMap() {
  View().mapDirty = 1;
  // The new count is returned, so a caller can later tell by MapRedrawCounter whether the map was
  // invalidated again.
  return ++View().redrawCounter;
}

uint32_t CMapCamera::MapRedrawCounter() { return View().redrawCounter; }
bool CMapCamera::IsMapDirty() { return View().mapDirty != 0; }
void CMapCamera::ClearMapDirty() { View().mapDirty = 0; }

void CMapCamera::MarkViewDrawn() {
  // The origin and the dirty mark are settled together: from here on Draw needs to render only
  // what changes after this frame.
  Drawn().lastOrigin = View().origin;
  View().mapDirty = 0;
}

// --- Selection ---

bool CMapCamera::SelectProvince(int32_t id) {
  // An id of 0 is refused, so a click off the map keeps the current selection; clearing it takes
  // DeselectProvince.
  if (id < 1 || id == View().selected) return false;
  // Stored before the map mode is applied again, so that GetSelectedProvince already gives the new
  // id during that call.
  View().selected = id;
  ReapplyMapMode();
  InvalidateMap();
  return true;
}

void CMapCamera::DeselectProvince() {
  if (!View().selected) return;
  InvalidateMap();
  View().selected = 0;
  ReapplyMapMode();
}

void CMapCamera::SelectProvinceAtScreen(int32_t sx, int32_t sy) {
  const CPoint p = ScreenToMap(sx, sy);
  const bool onMap = p.x >= 0 && p.x < MapWidth && p.y >= 0 && p.y < MapHeight;
  // The light map is read at the level equal to the zoom, the same detail that is on screen.
  SelectProvince(onMap ? LightMap().MapValueAt(p.x, p.y, View().zoom) : 0);
}

int32_t CMapCamera::GetSelectedProvince() { return View().selected; }

int32_t CMapCamera::ProvinceAtMapPoint(int32_t x, int32_t y) {
  if (x < 0 || x >= MapWidth || y < 0 || y >= MapHeight) return 0;
  return LightMap().MapValueAt(x, y, View().zoom);
}

// Returned by reference, so callers can change the scroll that the next tick will use.
CPoint& CMapCamera::PendingScroll() { return View().pendingScroll; }

void CMapCamera::ResetCamera() {
  FreeViewBuffers();
  // Back to the starting values: zoom 0, province 1 selected and the map marked dirty.
  View() = CViewState{};
  Drawn() = CDrawState{};
}

// --- The view object ---

CMapView::CMapView() { CreateViewBuffers(nullptr, nullptr); }

CMapView::~CMapView() { FreeViewBuffers(); }

int CMapView::HandleEvent(CQZEvent& event) {
  // Provinces see the event before the view does. The first one to answer 3 ends the handling, and
  // the view itself then does nothing with it.
  for (int32_t id = 0; id < ProvinceRowCount; ++id) {
    CProvince* province = GetProvince(id);
    if (province && province->HandleEvent(event) == 3) return 3;
  }
  switch (event.GetType()) {
    case _CQZEVT_TIMER_MONTH_:
      ReapplyMapMode();
      InvalidateMap();
      break;
    case _CQZEVT_REFRESHMAP_:
      ReapplyMapMode();
      break;
    case _CQZEVT_TIMER_TICK_LOOP_: {
      const CMapHooks& hooks = MapHooks();
      // While a dialog or report is open the tick is skipped, and a waiting key scroll stays
      // pending until it closes.
      if (Ask(hooks.modalObjectOpen) || Ask(ScreenRootHooks().reportOpen)) break;
      CViewState& v = View();
      const CInputPoint pointer = CInputTranslator::GetMousePosition();
      // With the pointer at 500, the left key's -10000 gives -9500, which counts as the left edge.
      // The scroll is then one tile: 32 map pixels at zoom 0, 128 at zoom 2.
      const int32_t x = pointer.x + v.pendingScroll.x;
      const int32_t y = pointer.y + v.pendingScroll.y;
      const int32_t step = 32 << v.zoom;
      const int32_t width = CDisplayManager::GetScreenWidth();
      const int32_t height = CDisplayManager::GetScreenHeight();
      const int32_t dx = x < 1 ? -step : (x >= width - 1 ? step : 0);
      const int32_t dy = y < 1 ? -step : (y >= height - 1 ? step : 0);
      ScrollMapBy(dx, dy);
      // The tutorial counts the player's scrolls (edge or arrow key), not the ticks that scroll nothing.
      if ((dx != 0 || dy != 0) && IsTutorialScenario() && hooks.countTutorialScroll) hooks.countTutorialScroll();
      // Cleared after use, so one key release scrolls by one step.
      v.pendingScroll = {};
      break;
    }
    default:
      break;
  }
  return 0;
}

int CMapView::HandleKey(CQZEvent& event) {
  if (event.GetType() != _CQZEVT_KEYUP_) return 0;
  const auto* input = dynamic_cast<CInputEvent*>(&event);
  if (!input) return 0;
  CPoint& pending = View().pendingScroll;
  const uint32_t key = input->GetData().key;
  switch (key) {
    case KEY_UP:
      // 10000 is more than a screen's width or height, so the edge test succeeds wherever the
      // pointer is.
      pending.y = -10000;
      break;
    case KEY_DOWN:
      pending.y = 10000;
      break;
    case KEY_LEFT:
      pending.x = -10000;
      break;
    case KEY_RIGHT:
      pending.x = 10000;
      break;
    case 82:
      if (View().picture) View().picture->ClearToColourKey();
      // The scales are read before the ramps are built, because the ramps are made from them.
      LoadColourScales();
      if (MapHooks().buildColourRamps) MapHooks().buildColourRamps();
      return 0;
    default:
      return 0;
  }
  // The next tick makes the scroll, and counts it for the tutorial.
  return 0;
}

int32_t CMapView::Draw(int32_t pass) {
  const CMapHooks& hooks = MapHooks();
  if (Ask(ScreenRootHooks().reportOpen)) return 0;
  // Settles the origin first, so that every pass below measures from the same place.
  ScrollMapBy(0, 0);
  CViewState& v = View();
  CDrawState& drawn = Drawn();
  int32_t dx = v.origin.x - drawn.lastOrigin.x;  // the shorter way round the map
  // Going from origin 8000 to 0 gives -8000, which becomes 1472 to the right.
  if (dx > MapWidth / 2) dx -= MapWidth;
  if (dx < -MapWidth / 2) dx += MapWidth;
  const int32_t dy = v.origin.y - drawn.lastOrigin.y;
  switch (pass) {
    case 0: {
      // The move in screen pixels: 64 map pixels at zoom 1 are 32 here, one tile.
      const int32_t sx = dx >> v.zoom;
      const int32_t sy = dy >> v.zoom;
      // A dirty map or a jump of four tiles or more flags every tile for rendering. Smaller moves
      // keep the picture and render just the uncovered strips.
      if (v.mapDirty || std::abs(sx) >= 128 || std::abs(sy) >= 128) {
        std::fill(v.tileFlags.begin(), v.tileFlags.end(), uint8_t(1));
        RenderDirtyTiles(v.origin.x, v.origin.y);
      } else if (dx || dy) {
        ScrollViewImage(sx, sy);
      }
      break;
    }
    case 2:
      // The picture is a ring whose corner moves with each scroll, so the copy starts from its
      // current origin and unwraps it.
      if (v.picture)
        v.picture->CopyUnwrapped(v.view.left, v.view.top, v.picture->GetOriginX(), v.picture->GetOriginY(),
                                 CDisplayManager::GetFrameImage());
      // Marks from the previous frame go before the details of this one are drawn.
      if (hooks.clearDrawnMarks) hooks.clearDrawnMarks();
      if (hooks.drawProvinceDetails) ForEachProvinceOnScreen(hooks.drawProvinceDetails);
      break;
    case 3:
      // Must come after pass 0 of the same frame: it clears the dirty mark and the origin
      // difference that pass 0 decides by.
      MarkViewDrawn();
      if (hooks.drawMinimap) hooks.drawMinimap(v.centre.x, v.centre.y, v.zoom);
      break;
    case 4:
      if (hooks.drawProvinceObjects) ForEachProvinceOnScreen(hooks.drawProvinceObjects);
      break;
    default:
      break;
  }
  return 0;
}

CMapView* GetMapView() { return ViewSlot().get(); }

void CreateMapView() {
  ViewSlot() = std::make_unique<CMapView>();
  // The hook looks the view up at each call instead of keeping a pointer, so it answers 0 once the
  // view is gone.
  ScreenRootHooks().mapViewInput = [](CQZEvent& event) { return GetMapView() ? GetMapView()->HandleKey(event) : 0; };
}

void DeleteMapView() {
  // Input is unhooked before the view is destroyed.
  ScreenRootHooks().mapViewInput = nullptr;
  ViewSlot().reset();
}

void RegisterMapView() {
  if (!g_handlerChain || !GetMapView()) return;
  // The last argument takes the pass numbers that Draw switches on, so the view is entered once
  // for each pass it draws in.
  g_handlerChain->Insert(GetMapView(), 100, 0);
  g_handlerChain->Insert(GetMapView(), 250, 2);
  g_handlerChain->Insert(GetMapView(), 500, 4);
  g_handlerChain->Insert(GetMapView(), 2150, 3);
}

void RemoveMapView() {
  // The chain was given a plain pointer while ViewSlot owns the view, so this has to run before
  // DeleteMapView.
  if (g_handlerChain && GetMapView()) g_handlerChain->Remove(GetMapView());
}

void FillMapViewSlots() {
  CGfxHooks& gfx = GfxHooks();
  gfx.selectProvince = CMapCamera::SelectProvince;
  gfx.provinceCentre = CMapCamera::GetProvinceCentre;
  gfx.setMapScroll = CMapCamera::SetMapScroll;
  gfx.invalidateMap = [] { CMapCamera::InvalidateMap(); };
  CShellHooks& shell = ShellHooks();
  shell.createMapView = CreateMapView;
  shell.deleteMapView = DeleteMapView;
  // Two null corners make the view cover the whole screen.
  shell.resizeMapViewToScreen = [] { CMapCamera::ResizeMapView(nullptr, nullptr); };
  CGameHooks& game = GameHooks();
  game.registerMapView = RegisterMapView;
  game.removeMapView = RemoveMapView;
  game.setMapScroll = [](int32_t x, int32_t y) { CMapCamera::SetMapScroll(x, y); };
  game.setMapZoom = CMapCamera::SetMapZoom;
  // Within the scroll bounds first, as reading the position back puts it.
  game.mapScroll = [] {
    CMapCamera::ScrollMapBy(0, 0);
    return CMapCamera::GetMapCentre();
  };
  game.mapZoom = CMapCamera::GetMapZoom;
  EventHooks().mapView = [](CQZEvent& event) { return GetMapView() ? GetMapView()->HandleEvent(event) : 0; };

  CMapHooks& map = MapHooks();
  map.setStartMapMode = [] {
    SetMapMode(0, 1);
    for (int32_t option : {0, 1, 2, 4, 3}) SetMapOption(option, 1);
  };
  map.buildColourRamps = BuildColourRamps;
  map.loadTexturePicture = LoadTexturePicture;
  map.freeTexturePicture = FreeTexturePicture;
}
